#include "quendal/app/cQZpreferencesManager.h"
#include "quendal/testing/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A store holding 30 keys, the size of a real settings file, in a folder of its own that
// is removed again afterwards.
class ThirtyKeyStore {
public:
    ThirtyKeyStore() : folder_("quendal-prefs-bench")
    {
        store_ = std::make_unique<quendal::cQZpreferencesManager>(
            std::string(quendal::kApplicationIdentifier), folder_.path(), [](const std::string&) {});
        for (int i = 1; i <= 30; ++i)
            store_->integerValue("setting.number." + std::to_string(i), i * 10);
    }
    ThirtyKeyStore(const ThirtyKeyStore&) = delete;
    ThirtyKeyStore& operator=(const ThirtyKeyStore&) = delete;

    quendal::cQZpreferencesManager& store() { return *store_; }

private:
    quendal::testing::TemporaryFolder folder_;
    std::unique_ptr<quendal::cQZpreferencesManager> store_;
};

// The last key is the slowest to find: the search walks every element before it.
const std::string kKey = "setting.number.30";

void BM_ReadIntegerOfOneKey(benchmark::State& state)
{
    ThirtyKeyStore fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.store().integerValue(kKey));
}
BENCHMARK(BM_ReadIntegerOfOneKey);

void BM_WriteIntegerOfOneKey(benchmark::State& state)
{
    ThirtyKeyStore fixture;
    std::int64_t value = 0;
    for (auto _ : state)
        fixture.store().integerValue(kKey, ++value);
    benchmark::DoNotOptimize(fixture.store().integerValue(kKey));
}
BENCHMARK(BM_WriteIntegerOfOneKey);

} // namespace
