#include "quendal/output/sacn/SacnCodec.h"
#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace quendal::output::sacn {
namespace {

using quendal::testing::PrintTo;
using Bytes = std::vector<std::uint8_t>;

constexpr Cid kCid{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x47, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};

void put(Bytes& bytes, std::size_t offset, const Bytes& field)
{
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

Bytes rootLayer(std::uint8_t vectorLow, std::uint16_t rootLength)
{
    Bytes bytes(38, 0);
    put(bytes, 0, {0x00, 0x10});                                              // preamble size 16
    put(bytes, 2, {0x00, 0x00});                                              // post-amble size 0
    put(bytes, 4, {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0});    // ACN packet identifier
    put(bytes, 16, {static_cast<std::uint8_t>(0x70 | (rootLength >> 8)),      // flags 0x7 and
                    static_cast<std::uint8_t>(rootLength & 0xFF)});           // length from byte 16
    put(bytes, 18, {0x00, 0x00, 0x00, vectorLow});                            // root vector
    put(bytes, 22, Bytes(kCid.begin(), kCid.end()));                          // CID
    return bytes;
}

TEST(SacnPackets, DataPacketLaysOutEveryLayer)
{
    DataPacket packet;
    packet.cid = kCid;
    packet.sourceName = "Quendal on stage";
    packet.priority = 150;
    packet.sequence = 0x2A;
    packet.options = kOptionStreamTerminated;
    packet.universe = 0x0102;
    packet.levels.resize(512);
    std::iota(packet.levels.begin(), packet.levels.end(), std::uint8_t{0}); // 0, 1, ... 255, 0, 1 ...

    Bytes expected = rootLayer(0x04, 622);                 // VECTOR_ROOT_E131_DATA; 638 - 16
    expected.resize(638, 0);
    put(expected, 38, {0x72, 0x58});                       // framing flags, length 600 (638 - 38)
    put(expected, 40, {0x00, 0x00, 0x00, 0x02});           // VECTOR_E131_DATA_PACKET
    const std::string name = "Quendal on stage";
    put(expected, 44, Bytes(name.begin(), name.end()));    // source name, zero-filled to 64 bytes
    put(expected, 108, {150});                             // priority
    put(expected, 109, {0x00, 0x00});                      // synchronization address: none
    put(expected, 111, {0x2A});                            // sequence number
    put(expected, 112, {0x40});                            // options: Stream_Terminated
    put(expected, 113, {0x01, 0x02});                      // universe 258
    put(expected, 115, {0x72, 0x0B});                      // DMP flags, length 523 (638 - 115)
    put(expected, 117, {0x02});                            // VECTOR_DMP_SET_PROPERTY
    put(expected, 118, {0xA1});                            // address type and data type
    put(expected, 119, {0x00, 0x00});                      // first property address
    put(expected, 121, {0x00, 0x01});                      // address increment
    put(expected, 123, {0x02, 0x01});                      // property value count 513
    put(expected, 125, {0x00});                            // DMX start code
    put(expected, 126, packet.levels);                      // 512 slots

    EXPECT_EQ(encodeDataPacket(packet), expected);
}

TEST(SacnPackets, DiscoveryPacketListsTheUniverses)
{
    DiscoveryPacket packet;
    packet.cid = kCid;
    packet.sourceName = "Q";
    packet.universes = {1, 0x0203};

    Bytes expected = rootLayer(0x08, 108);                 // VECTOR_ROOT_E131_EXTENDED; 124 - 16
    expected.resize(124, 0);
    put(expected, 38, {0x70, 0x56});                       // framing flags, length 86 (124 - 38)
    put(expected, 40, {0x00, 0x00, 0x00, 0x02});           // VECTOR_E131_EXTENDED_DISCOVERY
    put(expected, 44, {'Q'});                              // source name, zero-filled
    put(expected, 108, {0x00, 0x00, 0x00, 0x00});          // reserved
    put(expected, 112, {0x70, 0x0C});                      // discovery flags, length 12 (124 - 112)
    put(expected, 114, {0x00, 0x00, 0x00, 0x01});          // VECTOR_UNIVERSE_DISCOVERY_UNIVERSE_LIST
    put(expected, 118, {0x00});                            // page
    put(expected, 119, {0x00});                            // last page
    put(expected, 120, {0x00, 0x01, 0x02, 0x03});          // universes 1 and 515

    EXPECT_EQ(encodeDiscoveryPacket(packet), expected);
}

TEST(SacnPackets, BothKindsDecodeToWhatWasEncoded)
{
    DataPacket data;
    data.cid = kCid;
    data.sourceName = "Desk";
    data.priority = 0;
    data.sequence = 255;
    data.universe = 63999;
    data.levels.assign(512, 7);
    const auto decodedData = decodeDataPacket(encodeDataPacket(data));
    ASSERT_TRUE(decodedData.packet) << decodedData.fault;
    EXPECT_EQ(*decodedData.packet, data);

    DiscoveryPacket discovery;
    discovery.cid = kCid;
    discovery.sourceName = "Desk";
    discovery.page = 1;
    discovery.lastPage = 2;
    discovery.universes = {3, 4, 900};
    const auto decodedDiscovery = decodeDiscoveryPacket(encodeDiscoveryPacket(discovery));
    ASSERT_TRUE(decodedDiscovery.packet) << decodedDiscovery.fault;
    EXPECT_EQ(*decodedDiscovery.packet, discovery);
}

struct GroupCase {
    const char* name;
    std::uint16_t universe;
    const char* group;
};

class SacnMulticastGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(SacnMulticastGroup, IsTheUniverseInTheLastTwoOctets)
{
    EXPECT_EQ(multicastGroupFor(GetParam().universe), GetParam().group);
}

INSTANTIATE_TEST_SUITE_P(Universes, SacnMulticastGroup,
                         ::testing::Values(GroupCase{"First", 1, "239.255.0.1"},
                                           GroupCase{"OneHighByte", 256, "239.255.1.0"},
                                           GroupCase{"Last", 63999, "239.255.249.255"},
                                           GroupCase{"Discovery", kDiscoveryUniverse, "239.255.250.214"}),
                         quendal::testing::caseName);

struct NameCase {
    const char* name;
    std::string given;
    std::string sent;
};

class SacnSourceName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SacnSourceName, FitsSixtyThreeBytesOnACharacterBoundary)
{
    const std::string fitted = fitSourceName(GetParam().given);
    EXPECT_EQ(fitted, GetParam().sent);
    EXPECT_LE(fitted.size(), kSourceNameMaximumBytes);
}

const std::string kSixtyTwo(62, 'a');

INSTANTIATE_TEST_SUITE_P(
    Names, SacnSourceName,
    ::testing::Values(NameCase{"Short", "Quendal on booth", "Quendal on booth"},
                      NameCase{"ExactlySixtyThree", std::string(63, 'x'), std::string(63, 'x')},
                      NameCase{"AsciiCut", std::string(70, 'x'), std::string(63, 'x')},
                      // é is two bytes: at 62-63 it would end at byte 64, so it goes whole.
                      NameCase{"TwoByteCharacterAcrossTheEnd", kSixtyTwo + "\xC3\xA9", kSixtyTwo},
                      // A four-byte character starting at byte 61 cannot fit either.
                      NameCase{"FourByteCharacterAcrossTheEnd", std::string(60, 'a') + "\xF0\x9F\x92\xA1" + "z",
                               std::string(60, 'a')},
                      NameCase{"ThreeByteCharacterEndingAtTheLimit", std::string(60, 'a') + "\xE2\x82\xAC" + "z",
                               std::string(60, 'a') + "\xE2\x82\xAC"},
                      NameCase{"StopsAtAZero", std::string("Desk\0hidden", 11), "Desk"}),
    quendal::testing::caseName);

struct MalformedCase {
    const char* name;
    std::size_t offset; // the byte changed in a good data packet; ignored when size is set
    std::uint8_t value;
    std::size_t size;   // when not zero, the packet is cut or grown to this size first
};

class SacnMalformedData : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(SacnMalformedData, IsRefusedWithAReason)
{
    DataPacket good;
    good.cid = kCid;
    good.sourceName = "Desk";
    good.universe = 1;
    good.levels.assign(512, 0);
    Bytes bytes = encodeDataPacket(good);
    if (GetParam().size != 0)
        bytes.resize(GetParam().size, 0);
    else
        bytes[GetParam().offset] = GetParam().value;

