#pragma once

#include "quendal/artnet/DMXdestinationType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quendal::output::artnet {

// Our own numbering of the Art-Net op-codes; not the wire codes, and not in wire order.
enum class opCode : std::uint8_t {
    OpPoll = 0,
    OpPollReply,
    OpDiagData,
    OpCommand,
    OpDMX,
    OpNzs,
    OpSync,
    OpAddress,
    OpInput,
    OpTodRequest,
    OpTodData,
    OpTodControl,
    OpRdm,
    OpRdmSub,
    OpVideoSetup,
    OpVideoPalette,
    OpVideoData,
    OpMacMaster,
    OpMacSlave,
    OpFirmwareMaster,
    OpFirmwareReply,
    OpFileTnMaster,
    OpFileFnMaster,
    OpFileFnReply,
    OpIpProg,
    OpIpProgReply,
    OpMedia,
    OpMediaPatch,
    OpMediaControl,
    OpMediaControlReply,
    OpTimeCode,
    OpTimeSync,
    OpTrigger,
    OpDirectory,
    OpDirectoryReply,
    UnrecognisedOpCode,
};

inline constexpr std::size_t kArtPollSize = 14;
inline constexpr std::size_t kArtPollReplySize = 239;
inline constexpr std::size_t kArtDmxHeaderSize = 18;
inline constexpr std::size_t kDMXchannelCount = 512;
inline constexpr std::size_t kArtDmxSize = kArtDmxHeaderSize + kDMXchannelCount;
inline constexpr std::size_t kArtNetTemplateSize = 12;
// The reply buffer kept per node starts at the IP address, packet offset 10.
inline constexpr std::size_t kPollReplyBufferOffset = 10;
// The furthest field we read is SwOut[3] at packet offset 193.
inline constexpr std::size_t kMinimumPollReplySize = 194;
// What is kept of a reply per node: a whole standard reply from the IP address on. A
// datagram may be 64 KiB long, but nothing past a standard reply is ever read.
inline constexpr std::size_t kStoredPollReplySize = kArtPollReplySize - kPollReplyBufferOffset;

using ArtPollPacket = std::array<std::uint8_t, kArtPollSize>;
using ArtDmxPacket = std::array<std::uint8_t, kArtDmxSize>;
using ArtPollReplyPacket = std::array<std::uint8_t, kArtPollReplySize>;
using ArtNetTemplate = std::array<std::uint8_t, kArtNetTemplateSize>;

namespace codec {

// Maps the two op-code bytes (packet bytes 8-9, little-endian) to our numbering; anything
// else, including fewer than two bytes, is UnrecognisedOpCode.
opCode getOpCode(std::span<const std::uint8_t> twoBytes);
opCode opCodeFromWire(std::uint16_t wireCode);
// The wire code of a known op-code; 0 for UnrecognisedOpCode and out-of-range values.
std::uint16_t wireCodeOf(opCode code);
bool isKnownOpCode(opCode code);
// "UnrecognisedOpCode" for any value outside the table.
std::string_view getOpCodeString(opCode code);

ArtNetTemplate artDmxHeaderTemplate();
// Writes the whole ArtDmx header (ID, op-code, version, sequence, physical 0, port address,
// length 512) in front of the channel bytes, which stay as they are.
void writeArtDmxHeader(ArtDmxPacket& packet, std::uint8_t sequence, std::uint8_t net, std::uint8_t subnet,
                       std::uint8_t universe);
// The packet byte that carries channel 1-512.
constexpr std::size_t artDmxChannelByte(std::size_t channel) { return kArtDmxHeaderSize - 1 + channel; }
ArtPollPacket artPollPacket();
ArtNetTemplate artPollReplyHeaderTemplate();
// Names longer than their fields are cut so that each keeps a terminating zero.
ArtPollReplyPacket buildArtPollReply(std::uint32_t ipAddress, std::string_view shortName,
                                     std::string_view longName);

// Empty when the text is not four dot-separated parts. Each part reads like a leading
// decimal number (sign allowed, junk after the digits ignored, no digits = 0) reduced to
// its low eight bits, so no octet text can overflow.
std::optional<std::uint32_t> IPaddressStringToBinary(std::string_view text);
std::string IPaddressBinaryToString(std::uint32_t address);
constexpr std::uint8_t bottomFourBits(std::uint8_t byte) { return byte % 16; }

// What the receive path does with a datagram, in the order the checks apply.
enum class PacketAction : std::uint8_t {
    ignore,        // runt or not Art-Net: dropped without a word
    unrecognised,  // Art-Net with an unknown op-code
    pollReply,     // never version-checked
    versionTooOld, // dropped because of the version check
    poll,
    dmx,
    other,
};

struct Classification {
    PacketAction action = PacketAction::ignore;
    opCode code = opCode::UnrecognisedOpCode;
};

Classification classifyDatagram(std::span<const std::uint8_t> datagram,
                                bool strictlyEnforceArtNetVersion);

// --- node reply buffers (the reply from packet offset 10 on) ---
// Every reader below answers 0 or empty for bytes the buffer does not hold.
std::uint32_t replyIPaddress(std::span<const std::uint8_t> buffer);
std::uint8_t replyPortType(std::span<const std::uint8_t> buffer, int port);
std::string replyShortName(std::span<const std::uint8_t> buffer);
std::string replyLongName(std::span<const std::uint8_t> buffer);
// Net, Sub-Net and Universe of a port as three bytes; empty for a port outside 0-3.
std::string portAddressAsString(std::span<const std::uint8_t> buffer, int port);
// The destination record of port 0-3; an all-zero record for any other port.
DMXdestinationType destinationFromReply(std::span<const std::uint8_t> buffer, int port);
// A port type above 126 marks a DMX output.
constexpr bool isOutputPortType(std::uint8_t portType) { return portType > 126; }

// Everything the node table uses of a reply, read once when it arrives.
struct PollReply {
    std::uint32_t address = 0;
    std::string shortName;
    std::string longName;
    // The long name as a destination shows it: its first 63 bytes.
    std::string destinationName;
    std::uint8_t net = 0;
    std::uint8_t subnet = 0; // low four bits of SubSwitch
    std::array<std::uint8_t, 4> portTypes{};
    std::array<std::uint8_t, 4> universes{}; // low four bits of SwOut

    DMXdestinationType destination(int port) const;
};

// Empty for a buffer too short to hold SwOut[3]: such a reply cannot say which ports are
// outputs.
std::optional<PollReply> parsePollReply(std::span<const std::uint8_t> buffer);

} // namespace codec
} // namespace quendal::output::artnet
