#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/testing/FakeClock.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using namespace quendal;
using namespace quendal::output::artnet;

// Counts what is sent instead of keeping it, so long runs do not grow memory.
class NullEndpoint final : public DatagramEndpoint {
public:
    bool bind(const std::string&, std::uint16_t port) override
    {
        port_ = port;
        return true;
    }
    void close() override { port_ = 0; }
    bool isBound() const override { return port_ != 0; }
    std::uint16_t localPort() const override { return port_; }
    std::string localAddress() const override { return "127.0.0.1"; }
    bool isOwnAddress(const std::string& address) const override { return address == "127.0.0.1"; }
    bool send(const std::string&, std::uint16_t, std::span<const std::uint8_t>) override
    {
        ++sent;
        return true;
    }
    bool hasPendingDatagram() const override { return !incoming.empty(); }
    std::optional<Datagram> readDatagram() override
    {
        if (incoming.empty()) {
            return std::nullopt;
        }
        Datagram d = std::move(incoming.front());
        incoming.pop_front();
        return d;
    }
    void setDataAvailableHandler(DataAvailableHandler handler) override { onData = std::move(handler); }
    void setErrorHandler(ErrorHandler) override {}

    std::uint16_t port_ = 0;
    std::int64_t sent = 0;
    std::deque<Datagram> incoming;
    DataAvailableHandler onData;
};

// Time that moves only when told to; the timers come from a FakeClock that is never
// advanced, so no sweep or deferred send runs behind the benchmark's back.
struct ManualClock final : MonotonicClock, WallClock {
    std::int64_t nowMicroseconds() const override { return us; }
    double nowSeconds() const override { return 1.7e9 + static_cast<double>(us) / 1e6; }
    std::int64_t us = 1'000'000'000;
};

