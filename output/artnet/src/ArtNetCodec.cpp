#include "quendal/artnet/ArtNetCodec.h"

#include "quendal/output/NetworkDefaults.h"

#include <algorithm>

namespace quendal::output::artnet::codec {

namespace {

struct OpCodeEntry {
    std::uint16_t wire;
    std::string_view text;
};

// Indexed by opCode value.
constexpr std::array<OpCodeEntry, 35> kOpCodes{{
    {0x2000, "OpPoll"},
    {0x2100, "OpPollReply"},
    {0x2300, "OpDiagData"},
    {0x2400, "OpCommand"},
    {0x5000, "OpDMX"},
    {0x5100, "OpNzs"},
    {0x5200, "OpSync"},
    {0x6000, "OpAddress"},
    {0x7000, "OpInput"},
    {0x8000, "OpTodRequest"},
    {0x8100, "OpTodData"},
    {0x8200, "OpTodControl"},
    {0x8300, "OpRdm"},
    {0x8400, "OpRdmSub"},
    {0xA010, "OpVideoSetup"},
    {0xA020, "OpVideoPalette"},
    {0xA040, "OpVideoData"},
    {0xF000, "OpMacMaster"},
    {0xF100, "OpMacSlave"},
    {0xF200, "OpFirmwareMaster"},
    {0xF300, "OpFirmwareReply"},
    {0xF400, "OpFileTnMaster"},
    {0xF500, "OpFileFnMaster"},
    {0xF600, "OpFileFnReply"},
    {0xF800, "OpIpProg"},
    {0xF900, "OpIpProgReply"},
    {0x9000, "OpMedia"},
    {0x9100, "OpMediaPatch"},
    {0x9200, "OpMediaControl"},
    {0x9300, "OpMediaControlReply"},
    {0x9700, "OpTimeCode"},
    {0x9800, "OpTimeSync"},
    {0x9900, "OpTrigger"},
    {0x9A00, "OpDirectory"},
    {0x9B00, "OpDirectoryReply"},
}};

constexpr std::string_view kUnrecognisedText = "UnrecognisedOpCode";

// Every receive goes through this lookup, so it is a table indexed by the wire code's high
// byte (all known codes but the video ones have a zero low byte).
struct WireLookup {
    std::array<std::uint8_t, 256> byHighByte{};
    constexpr WireLookup()
    {
        byHighByte.fill(static_cast<std::uint8_t>(opCode::UnrecognisedOpCode));
        for (std::size_t i = 0; i < kOpCodes.size(); ++i) {
            if ((kOpCodes[i].wire & 0xFF) == 0) {
                byHighByte[kOpCodes[i].wire >> 8] = static_cast<std::uint8_t>(i);
            }
        }
    }
};
constexpr WireLookup kWireLookup;

constexpr std::array<std::uint8_t, 8> kArtNetId{'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr std::uint8_t kProtocolVersion = 14;

// Buffer offsets (packet offset minus 10) of the reply fields we read.
constexpr std::size_t kReplyNetSwitch = 8;
constexpr std::size_t kReplySubSwitch = 9;
constexpr std::size_t kReplyShortName = 16;
constexpr std::size_t kReplyShortNameWidth = 18;
constexpr std::size_t kReplyLongName = 34;
constexpr std::size_t kReplyLongNameWidth = 64;
constexpr std::size_t kReplyPortTypes = 164;
constexpr std::size_t kReplySwOut = 180;
constexpr std::size_t kDestinationNameWidth = 63;

std::uint8_t byteAt(std::span<const std::uint8_t> buffer, std::size_t offset)
{
    return offset < buffer.size() ? buffer[offset] : std::uint8_t{0};
}

// The text of a zero-terminated field, never reading past the field or the buffer.
std::string zeroTerminatedText(std::span<const std::uint8_t> buffer, std::size_t offset,
                               std::size_t width)
{
    if (offset >= buffer.size()) {
        return {};
    }
    const auto field = buffer.subspan(offset, std::min(width, buffer.size() - offset));
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

void copyName(std::span<std::uint8_t> field, std::string_view name)
{
    const std::size_t count = std::min(name.size(), field.size() - 1);
    std::copy_n(name.begin(), count, field.begin());
}

// Reads an octet text as a leading decimal number, keeping only its low eight bits as
// it goes, so that a text of any length cannot overflow.
std::uint8_t octetFromText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<unsigned>(text[i] - '0')) % 256;
    }
    return static_cast<std::uint8_t>(negative ? (256 - value) % 256 : value);
}

} // namespace

