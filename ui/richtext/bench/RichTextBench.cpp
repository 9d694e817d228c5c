// How fast the RTF reader reads: the Manual as shipped, and a text of a megabyte made of
// Manual paragraphs. Both report bytes per second.

#include "quendal/richtext/RtfReader.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace quendal::richtext;

std::string manual()
{
    std::ifstream in(std::string(QUENDAL_RESOURCE_SOURCE_DIR) + "/ManualText.rtf", std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void readManual(benchmark::State& state)
{
    const std::string rtf = manual();
    for (auto _ : state)
        benchmark::DoNotOptimize(readRtf(rtf));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(readManual)->Unit(benchmark::kMicrosecond);

void readMegabyte(benchmark::State& state)
{
    const std::string source = manual();
    // The Manual's body without its closing brace, repeated inside one document.
    const std::string body = source.substr(0, source.rfind('}'));
    std::string rtf = body;
    while (rtf.size() < 1'000'000)
        rtf += body.substr(body.find("\\pard"));
    rtf += '}';
    for (auto _ : state)
        benchmark::DoNotOptimize(readRtf(rtf));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(readMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
