#include "quendal/testing/NamedCases.h"
#include "ArtNetTestSupport.h"

#include "quendal/artnet/ArtNetCodec.h"

#include <gtest/gtest.h>


namespace quendal::output::artnet {
namespace {

using quendal::testing::PrintTo;

using testsupport::Bytes;
namespace c = codec;

Bytes toBytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

TEST(ArtNetPackets, PollIsFourteenFixedBytes)
{
    const Bytes expected{
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x20,                              // OpPoll, little-endian
        0x00, 0x0E,                              // ProtVerHi, ProtVerLo 14
        0x48,                                    // TalkToMe: bits 6 and 3
        0x10,                                    // DiagPriority low
    };
    EXPECT_EQ(toBytes(c::artPollPacket()), expected);
}

TEST(ArtNetPackets, TemplatesCarryOpCodeAndVersion)
{
    const Bytes dmx{
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x50,                              // OpDMX, little-endian
        0x00, 0x0E,                              // ProtVerHi, ProtVerLo 14
    };
    const Bytes reply{
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x21,                              // OpPollReply, little-endian
        0x00, 0x0E,                              // ProtVerHi, ProtVerLo 14
    };
    EXPECT_EQ(toBytes(c::artDmxHeaderTemplate()), dmx);
    EXPECT_EQ(toBytes(c::artPollReplyHeaderTemplate()), reply);
}

TEST(ArtNetPackets, PollReplyLayout)
{
    const auto packet = c::buildArtPollReply(*c::IPaddressStringToBinary("2.0.0.1"), "Desk", "Quendal desk");

    Bytes expected(239, 0x00);
    const auto put = [&expected](std::size_t offset, const Bytes& bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, {'A', 'r', 't', '-', 'N', 'e', 't', 0x00}); // ID
    put(8, {0x00, 0x21});                              // OpPollReply, little-endian
    put(10, {2, 0, 0, 1});                             // IP address, first octet first
    put(14, {0x36, 0x19});                             // port 6454, little-endian
    put(23, {0xC0});                                   // Status1: indicators
    put(24, {'Q', 'Z'});                               // EstaMan
    put(26, {'D', 'e', 's', 'k'});                     // ShortName, zero-filled to 18
    put(44, {'Q', 'u', 'e', 'n', 'd', 'a', 'l', ' ', 'd', 'e', 's', 'k'}); // LongName
    put(200, {0x01});                                                      // Style: StController
    EXPECT_EQ(toBytes(packet), expected);
}

TEST(ArtNetPackets, OverlongNamesKeepATerminatingZero)
{
    const std::string shortName = "ABCDEFGHIJKLMNOPQRST"; // 20 characters
    const std::string longName(70, 'L');
    const auto packet = c::buildArtPollReply(0, shortName, longName);

    EXPECT_EQ(std::string(packet.begin() + 26, packet.begin() + 43), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(packet[43], 0);
    EXPECT_EQ(std::string(packet.begin() + 44, packet.begin() + 107), std::string(63, 'L'));
    EXPECT_EQ(packet[107], 0);
    EXPECT_EQ(packet[108], 0); // NodeReport untouched
}

struct OpCodeCase {
    const char* name;
    std::uint8_t lo;
    std::uint8_t hi;
    opCode expected;
    std::string_view text;
};

class OpCodeTable : public ::testing::TestWithParam<OpCodeCase> {};

TEST_P(OpCodeTable, WireBytesMapToOurNumbering)
{
    const OpCodeCase& t = GetParam();
    const Bytes bytes{t.lo, t.hi};
    EXPECT_EQ(c::getOpCode(bytes), t.expected);
    EXPECT_EQ(c::getOpCodeString(t.expected), t.text);
}

INSTANTIATE_TEST_SUITE_P(
    ArtNet, OpCodeTable,
    ::testing::Values(OpCodeCase{"Poll", 0x00, 0x20, opCode::OpPoll, "OpPoll"},
                      OpCodeCase{"PollReply", 0x00, 0x21, opCode::OpPollReply, "OpPollReply"},
                      OpCodeCase{"Dmx", 0x00, 0x50, opCode::OpDMX, "OpDMX"},
                      OpCodeCase{"DmxBytesSwapped", 0x50, 0x00, opCode::UnrecognisedOpCode, "UnrecognisedOpCode"},
                      OpCodeCase{"VideoPalette", 0x20, 0xA0, opCode::OpVideoPalette, "OpVideoPalette"},
                      OpCodeCase{"VideoWithoutLowByte", 0x00, 0xA0, opCode::UnrecognisedOpCode, "UnrecognisedOpCode"},
                      OpCodeCase{"IpProgReply", 0x00, 0xF9, opCode::OpIpProgReply, "OpIpProgReply"},
                      OpCodeCase{"MediaComesAfterIpProg", 0x00, 0x90, opCode::OpMedia, "OpMedia"},
                      OpCodeCase{"DirectoryReplyIsLastKnown", 0x00, 0x9B, opCode::OpDirectoryReply,
                                 "OpDirectoryReply"},
                      OpCodeCase{"GapBetweenFileAndIpProg", 0x00, 0xF7, opCode::UnrecognisedOpCode,
                                 "UnrecognisedOpCode"},
                      OpCodeCase{"LowByteSetOnPoll", 0x01, 0x20, opCode::UnrecognisedOpCode, "UnrecognisedOpCode"}),
    quendal::testing::caseName);

TEST(ArtNetOpCodes, NumberingIsNotWireOrder)
{
    EXPECT_EQ(static_cast<int>(opCode::OpIpProgReply), 25);
    EXPECT_EQ(static_cast<int>(opCode::OpMedia), 26);
    EXPECT_EQ(static_cast<int>(opCode::OpDirectoryReply), 34);
    EXPECT_EQ(static_cast<int>(opCode::UnrecognisedOpCode), 35);
    EXPECT_EQ(c::wireCodeOf(opCode::OpTimeCode), 0x9700);
}

TEST(ArtNetOpCodes, ValuesOutsideTheTableReadAsUnrecognised)
{
    EXPECT_EQ(c::getOpCodeString(opCode::UnrecognisedOpCode), "UnrecognisedOpCode");
    EXPECT_EQ(c::getOpCodeString(static_cast<opCode>(200)), "UnrecognisedOpCode");
    EXPECT_EQ(c::getOpCode(Bytes{0x00}), opCode::UnrecognisedOpCode);
}

TEST(ArtNetIPaddress, TextAndBinaryRoundTripInNetworkOrder)
{
    const auto value = c::IPaddressStringToBinary("2.0.0.1");
    ASSERT_TRUE(value.has_value());
    const Bytes littleEndian{static_cast<std::uint8_t>(*value), static_cast<std::uint8_t>(*value >> 8),
                             static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 24)};
    EXPECT_EQ(littleEndian, (Bytes{2, 0, 0, 1}));
    EXPECT_EQ(c::IPaddressBinaryToString(*value), "2.0.0.1");
    EXPECT_EQ(c::IPaddressBinaryToString(192u | 168u << 8 | 1u << 16 | 77u << 24), "192.168.1.77");
}

struct IPTextCase {
    const char* name;
    std::string_view text;
    std::optional<std::string> expected; // empty: not four parts
};

class IPTextConversion : public ::testing::TestWithParam<IPTextCase> {};

TEST_P(IPTextConversion, JunkNeverCrashesAndOctetsKeepLowEightBits)
{
    const IPTextCase& t = GetParam();
    const auto value = c::IPaddressStringToBinary(t.text);
    ASSERT_EQ(value.has_value(), t.expected.has_value());
    if (value) {
        EXPECT_EQ(c::IPaddressBinaryToString(*value), *t.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ArtNet, IPTextConversion,
    ::testing::Values(IPTextCase{"ThreeParts", "10.0.0", std::nullopt},
                      IPTextCase{"FiveParts", "1.2.3.4.5", std::nullopt},
                      IPTextCase{"Empty", "", std::nullopt},
                      IPTextCase{"OnlyDots", "...", std::string("0.0.0.0")},
                      IPTextCase{"Letters", "a.b.c.d", std::string("0.0.0.0")},
                      IPTextCase{"OctetAbove255", "300.1.1.1", std::string("44.1.1.1")},
                      IPTextCase{"OctetBeyond64Bits", "18446744073709551617.0.0.1", std::string("1.0.0.1")},
                      IPTextCase{"NegativeOctet", "-1.0.0.0", std::string("255.0.0.0")},
                      IPTextCase{"TrailingJunk", " 7x.1.2.3", std::string("7.1.2.3")}),
    quendal::testing::caseName);

struct ClassifyCase {
    const char* name;
    Bytes datagram;
    bool strict;
    c::PacketAction action;
};

class Classification : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classification, FollowsTheCheckOrder)
{
    const ClassifyCase& t = GetParam();
    EXPECT_EQ(c::classifyDatagram(t.datagram, t.strict).action, t.action);
}

Bytes header(std::uint8_t byte7, std::uint8_t lo, std::uint8_t hi, std::uint8_t verHi, std::uint8_t verLo)
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', byte7, lo, hi, verHi, verLo};
}

INSTANTIATE_TEST_SUITE_P(
    ArtNet, Classification,
    ::testing::Values(
        ClassifyCase{"Empty", {}, true, c::PacketAction::ignore},
        ClassifyCase{"ElevenBytes", Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0}, true,
                     c::PacketAction::ignore},
        ClassifyCase{"NotArtNet", Bytes{'A', 'r', 't', '-', 'n', 'e', 't', 0, 0x00, 0x20, 0, 14}, true,
                     c::PacketAction::ignore},
        ClassifyCase{"NonZeroByteSeven", header(1, 0x00, 0x20, 0, 14), true, c::PacketAction::ignore},
        ClassifyCase{"Poll", header(0, 0x00, 0x20, 0, 14), true, c::PacketAction::poll},
        ClassifyCase{"OldPollStrict", header(0, 0x00, 0x20, 0, 13), true, c::PacketAction::versionTooOld},
        ClassifyCase{"OldPollLax", header(0, 0x00, 0x20, 0, 13), false, c::PacketAction::poll},
        ClassifyCase{"HighVersionByteSet", header(0, 0x00, 0x20, 1, 0), true, c::PacketAction::poll},
        ClassifyCase{"ReplyNeverVersionChecked", header(0, 0x00, 0x21, 0, 13), true, c::PacketAction::pollReply},
        ClassifyCase{"Dmx", header(0, 0x00, 0x50, 0, 14), true, c::PacketAction::dmx},
        ClassifyCase{"OldDmxStrict", header(0, 0x00, 0x50, 0, 2), true, c::PacketAction::versionTooOld},
        ClassifyCase{"Sync", header(0, 0x00, 0x52, 0, 14), true, c::PacketAction::other},
        ClassifyCase{"UnknownSkipsVersionCheck", header(0, 0x50, 0x00, 0, 1), true,
                     c::PacketAction::unrecognised}),
    quendal::testing::caseName);

TEST(ArtNetReplyFields, LowFourBitsOfSubSwitchAndSwOut)
{
    testsupport::NodeReply node;
    node.netSwitch = 0x05;
    node.subSwitch = 0x13;
    node.swOut = {0x25, 0xF7, 0, 0};
    node.longName = std::string(63, 'N') + "XYZ"; // runs over the 63 bytes a destination keeps
    const Bytes packet = testsupport::makePollReply(node);
    const std::span<const std::uint8_t> buffer = std::span(packet).subspan(10);

    EXPECT_EQ(c::bottomFourBits(0x13), 3);
    EXPECT_EQ(c::portAddressAsString(buffer, 0), std::string("\x05\x03\x05", 3));
    EXPECT_EQ(c::portAddressAsString(buffer, 1), std::string("\x05\x03\x07", 3));
    EXPECT_EQ(c::portAddressAsString(buffer, 4), "");

    const DMXdestinationType port1 = c::destinationFromReply(buffer, 1);
    EXPECT_EQ(port1.IPaddress, "2.0.0.10");
    EXPECT_EQ(port1.nodeName, std::string(63, 'N'));
    EXPECT_EQ(port1.net, 5);
    EXPECT_EQ(port1.subnet, 3);
    EXPECT_EQ(port1.universe, 7);
    EXPECT_EQ(port1.outputNumber, 1);
    EXPECT_EQ(c::destinationFromReply(buffer, -1), DMXdestinationType{});
}

TEST(ArtNetReplyFields, ReadersStayInsideShortBuffers)
{
    const Bytes tiny{2, 0, 0}; // not even a whole address
    EXPECT_EQ(c::replyIPaddress(tiny), 2u);
    EXPECT_EQ(c::replyShortName(tiny), "");
    EXPECT_EQ(c::replyLongName(tiny), "");
    EXPECT_EQ(c::replyPortType(tiny, 3), 0);
    EXPECT_EQ(c::portAddressAsString(tiny, 0), std::string(3, '\0'));

    Bytes unterminated(20, 'S'); // a short name running to the end of the buffer
    EXPECT_EQ(c::replyShortName(unterminated), "SSSS");
}

// A reply read once gives the same destinations as the readers above, and nothing for a
// buffer too short to say which ports are outputs.
TEST(ArtNetReplyFields, AParsedReplyHoldsWhatTheTableUses)
{
    testsupport::NodeReply node;
    node.netSwitch = 0x05;
    node.subSwitch = 0x13;
    node.portTypes = {0x80, 0x00, 0xC0, 0x40};
    node.swOut = {0x25, 0xF7, 0x0A, 0x01};
    node.shortName = "short";
    node.longName = std::string(63, 'N') + "XYZ";
    const Bytes packet = testsupport::makePollReply(node);
    const std::span<const std::uint8_t> buffer = std::span(packet).subspan(10);

    const std::optional<c::PollReply> reply = c::parsePollReply(buffer);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(c::IPaddressBinaryToString(reply->address), "2.0.0.10");
    EXPECT_EQ(reply->shortName, "short");
    EXPECT_EQ(reply->longName, std::string(63, 'N') + "X"); // the whole 64-byte field
    EXPECT_EQ(reply->destinationName, std::string(63, 'N'));
    EXPECT_EQ(reply->portTypes, (std::array<std::uint8_t, 4>{0x80, 0x00, 0xC0, 0x40}));
    EXPECT_EQ(reply->universes, (std::array<std::uint8_t, 4>{5, 7, 10, 1}));
    for (int port = -1; port <= 4; ++port) {
        EXPECT_EQ(reply->destination(port), c::destinationFromReply(buffer, port)) << "port " << port;
    }

    EXPECT_TRUE(c::parsePollReply(buffer.first(kMinimumPollReplySize - kPollReplyBufferOffset)).has_value());
    EXPECT_FALSE(c::parsePollReply(buffer.first(kMinimumPollReplySize - kPollReplyBufferOffset - 1)).has_value());
}

TEST(ArtNetPackets, DmxHeaderIsWrittenWholeInFrontOfTheChannels)
{
    ArtDmxPacket packet{};
    packet.fill(0xEE); // whatever was there before
    c::writeArtDmxHeader(packet, 0x7F, 0x01, 0x02, 0x03);

    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 18),
              (Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
                     0x00, 0x50,                              // OpDmx, little-endian
                     0x00, 0x0E,                              // protocol version 14
                     0x7F,                                    // sequence
                     0x00,                                    // physical
                     0x23,                                    // Sub-Net 2, Universe 3
                     0x01,                                    // Net 1
                     0x02, 0x00}));                           // length 512, high byte first
    EXPECT_TRUE(std::all_of(packet.begin() + 18, packet.end(), [](std::uint8_t b) { return b == 0xEE; }));
    EXPECT_EQ(c::artDmxChannelByte(1), 18u);
    EXPECT_EQ(c::artDmxChannelByte(512), kArtDmxSize - 1);
}

} // namespace
} // namespace quendal::output::artnet