opCode opCodeFromWire(std::uint16_t wireCode)
{
    if ((wireCode & 0xFF) == 0) {
        return static_cast<opCode>(kWireLookup.byHighByte[wireCode >> 8]);
    }
    switch (wireCode) {
    case 0xA010: return opCode::OpVideoSetup;
    case 0xA020: return opCode::OpVideoPalette;
    case 0xA040: return opCode::OpVideoData;
    default: return opCode::UnrecognisedOpCode;
    }
}

opCode getOpCode(std::span<const std::uint8_t> twoBytes)
{
    if (twoBytes.size() < 2) {
        return opCode::UnrecognisedOpCode;
    }
    return opCodeFromWire(static_cast<std::uint16_t>(twoBytes[0] | (twoBytes[1] << 8)));
}

bool isKnownOpCode(opCode code)
{
    return static_cast<std::size_t>(code) < kOpCodes.size();
}

std::uint16_t wireCodeOf(opCode code)
{
    return isKnownOpCode(code) ? kOpCodes[static_cast<std::size_t>(code)].wire : std::uint16_t{0};
}

std::string_view getOpCodeString(opCode code)
{
    return isKnownOpCode(code) ? kOpCodes[static_cast<std::size_t>(code)].text : kUnrecognisedText;
}

ArtNetTemplate artDmxHeaderTemplate()
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, kProtocolVersion};
}

void writeArtDmxHeader(ArtDmxPacket& packet, std::uint8_t sequence, std::uint8_t net, std::uint8_t subnet,
                       std::uint8_t universe)
{
    const ArtNetTemplate header = artDmxHeaderTemplate();
    std::copy(header.begin(), header.end(), packet.begin());
    packet[12] = sequence;
    packet[13] = 0; // Physical
    packet[14] = static_cast<std::uint8_t>(subnet * 16 + universe);
    packet[15] = net;
    packet[16] = static_cast<std::uint8_t>(kDMXchannelCount >> 8);
    packet[17] = static_cast<std::uint8_t>(kDMXchannelCount & 0xFF);
}

ArtPollPacket artPollPacket()
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, kProtocolVersion,
            0x48,  // TalkToMe: bits 6 and 3, the flags the desk has always sent
            0x10}; // DiagPriority: low, so nodes do not flood us with diagnostics
}

ArtNetTemplate artPollReplyHeaderTemplate()
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x21, 0, kProtocolVersion};
}

ArtPollReplyPacket buildArtPollReply(std::uint32_t ipAddress, std::string_view shortName,
                                     std::string_view longName)
{
    ArtPollReplyPacket packet{};
    std::copy(kArtNetId.begin(), kArtNetId.end(), packet.begin());
    packet[8] = 0x00;
    packet[9] = 0x21;
    for (std::size_t i = 0; i < 4; ++i) {
        packet[10 + i] = static_cast<std::uint8_t>(ipAddress >> (8 * i));
    }
    packet[14] = static_cast<std::uint8_t>(output::kArtNetPort & 0xFF);
    packet[15] = static_cast<std::uint8_t>(output::kArtNetPort >> 8);
    packet[23] = 0xC0;
    packet[24] = 'Q';
    packet[25] = 'Z';
    copyName(std::span(packet).subspan(26, 18), shortName);
    copyName(std::span(packet).subspan(44, 64), longName);
    packet[200] = 1; // StController
    return packet;
}

std::optional<std::uint32_t> IPaddressStringToBinary(std::string_view text)
{
    std::array<std::string_view, 4> parts;
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        if (count == parts.size()) {
            return std::nullopt;
        }
        parts[count++] = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (count != parts.size()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        value |= static_cast<std::uint32_t>(octetFromText(parts[i])) << (8 * i);
    }
    return value;
}

std::string IPaddressBinaryToString(std::uint32_t address)
{
    std::string text;
    text.reserve(15);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string((address >> (8 * i)) & 0xFF);
    }
    return text;
}

