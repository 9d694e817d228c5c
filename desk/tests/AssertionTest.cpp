#include "quendal/testing/NamedCases.h"
#include "DeskFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::desk {
namespace {

using quendal::testing::PrintTo;

using testing::artNetWrite;
using testing::lanBoxWrite;
using testing::OutputCall;

// The state of the contactors above one dimmer, and its lever.
struct PrecedenceCase {
    std::string name;
    bool masterOff;
    bool shaftOff;
    ContactorPosition own;
    std::int64_t lever;
    std::int64_t asserted;
};

class DimmerLevel : public DeskFixture, public ::testing::WithParamInterface<PrecedenceCase> {};

TEST_P(DimmerLevel, OffOutranksOnAtEveryStageAndDimFollowsTheLever)
{
    const PrecedenceCase& c = GetParam();
    constexpr int n = 6; // Green bank, shaft contactor 26
    desk.slider(n).setValue(c.lever);
    if (c.masterOff) {
        desk.offSwitch(kMasterContactor).userClick();
    }
    if (c.shaftOff) {
        desk.offSwitch(26).userClick();
    }
    if (c.own == ContactorPosition::on) {
        desk.onSwitch(n).userClick();
    } else if (c.own == ContactorPosition::off) {
        desk.offSwitch(n).userClick();
    }
    EXPECT_EQ(desk.valueToAssert(n), c.asserted);
    EXPECT_EQ(lamps.level(n), c.asserted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DimmerLevel,
    ::testing::Values(PrecedenceCase{"DimFollowsLever", false, false, ContactorPosition::dim, 200, 200},
                      PrecedenceCase{"OnIsFullWhateverTheLever", false, false, ContactorPosition::on, 0, 255},
                      PrecedenceCase{"OwnOffIsZero", false, false, ContactorPosition::off, 255, 0},
                      PrecedenceCase{"ShaftOffBeatsOwnOn", false, true, ContactorPosition::on, 0, 0},
                      PrecedenceCase{"MasterOffBeatsOwnOn", true, false, ContactorPosition::on, 0, 0},
                      PrecedenceCase{"MasterOffBeatsDim", true, false, ContactorPosition::dim, 180, 0}),
    quendal::testing::caseName);

TEST_F(DeskFixture, DimmerWithNeitherOnNorOffDownFollowsItsLever)
{
    desk.slider(3).setValue(77);
    desk.dimSwitch(3)->setDown(false);
    EXPECT_EQ(desk.valueToAssert(3), 77);
}

// The desk hands each level to its one output and tells it which output is live; the
// recording output addresses a level as the live output would. What the real outputs put on
// the wire is pinned byte for byte by the connection panel's tests.
TEST_F(DeskFixture, TheOutputLearnsEveryOutputStatusTheDeskIsGiven)
{
    for (const OutputStatusType status : {OutputStatusType::sacn, OutputStatusType::lanBox, OutputStatusType::artNet,
                                          OutputStatusType::notConnected}) {
        desk.setOutputStatus(status);
        EXPECT_EQ(output.live(), status);
        EXPECT_EQ(desk.outputStatus(), status);
    }
}

TEST_F(DeskFixture, ArtNetGetsOneByteAtTheDimmerPlusTheStartAddress)
{
    desk.setOutputStatus(OutputStatusType::artNet);
    output.artNetStartAddressZeroBased = 100;
    desk.slider(1).setValue(128);
    EXPECT_EQ(output.calls, std::vector<OutputCall>{artNetWrite(101, {128})});
    EXPECT_EQ(lamps.level(1), 128);
    EXPECT_EQ(lamps.lampFill(1), (RgbColor{128, 128, 128}));
}

TEST_F(DeskFixture, SacnGetsOneByteAtTheDimmerPlusItsOwnStartAddress)
{
    desk.setOutputStatus(OutputStatusType::sacn);
    output.artNetStartAddressZeroBased = 100;
    output.sacnStartAddressZeroBased = 488;
    desk.slider(24).setValue(201);
    EXPECT_EQ(output.calls, std::vector<OutputCall>{testing::sacnWrite(512, {201})});
    EXPECT_EQ(lamps.level(24), 201);
}

TEST_F(DeskFixture, LanBoxGetsTheDimmerNumberAsChannelWhateverTheArtNetStartAddress)
{
    desk.setOutputStatus(OutputStatusType::lanBox);
    output.artNetStartAddressZeroBased = 100;
    desk.slider(1).setValue(40);
    EXPECT_EQ(output.calls, std::vector<OutputCall>{lanBoxWrite(1, 40)});
}

TEST_F(DeskFixture, UnconnectedLanBoxOrNoOutputSendsNothingButTheLampFollows)
{
    desk.setOutputStatus(OutputStatusType::lanBox);
    output.lanBoxConnected = false;
    desk.slider(2).setValue(90);
    EXPECT_TRUE(output.calls.empty());
    EXPECT_EQ(lamps.level(2), 90);

    desk.setOutputStatus(OutputStatusType::notConnected);
    output.lanBoxConnected = true;
    desk.slider(2).setValue(255);
    EXPECT_TRUE(output.calls.empty());
    EXPECT_EQ(lamps.level(2), 255);
    EXPECT_EQ(lamps.lampFill(2), (RgbColor{255, 255, 255}));
}

TEST_F(DeskFixture, LampIsPaintedAfterTheOutputHasTheLevel)
{
    desk.setOutputStatus(OutputStatusType::artNet);
    std::vector<std::size_t> callsSeenByLamp;
    lamps.lampChanged = [&](int) { callsSeenByLamp.push_back(output.calls.size()); };
    desk.assertDimmer(5);
    EXPECT_EQ(callsSeenByLamp, std::vector<std::size_t>{1});
}

} // namespace
} // namespace quendal::desk