    const auto decoded = decodeDataPacket(bytes);
    EXPECT_FALSE(decoded.packet);
    EXPECT_FALSE(decoded.fault.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SacnMalformedData,
    ::testing::Values(MalformedCase{"Empty", 0, 0, 1}, MalformedCase{"ShortHeader", 0, 0, 125},
                      MalformedCase{"Oversized", 0, 0, 639}, MalformedCase{"CutSlots", 0, 0, 600},
                      MalformedCase{"Preamble", 1, 0x11, 0}, MalformedCase{"Identifier", 4, 'B', 0},
                      MalformedCase{"RootFlags", 16, 0x32, 0}, MalformedCase{"RootVector", 21, 0x08, 0},
                      MalformedCase{"FramingLength", 39, 0x59, 0}, MalformedCase{"FramingVector", 43, 0x03, 0},
                      MalformedCase{"PriorityAbove200", 108, 201, 0}, MalformedCase{"UniverseZero", 114, 0, 0},
                      MalformedCase{"UniverseAboveRange", 113, 0xFA, 0}, MalformedCase{"DmpVector", 117, 0x01, 0},
                      MalformedCase{"AddressType", 118, 0xA2, 0}, MalformedCase{"FirstAddress", 120, 0x01, 0},
                      MalformedCase{"Increment", 122, 0x02, 0}, MalformedCase{"ValueCount", 124, 0x00, 0}),
    quendal::testing::caseName);

TEST(SacnMalformedDiscovery, IsRefusedWithAReason)
{
    DiscoveryPacket good;
    good.cid = kCid;
    good.universes = {1, 2};
    const Bytes base = encodeDiscoveryPacket(good);

    std::vector<Bytes> bad;
    bad.push_back(Bytes(base.begin(), base.begin() + 119)); // short header
    Bytes odd = base;
    odd.push_back(0); // half a universe
    bad.push_back(odd);
    Bytes descending = base;
    descending[121] = 3; // 3 then 2
    bad.push_back(descending);
    Bytes page = base;
    page[118] = 1; // page 1 of last page 0
    bad.push_back(page);
    Bytes vector = base;
    vector[117] = 2;
    bad.push_back(vector);
    Bytes dataRoot = base;
    dataRoot[21] = 0x04; // a data packet's root vector
    bad.push_back(dataRoot);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        const auto decoded = decodeDiscoveryPacket(bad[i]);
        EXPECT_FALSE(decoded.packet) << "case " << i;
        EXPECT_FALSE(decoded.fault.empty()) << "case " << i;
    }
}

TEST(SacnCid, ReadsOnlyTheCanonicalForm)
{
    const std::string text = "11223344-5566-4788-99aa-bbccddeeff00";
    ASSERT_TRUE(parseCid(text));
    EXPECT_EQ(*parseCid(text), kCid);
    EXPECT_EQ(formatCid(kCid), text);
    EXPECT_EQ(parseCid("11223344-5566-4788-99AA-BBCCDDEEFF00"), kCid);
    for (const char* bad : {"", "not a uuid", "11223344556647889 9aabbccddeeff00", "11223344-5566-4788-99aa-bbccddeeff0",
                            "11223344-5566-4788-99aa-bbccddeeff000", "1122334-45566-4788-99aa-bbccddeeff00",
                            "11223344-5566-4788-99aa-bbccddeeff0g"})
        EXPECT_FALSE(parseCid(bad)) << bad;
}

TEST(SacnCid, RandomBytesBecomeAVersionFourUuid)
{
    std::array<std::uint8_t, 16> random{};
    random.fill(0xFF);
    const Cid cid = makeRandomCid(random);
    EXPECT_EQ(cid[6] >> 4, 4);        // version
    EXPECT_EQ(cid[8] & 0xC0, 0x80);   // variant
    EXPECT_EQ(formatCid(cid), "ffffffff-ffff-4fff-bfff-ffffffffffff");
}

} // namespace
} // namespace quendal::output::sacn