std::vector<std::uint8_t> pollReply(int node, int outputs)
{
    std::vector<std::uint8_t> packet(239, 0);
    const std::string id = "Art-Net";
    std::copy(id.begin(), id.end(), packet.begin());
    packet[9] = 0x21;
    packet[10] = 10;
    packet[11] = 0;
    packet[12] = static_cast<std::uint8_t>(node >> 8);
    packet[13] = static_cast<std::uint8_t>(node);
    std::copy(id.begin(), id.end(), packet.begin() + 44);
    for (int p = 0; p < outputs; ++p) {
        packet[174 + static_cast<std::size_t>(p)] = 0x80;
        packet[190 + static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(p);
    }
    return packet;
}

struct Rig {
    Rig() : socket(endpoint, timers, clock, clock)
    {
        socket.connect();
        receive(pollReply(1, 1));
        endpoint.sent = 0; // the poll
    }
    void receive(std::vector<std::uint8_t> packet)
    {
        endpoint.incoming.push_back(Datagram{"10.0.0.9", 6454, std::move(packet)});
        endpoint.onData();
    }
    NullEndpoint endpoint;
    testing::FakeClock timers;
    ManualClock clock;
    cQZArtNetSocket_monoport socket;
};

void BM_SetDMXvaluesWhileSendPending(benchmark::State& state)
{
    Rig rig;
    const std::uint8_t level[1] = {200};
    rig.socket.setDMXvalues(1, level); // sends
    rig.socket.setDMXvalues(1, level); // schedules; the clock never lets it run
    std::int64_t channel = 0;
    for (auto _ : state) {
        rig.socket.setDMXvalues(channel % 512 + 1, level);
        ++channel;
    }
    if (!rig.socket.isSendDMXdataWaiting() || rig.endpoint.sent != 1) {
        state.SkipWithError("a frame went out while one was pending");
    }
}
BENCHMARK(BM_SetDMXvaluesWhileSendPending);

void BM_SetDMXvaluesIdle(benchmark::State& state)
{
    Rig rig;
    const std::uint8_t level[1] = {200};
    for (auto _ : state) {
        rig.clock.us += 25'000; // every write finds the last frame 25 ms old and sends
        rig.socket.setDMXvalues(1, level);
    }
    if (rig.endpoint.sent != static_cast<std::int64_t>(state.iterations())) {
        state.SkipWithError("not every write sent a frame");
    }
}
BENCHMARK(BM_SetDMXvaluesIdle);

std::vector<std::vector<std::uint8_t>> junkDatagrams()
{
    std::vector<std::vector<std::uint8_t>> junk;
    junk.push_back({});
    junk.push_back({'A', 'r', 't'});
    junk.push_back(std::vector<std::uint8_t>(600, 0xA5));
    junk.push_back({'A', 'r', 't', '-', 'N', 'e', 't', 1, 0x00, 0x20, 0, 14});
    junk.push_back({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x50, 0x00, 0, 14});
    junk.push_back({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 13});
    return junk;
}

std::vector<std::vector<std::uint8_t>> validDatagrams()
{
    std::vector<std::vector<std::uint8_t>> valid;
    valid.push_back({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 0x02, 0x10});
    valid.push_back(pollReply(7, 4));
    std::vector<std::uint8_t> dmx(530, 0);
    const auto header = codec::artDmxHeaderTemplate();
    std::copy(header.begin(), header.end(), dmx.begin());
    valid.push_back(dmx);
    valid.push_back({'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x20, 0xA0, 0, 14});
    return valid;
}

void classify(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& datagrams)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const auto kind = codec::classifyDatagram(datagrams[i], true);
        benchmark::DoNotOptimize(kind);
        i = i + 1 == datagrams.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ClassifyJunk(benchmark::State& state) { classify(state, junkDatagrams()); }
BENCHMARK(BM_ClassifyJunk);

void BM_ClassifyValid(benchmark::State& state) { classify(state, validDatagrams()); }
BENCHMARK(BM_ClassifyValid);

// The whole receive path for traffic that is dropped: reading the datagram from the
// endpoint, the own-address check and the classification.
void BM_ReceiveJunkThroughSocket(benchmark::State& state)
{
    Rig rig;
    const auto junk = junkDatagrams();
    std::size_t i = 0;
    for (auto _ : state) {
        rig.endpoint.incoming.push_back(Datagram{"10.0.0.9", 6454, junk[i]});
        rig.endpoint.onData();
        i = i + 1 == junk.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceiveJunkThroughSocket);

// A refresh from the last of 50 known nodes, unchanged: the steady state while polling.
void BM_ProcessPollReplyWith50Nodes(benchmark::State& state)
{
    Rig rig;
    for (int node = 2; node <= 50; ++node) {
        rig.receive(pollReply(node, node % 4 + 1));
    }
    const auto last = pollReply(50, 50 % 4 + 1);
    for (auto _ : state) {
        rig.receive(last);
    }
    if (rig.socket.nodeCount() != 50) {
        state.SkipWithError("expected 50 nodes");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessPollReplyWith50Nodes);

// A flood of spoofed nodes, each reply from an address not seen before, with the
// destination list already at its cap: every reply is only counted. The figure must not
// grow with the number of nodes that answered before (compare the arguments).
void BM_ReplyFromANewNodeInAFlood(benchmark::State& state)
{
    Rig rig;
    auto reply = pollReply(0, 1);
    const auto sendAs = [&](std::uint32_t n) {
        reply[10] = 10;
        reply[11] = static_cast<std::uint8_t>(n >> 16);
        reply[12] = static_cast<std::uint8_t>(n >> 8);
        reply[13] = static_cast<std::uint8_t>(n);
        rig.receive(reply);
    };
    // Node 10.0.0.1 is the rig's own.
    std::uint32_t n = 2;
    for (; n <= static_cast<std::uint32_t>(state.range(0)); ++n) {
        sendAs(n);
    }
    for (auto _ : state) {
        sendAs(n++);
    }
    if (rig.socket.DMXdestinationCount() > static_cast<std::int64_t>(rig.socket.destinationCap())) {
        state.SkipWithError("more destinations than the cap");
    }
    state.counters["listed"] = static_cast<double>(rig.socket.DMXdestinationCount());
    state.counters["unlisted"] = static_cast<double>(rig.socket.unlistedNodeCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplyFromANewNodeInAFlood)->Arg(2000)->Arg(20000);

} // namespace