Classification classifyDatagram(std::span<const std::uint8_t> datagram,
                                bool strictlyEnforceArtNetVersion)
{
    if (datagram.size() <= 11 || !std::equal(kArtNetId.begin(), kArtNetId.end(), datagram.begin())) {
        return {};
    }
    const opCode code = getOpCode(datagram.subspan(8, 2));
    if (code == opCode::UnrecognisedOpCode) {
        return {PacketAction::unrecognised, code};
    }
    if (code == opCode::OpPollReply) {
        return {PacketAction::pollReply, code};
    }
    if (strictlyEnforceArtNetVersion && datagram[10] == 0 && datagram[11] < kProtocolVersion) {
        return {PacketAction::versionTooOld, code};
    }
    switch (code) {
    case opCode::OpPoll: return {PacketAction::poll, code};
    case opCode::OpDMX: return {PacketAction::dmx, code};
    default: return {PacketAction::other, code};
    }
}

std::uint32_t replyIPaddress(std::span<const std::uint8_t> buffer)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(byteAt(buffer, i)) << (8 * i);
    }
    return value;
}

std::uint8_t replyPortType(std::span<const std::uint8_t> buffer, int port)
{
    if (port < 0 || port > 3) {
        return 0;
    }
    return byteAt(buffer, kReplyPortTypes + static_cast<std::size_t>(port));
}

std::string replyShortName(std::span<const std::uint8_t> buffer)
{
    return zeroTerminatedText(buffer, kReplyShortName, kReplyShortNameWidth);
}

std::string replyLongName(std::span<const std::uint8_t> buffer)
{
    return zeroTerminatedText(buffer, kReplyLongName, kReplyLongNameWidth);
}

std::string portAddressAsString(std::span<const std::uint8_t> buffer, int port)
{
    if (port < 0 || port > 3) {
        return {};
    }
    return {static_cast<char>(byteAt(buffer, kReplyNetSwitch)),
            static_cast<char>(bottomFourBits(byteAt(buffer, kReplySubSwitch))),
            static_cast<char>(bottomFourBits(byteAt(buffer, kReplySwOut + static_cast<std::size_t>(port))))};
}

DMXdestinationType destinationFromReply(std::span<const std::uint8_t> buffer, int port)
{
    if (port < 0 || port > 3) {
        return {};
    }
    DMXdestinationType destination;
    destination.IPaddress = IPaddressBinaryToString(replyIPaddress(buffer));
    destination.nodeName = zeroTerminatedText(buffer, kReplyLongName, kDestinationNameWidth);
    destination.net = byteAt(buffer, kReplyNetSwitch);
    destination.subnet = bottomFourBits(byteAt(buffer, kReplySubSwitch));
    destination.universe = bottomFourBits(byteAt(buffer, kReplySwOut + static_cast<std::size_t>(port)));
    destination.outputNumber = static_cast<std::uint8_t>(port);
    return destination;
}

DMXdestinationType PollReply::destination(int port) const
{
    if (port < 0 || port > 3) {
        return {};
    }
    DMXdestinationType result;
    result.IPaddress = IPaddressBinaryToString(address);
    result.nodeName = destinationName;
    result.net = net;
    result.subnet = subnet;
    result.universe = universes[static_cast<std::size_t>(port)];
    result.outputNumber = static_cast<std::uint8_t>(port);
    return result;
}

std::optional<PollReply> parsePollReply(std::span<const std::uint8_t> buffer)
{
    if (buffer.size() < kMinimumPollReplySize - kPollReplyBufferOffset) {
        return std::nullopt;
    }
    PollReply reply;
    reply.address = replyIPaddress(buffer);
    reply.shortName = replyShortName(buffer);
    reply.longName = replyLongName(buffer);
    reply.destinationName = zeroTerminatedText(buffer, kReplyLongName, kDestinationNameWidth);
    reply.net = byteAt(buffer, kReplyNetSwitch);
    reply.subnet = bottomFourBits(byteAt(buffer, kReplySubSwitch));
    for (std::size_t p = 0; p < 4; ++p) {
        reply.portTypes[p] = byteAt(buffer, kReplyPortTypes + p);
        reply.universes[p] = bottomFourBits(byteAt(buffer, kReplySwOut + p));
    }
    return reply;
}

} // namespace quendal::output::artnet::codec
