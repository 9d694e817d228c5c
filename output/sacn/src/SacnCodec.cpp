#include "quendal/output/sacn/SacnCodec.h"

#include <algorithm>
#include <cstring>

namespace quendal::output::sacn {
namespace {

// Root layer.
constexpr std::size_t kPreambleOffset = 0;
constexpr std::size_t kPostambleOffset = 2;
constexpr std::size_t kIdentifierOffset = 4;
constexpr std::size_t kRootFlagsLengthOffset = 16;
constexpr std::size_t kRootVectorOffset = 18;
constexpr std::size_t kCidOffset = 22;
// Framing layer.
constexpr std::size_t kFramingOffset = 38;
constexpr std::size_t kFramingVectorOffset = 40;
constexpr std::size_t kSourceNameOffset = 44;
constexpr std::size_t kPriorityOffset = 108;
constexpr std::size_t kSynchronizationOffset = 109;
constexpr std::size_t kSequenceOffset = 111;
constexpr std::size_t kOptionsOffset = 112;
constexpr std::size_t kUniverseOffset = 113;
// DMP layer.
constexpr std::size_t kDmpOffset = 115;
constexpr std::size_t kDmpVectorOffset = 117;
constexpr std::size_t kAddressTypeOffset = 118;
constexpr std::size_t kFirstAddressOffset = 119;
constexpr std::size_t kIncrementOffset = 121;
constexpr std::size_t kValueCountOffset = 123;
constexpr std::size_t kStartCodeOffset = 125;
// Discovery framing and list layers.
constexpr std::size_t kDiscoveryReservedOffset = 108;
constexpr std::size_t kDiscoveryLayerOffset = 112;
constexpr std::size_t kDiscoveryVectorOffset = 114;
constexpr std::size_t kPageOffset = 118;
constexpr std::size_t kLastPageOffset = 119;

constexpr std::uint16_t kPreambleSize = 0x0010;
constexpr std::array<std::uint8_t, 12> kIdentifier{'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr std::uint32_t kVectorRootData = 0x00000004;
constexpr std::uint32_t kVectorRootExtended = 0x00000008;
constexpr std::uint32_t kVectorFramingData = 0x00000002;
constexpr std::uint32_t kVectorFramingDiscovery = 0x00000002;
constexpr std::uint8_t kVectorDmpSetProperty = 0x02;
constexpr std::uint32_t kVectorDiscoveryUniverseList = 0x00000001;
constexpr std::uint8_t kDmpAddressAndDataType = 0xA1;
constexpr std::uint16_t kFlagsMask = 0xF000;
constexpr std::uint16_t kFlags = 0x7000;

void put16(std::vector<std::uint8_t>& out, std::size_t offset, std::uint16_t value)
{
    out[offset] = static_cast<std::uint8_t>(value >> 8);
    out[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value)
{
    put16(out, offset, static_cast<std::uint16_t>(value >> 16));
    put16(out, offset + 2, static_cast<std::uint16_t>(value & 0xFFFF));
}

std::uint16_t get16(std::span<const std::uint8_t> in, std::size_t offset)
{
    return static_cast<std::uint16_t>((in[offset] << 8) | in[offset + 1]);
}

std::uint32_t get32(std::span<const std::uint8_t> in, std::size_t offset)
{
    return (static_cast<std::uint32_t>(get16(in, offset)) << 16) | get16(in, offset + 2);
}

// A PDU's flags and length: the length counts from the PDU's own first byte to the end.
void putFlagsAndLength(std::vector<std::uint8_t>& out, std::size_t offset)
{
    put16(out, offset, static_cast<std::uint16_t>(kFlags | ((out.size() - offset) & 0x0FFF)));
}

bool flagsAndLengthFit(std::span<const std::uint8_t> in, std::size_t offset)
{
    const std::uint16_t word = get16(in, offset);
    return (word & kFlagsMask) == kFlags && (word & 0x0FFF) == in.size() - offset;
}

void putRootAndName(std::vector<std::uint8_t>& out, std::uint32_t rootVector, const Cid& cid,
                    std::uint32_t framingVector, std::string_view sourceName)
{
    put16(out, kPreambleOffset, kPreambleSize);
    put16(out, kPostambleOffset, 0);
    std::copy(kIdentifier.begin(), kIdentifier.end(), out.begin() + kIdentifierOffset);
    put32(out, kRootVectorOffset, rootVector);
    std::copy(cid.begin(), cid.end(), out.begin() + kCidOffset);
    put32(out, kFramingVectorOffset, framingVector);
    const std::string name = fitSourceName(sourceName);
    std::copy(name.begin(), name.end(), out.begin() + kSourceNameOffset);
    putFlagsAndLength(out, kRootFlagsLengthOffset);
    putFlagsAndLength(out, kFramingOffset);
}

// The root layer and the name, shared by both packet kinds; empty when they are sound.
std::string_view rootFault(std::span<const std::uint8_t> in, std::uint32_t rootVector,
                           std::uint32_t framingVector)
{
    if (get16(in, kPreambleOffset) != kPreambleSize || get16(in, kPostambleOffset) != 0)
        return "wrong preamble or postamble size";
    if (!std::equal(kIdentifier.begin(), kIdentifier.end(), in.begin() + kIdentifierOffset))
        return "not an ACN packet identifier";
    if (!flagsAndLengthFit(in, kRootFlagsLengthOffset))
        return "root layer length does not match";
    if (get32(in, kRootVectorOffset) != rootVector)
        return "wrong root vector";
    if (!flagsAndLengthFit(in, kFramingOffset))
        return "framing layer length does not match";
    if (get32(in, kFramingVectorOffset) != framingVector)
        return "wrong framing vector";
    return {};
}

Cid cidOf(std::span<const std::uint8_t> in)
{
    Cid cid{};
    std::copy_n(in.begin() + kCidOffset, cid.size(), cid.begin());
    return cid;
}

std::string sourceNameOf(std::span<const std::uint8_t> in)
{
    const auto field = in.subspan(kSourceNameOffset, kSourceNameFieldSize);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return {field.begin(), end};
}

// Bytes 10xxxxxx continue a UTF-8 sequence.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string fitSourceName(std::string_view name)
{
    const auto nul = name.find('\0');
    if (nul != std::string_view::npos)
        name = name.substr(0, nul);
    if (name.size() <= kSourceNameMaximumBytes)
        return std::string(name);
    std::size_t end = kSourceNameMaximumBytes;
    // Back up to the lead byte of the sequence that the cut would split.
    while (end > 0 && isContinuationByte(name[end]))
        --end;
    return std::string(name.substr(0, end));
}

std::vector<std::uint8_t> encodeDataPacket(const DataPacket& packet)
{
    const std::size_t slots = std::min(packet.levels.size(), kSlotCount);
    std::vector<std::uint8_t> out(kDataHeaderSize + slots, 0);
    putRootAndName(out, kVectorRootData, packet.cid, kVectorFramingData, packet.sourceName);
    out[kPriorityOffset] = packet.priority;
    put16(out, kSynchronizationOffset, packet.synchronizationAddress);
    out[kSequenceOffset] = packet.sequence;
    out[kOptionsOffset] = packet.options;
    put16(out, kUniverseOffset, packet.universe);
    putFlagsAndLength(out, kDmpOffset);
    out[kDmpVectorOffset] = kVectorDmpSetProperty;
    out[kAddressTypeOffset] = kDmpAddressAndDataType;
    put16(out, kFirstAddressOffset, 0);
    put16(out, kIncrementOffset, 1);
    put16(out, kValueCountOffset, static_cast<std::uint16_t>(slots + 1));
    out[kStartCodeOffset] = packet.startCode;
    std::copy_n(packet.levels.begin(), slots, out.begin() + kDataHeaderSize);
    return out;
}

std::vector<std::uint8_t> encodeDiscoveryPacket(const DiscoveryPacket& packet)
{
    const std::size_t count = std::min(packet.universes.size(), kDiscoveryUniversesPerPage);
    std::vector<std::uint8_t> out(kDiscoveryHeaderSize + 2 * count, 0);
    putRootAndName(out, kVectorRootExtended, packet.cid, kVectorFramingDiscovery, packet.sourceName);
    put32(out, kDiscoveryReservedOffset, 0);
    putFlagsAndLength(out, kDiscoveryLayerOffset);
    put32(out, kDiscoveryVectorOffset, kVectorDiscoveryUniverseList);
    out[kPageOffset] = packet.page;
    out[kLastPageOffset] = packet.lastPage;
    for (std::size_t i = 0; i < count; ++i)
        put16(out, kDiscoveryHeaderSize + 2 * i, packet.universes[i]);
    return out;
}

Decoded<DataPacket> decodeDataPacket(std::span<const std::uint8_t> in)
{
    if (in.size() < kDataHeaderSize)
        return {{}, "shorter than a data packet's header"};
    if (in.size() > kDataPacketSize)
        return {{}, "longer than 512 slots"};
    if (const auto fault = rootFault(in, kVectorRootData, kVectorFramingData); !fault.empty())
        return {{}, fault};
    if (!flagsAndLengthFit(in, kDmpOffset))
        return {{}, "DMP layer length does not match"};
    if (in[kDmpVectorOffset] != kVectorDmpSetProperty || in[kAddressTypeOffset] != kDmpAddressAndDataType)
        return {{}, "not a DMP set-property message"};
    if (get16(in, kFirstAddressOffset) != 0 || get16(in, kIncrementOffset) != 1)
        return {{}, "wrong first address or increment"};
    if (get16(in, kValueCountOffset) != in.size() - kStartCodeOffset)
        return {{}, "value count does not match the length"};
    DataPacket packet;
    packet.priority = in[kPriorityOffset];
    if (packet.priority > kMaximumPriority)
        return {{}, "priority above 200"};
    packet.universe = get16(in, kUniverseOffset);
    if (packet.universe < kMinimumUniverse || packet.universe > kMaximumUniverse)
        return {{}, "universe outside 1-63999"};
    packet.cid = cidOf(in);
    packet.sourceName = sourceNameOf(in);
    packet.synchronizationAddress = get16(in, kSynchronizationOffset);
    packet.sequence = in[kSequenceOffset];
    packet.options = in[kOptionsOffset];
    packet.startCode = in[kStartCodeOffset];
    packet.levels.assign(in.begin() + kDataHeaderSize, in.end());
    return {std::move(packet), {}};
}

Decoded<DiscoveryPacket> decodeDiscoveryPacket(std::span<const std::uint8_t> in)
{
    if (in.size() < kDiscoveryHeaderSize)
        return {{}, "shorter than a discovery packet's header"};
    if (in.size() > kDiscoveryHeaderSize + 2 * kDiscoveryUniversesPerPage)
        return {{}, "more than 512 universes on a page"};
    if ((in.size() - kDiscoveryHeaderSize) % 2 != 0)
        return {{}, "odd length of the universe list"};
    if (const auto fault = rootFault(in, kVectorRootExtended, kVectorFramingDiscovery); !fault.empty())
        return {{}, fault};
    if (!flagsAndLengthFit(in, kDiscoveryLayerOffset))
        return {{}, "discovery layer length does not match"};
    if (get32(in, kDiscoveryVectorOffset) != kVectorDiscoveryUniverseList)
        return {{}, "wrong discovery vector"};
    DiscoveryPacket packet;
    packet.page = in[kPageOffset];
    packet.lastPage = in[kLastPageOffset];
    if (packet.page > packet.lastPage)
        return {{}, "page after the last page"};
    for (std::size_t offset = kDiscoveryHeaderSize; offset < in.size(); offset += 2) {
        const std::uint16_t universe = get16(in, offset);
        if (!packet.universes.empty() && universe <= packet.universes.back())
            return {{}, "universes not in ascending order"};
        packet.universes.push_back(universe);
    }
    packet.cid = cidOf(in);
    packet.sourceName = sourceNameOf(in);
    return {std::move(packet), {}};
}

std::string multicastGroupFor(std::uint16_t universe)
{
    return "239.255." + std::to_string(universe >> 8) + "." + std::to_string(universe & 0xFF);
}

std::string formatCid(const Cid& cid)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < cid.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[cid[i] >> 4];
        text += digits[cid[i] & 0x0F];
    }
    return text;
}

std::optional<Cid> parseCid(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Cid cid{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        cid[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return cid;
}

Cid makeRandomCid(std::span<const std::uint8_t, 16> randomBytes)
{
    Cid cid{};
    std::copy(randomBytes.begin(), randomBytes.end(), cid.begin());
    cid[6] = static_cast<std::uint8_t>((cid[6] & 0x0F) | 0x40); // version 4
    cid[8] = static_cast<std::uint8_t>((cid[8] & 0x3F) | 0x80); // RFC 4122 variant
    return cid;
}

} // namespace quendal::output::sacn
