// Feeds arbitrary datagrams to the sACN decoders. Whatever they accept must survive a round
// trip through the encoders unchanged, and stay within the limits the senders keep.

#include "quendal/output/sacn/SacnCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace {

using namespace quendal::output::sacn;

void fail(const char* what, int line)
{
    std::fprintf(stderr, "sacn_fuzz: line %d: %s does not hold\n", line, what);
    __builtin_trap();
}

#define require(condition) ((condition) ? void() : fail(#condition, __LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);

    const auto dataPacket = decodeDataPacket(bytes);
    require(dataPacket.packet.has_value() == dataPacket.fault.empty());
    if (dataPacket.packet) {
        const DataPacket& packet = *dataPacket.packet;
        require(packet.levels.size() <= kSlotCount);
        require(packet.universe >= kMinimumUniverse && packet.universe <= kMaximumUniverse);
        require(packet.priority <= kMaximumPriority);
        require(packet.sourceName.size() <= kSourceNameFieldSize);
        const auto again = decodeDataPacket(encodeDataPacket(packet));
        require(again.packet.has_value());
        require(again.packet->levels == packet.levels && again.packet->universe == packet.universe &&
                again.packet->sequence == packet.sequence && again.packet->options == packet.options &&
                again.packet->cid == packet.cid);
    }

    const auto discovery = decodeDiscoveryPacket(bytes);
    require(discovery.packet.has_value() == discovery.fault.empty());
    if (discovery.packet) {
        require(discovery.packet->universes.size() <= kDiscoveryUniversesPerPage);
        require(discovery.packet->page <= discovery.packet->lastPage);
        const auto again = decodeDiscoveryPacket(encodeDiscoveryPacket(*discovery.packet));
        require(again.packet.has_value() && again.packet->universes == discovery.packet->universes);
    }
    require(!(dataPacket.packet && discovery.packet)); // the root vectors differ
    return 0;
}
