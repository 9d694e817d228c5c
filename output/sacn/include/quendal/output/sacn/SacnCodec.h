#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The E1.31 (streaming ACN) packets we send, byte for byte as the standard lays them out:
// a root layer naming the source by its CID, a framing layer with the source name,
// priority, sequence, options and universe, and either a DMP layer carrying the slots or a
// universe-discovery layer listing the universes the source sends.
namespace quendal::output::sacn {

using Cid = std::array<std::uint8_t, 16>;

inline constexpr std::size_t kSourceNameFieldSize = 64;
// The name's bytes, leaving the field's terminating zero.
inline constexpr std::size_t kSourceNameMaximumBytes = kSourceNameFieldSize - 1;
inline constexpr std::size_t kSlotCount = 512;
inline constexpr std::size_t kDataHeaderSize = 126;                      // up to the start code
inline constexpr std::size_t kDataPacketSize = kDataHeaderSize + kSlotCount; // 638
inline constexpr std::size_t kDiscoveryHeaderSize = 120;                 // up to the list
inline constexpr std::size_t kDiscoveryUniversesPerPage = 512;

inline constexpr std::uint16_t kMinimumUniverse = 1;
inline constexpr std::uint16_t kMaximumUniverse = 63999;
// Discovery packets go to this universe's group.
inline constexpr std::uint16_t kDiscoveryUniverse = 64214;
inline constexpr std::uint8_t kMaximumPriority = 200;
inline constexpr std::uint8_t kDefaultPriority = 100;

// Framing-layer option bits.
inline constexpr std::uint8_t kOptionPreviewData = 0x80;
inline constexpr std::uint8_t kOptionStreamTerminated = 0x40;
inline constexpr std::uint8_t kOptionForceSynchronization = 0x20;

struct DataPacket {
    Cid cid{};
    std::string sourceName;
    std::uint8_t priority = kDefaultPriority;
    std::uint16_t synchronizationAddress = 0;
    std::uint8_t sequence = 0;
    std::uint8_t options = 0;
    std::uint16_t universe = kMinimumUniverse;
    std::uint8_t startCode = 0;
    // The slots' levels, up to 512; we always send all 512. Not named "slots", which Qt
    // takes for a keyword wherever its headers come first.
    std::vector<std::uint8_t> levels;

    bool operator==(const DataPacket&) const = default;
};

struct DiscoveryPacket {
    Cid cid{};
    std::string sourceName;
    std::uint8_t page = 0;
    std::uint8_t lastPage = 0;
    // Ascending, at most 512 on a page.
    std::vector<std::uint16_t> universes;

    bool operator==(const DiscoveryPacket&) const = default;
};

// A decoder's answer: the packet, or why the bytes are not one.
template <typename Packet>
struct Decoded {
    std::optional<Packet> packet;
    std::string_view fault;
};

// The name as the field can hold it: at most 63 bytes, cut before a UTF-8 sequence that
// would not fit whole, so a receiver never shows half a character.
std::string fitSourceName(std::string_view name);

// Slots beyond 512 are not sent; the name is fitted as above.
std::vector<std::uint8_t> encodeDataPacket(const DataPacket& packet);
// Universes beyond 512 are not sent (one page holds 512).
std::vector<std::uint8_t> encodeDiscoveryPacket(const DiscoveryPacket& packet);

Decoded<DataPacket> decodeDataPacket(std::span<const std::uint8_t> bytes);
Decoded<DiscoveryPacket> decodeDiscoveryPacket(std::span<const std::uint8_t> bytes);

// 239.255.hi.lo: the group a universe's data is multicast to.
std::string multicastGroupFor(std::uint16_t universe);

// The canonical 8-4-4-4-12 lower-case hexadecimal form, and its reading (either case;
// nothing else is accepted, so a damaged stored value is noticed).
std::string formatCid(const Cid& cid);
std::optional<Cid> parseCid(std::string_view text);
// A version 4 (random) UUID from 16 random bytes.
Cid makeRandomCid(std::span<const std::uint8_t, 16> randomBytes);

} // namespace quendal::output::sacn
