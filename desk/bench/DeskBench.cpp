#include "quendal/desk/Desk.h"
#include "quendal/desk/LampLevels.h"
#include "quendal/desk/testing/DeskFakes.h"
#include "quendal/testing/FakeClock.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace quendal::desk {
namespace {

// Counts channel writes and keeps nothing, like a socket that only frames the level.
class CountingOutput final : public DeskOutput {
public:
    std::int64_t writes = 0;
    std::int64_t sum = 0;

    void outputStatusChanged(OutputStatusType status) override { live_ = status != OutputStatusType::notConnected; }
    void sendLevel(int /*dimmer*/, std::int64_t level) override
    {
        if (live_) {
            ++writes;
            sum += static_cast<std::uint8_t>(level);
        }
    }

private:
    bool live_ = false;
};

// The heaviest drive there is: every clutch engaged, every lever locked, Art-Net selected.
struct FullyCoupledDesk {
    FullyCoupledDesk() : desk(clock, DeskPorts{output, lamps, log, preferences, toolTips})
    {
        preferences.values[kSensitivityKey] = 10;
        desk.setOutputStatus(OutputStatusType::artNet);
        desk.Event_ContextualMenuAction("up.all");
        desk.Event_ContextualMenuAction("lock.all");
        for (int n = 1; n <= kDimmerCount; ++n) {
            desk.slider(n).setValue(128);
        }
        output.writes = 0;
    }

    quendal::testing::FakeClock clock;
    CountingOutput output;
    LampLevels lamps;
    testing::RecordingEventLog log;
    testing::MapPreferences preferences;
    testing::RecordingToolTips toolTips;
    Desk desk;
};

void reportWritesPerStep(benchmark::State& state, const CountingOutput& output)
{
    state.counters["writes_per_step"] =
        static_cast<double>(output.writes) / static_cast<double>(state.iterations());
}

// One grand-master step of 10 degrees, alternately each way so the levers keep moving.
void BM_GrandMasterStepAllCoupled(benchmark::State& state)
{
    FullyCoupledDesk d;
    std::int64_t step = 10;
    for (auto _ : state) {
        d.desk.GMwheel().moveBy(step);
        step = -step;
    }
    benchmark::DoNotOptimize(d.output.sum);
    reportWritesPerStep(state, d.output);
}
BENCHMARK(BM_GrandMasterStepAllCoupled);

// One arrow-key press: preferences read, grand master, six shafts, 24 levers, output, lamps.
void BM_KeyPressThroughTheWholeChain(benchmark::State& state)
{
    FullyCoupledDesk d;
    bool left = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.desk.handleKeyDown(left ? "\x1C" : "\x1D", false));
        left = !left;
    }
    benchmark::DoNotOptimize(d.output.sum);
    reportWritesPerStep(state, d.output);
}
BENCHMARK(BM_KeyPressThroughTheWholeChain);

} // namespace
} // namespace quendal::desk
