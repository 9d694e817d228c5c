#include "PanelRig.h"

#include "quendal/output/panel/ArtNetKeepAliveChoices.h"
#include "quendal/testing/NamedCases.h"

namespace quendal::output::panel {
namespace {

using output::artnet::testsupport::outputNode;
using quendal::testing::PrintTo;

// Art-Net live with dimmer 1 at 200, and a node with the wanted port address just
// selected: it has been sent the whole universe this instant.
class ArtNetKeepAliveSettingTest : public PanelTest {
protected:
    void goLive()
    {
        pressArtNet();
        setLever(1, 200);
        reply(outputNode(10));
        ASSERT_EQ(frames().size(), 1u);
        forgetSent();
    }

    // The node keeps answering meanwhile, so it never times out.
    void waitMs(std::int64_t totalMs)
    {
        for (std::int64_t done = 0; done < totalMs; done += 100) {
            reply(outputNode(10));
            rig().clock.advanceMs(std::min<std::int64_t>(100, totalMs - done));
        }
    }
};

TEST_F(ArtNetKeepAliveSettingTest, TheChoicesAreOffAndOneToFourSeconds)
{
    std::vector<std::pair<std::string, std::int64_t>> offered;
    for (const ArtNetKeepAliveChoice& choice : kArtNetKeepAliveChoices) {
        offered.emplace_back(choice.caption, choice.periodMs);
    }

    EXPECT_EQ(offered, (std::vector<std::pair<std::string, std::int64_t>>{{"Off (send changes only)", 0},
                                                                          {"Every 1 s (default)", 1000},
                                                                          {"Every 2 s", 2000},
                                                                          {"Every 3 s", 3000},
                                                                          {"Every 4 s", 4000}}));
}

TEST_F(ArtNetKeepAliveSettingTest, WithNothingStoredTheLevelsAreSentAgainEverySecond)
{
    goLive();

    waitMs(3000);

    const auto sent = frames();
    ASSERT_EQ(sent.size(), 3u);
    for (const SentDatagram& frame : sent) {
        EXPECT_EQ(frame.address, "2.0.0.10");
        EXPECT_EQ(channels(frame)[0], 200);
    }
    EXPECT_EQ(panel().artNet().artNetKeepAliveRow(), 1);
    EXPECT_FALSE(settings.hasKey("artnet.keepalive.ms")) << "reading writes nothing";
}

struct StoredKeepAliveCase {
    const char* name;
    const char* stored;
    std::int64_t expectedPeriodMs;
    std::int64_t expectedRow;
};

class StoredKeepAliveTest : public PanelTest, public ::testing::WithParamInterface<StoredKeepAliveCase> {};

// A value the pop-up does not offer, typed into the file by hand, counts as absent: 1 s,
// the standard's advice. The file keeps what it says until the user chooses.
TEST_P(StoredKeepAliveTest, OpeningAppliesTheStoredPeriod)
{
    settings.values["artnet.keepalive.ms"] = GetParam().stored;
    restart();

    EXPECT_EQ(rig().artNet.keepAlivePeriodMs(), GetParam().expectedPeriodMs);
    EXPECT_EQ(panel().artNet().artNetKeepAliveRow(), GetParam().expectedRow);
    EXPECT_EQ(settings.values.at("artnet.keepalive.ms"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, StoredKeepAliveTest,
                         ::testing::Values(StoredKeepAliveCase{"Off", "0", 0, 0},
                                           StoredKeepAliveCase{"OneSecond", "1000", 1000, 1},
                                           StoredKeepAliveCase{"ThreeSeconds", "3000", 3000, 3},
                                           StoredKeepAliveCase{"FourSeconds", "4000", 4000, 4},
                                           StoredKeepAliveCase{"BeyondTheStandardsFour", "5000", 1000, 1},
                                           StoredKeepAliveCase{"NotWholeSeconds", "1500", 1000, 1},
                                           StoredKeepAliveCase{"BelowTheFrameSpacing", "10", 1000, 1},
                                           StoredKeepAliveCase{"Negative", "-1000", 1000, 1},
                                           // Read as numbers, these would be 0: off.
                                           StoredKeepAliveCase{"NotANumber", "often", 1000, 1},
                                           StoredKeepAliveCase{"Empty", "", 1000, 1},
                                           StoredKeepAliveCase{"ZeroWithADecimalPoint", "0.0", 1000, 1}));

TEST_F(ArtNetKeepAliveSettingTest, AStoredPeriodIsHeldOnTheWire)
{
    settings.values["artnet.keepalive.ms"] = "3000";
    restart();
    goLive();

    waitMs(2999);
    EXPECT_TRUE(frames().empty());
    waitMs(1);
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(ArtNetKeepAliveSettingTest, StoredOffSendsOnlyChanges)
{
    settings.values["artnet.keepalive.ms"] = "0";
    restart();
    goLive();

    waitMs(10'000);

    EXPECT_TRUE(frames().empty());
}

TEST_F(ArtNetKeepAliveSettingTest, AChoiceIsStoredAndAppliesAtOnceWhileLive)
{
    goLive();
    waitMs(500);

    panel().artNet().PopupMenuArtNetKeepAlive_Change(0); // off
    EXPECT_EQ(settings.values.at("artnet.keepalive.ms"), "0");
    waitMs(5000);
    EXPECT_TRUE(frames().empty());

    panel().artNet().PopupMenuArtNetKeepAlive_Change(2); // every 2 s, long overdue: at once
    EXPECT_EQ(settings.values.at("artnet.keepalive.ms"), "2000");
    rig().clock.runDue();
    EXPECT_EQ(frames().size(), 1u);
    waitMs(2000);
    EXPECT_EQ(frames().size(), 2u);

    restart();
    EXPECT_EQ(panel().artNet().artNetKeepAliveRow(), 2);
    EXPECT_EQ(rig().artNet.keepAlivePeriodMs(), 2000);
}

TEST_F(ArtNetKeepAliveSettingTest, RowsOutOfRangeAndTheCurrentRowChangeNothing)
{
    for (const std::int64_t row : {-1, 5, 1}) {
        panel().artNet().PopupMenuArtNetKeepAlive_Change(row);
    }

    EXPECT_FALSE(settings.hasKey("artnet.keepalive.ms"));
    EXPECT_EQ(rig().artNet.keepAlivePeriodMs(), 1000);
}

TEST_F(ArtNetKeepAliveSettingTest, DisconnectingStopsIt)
{
    goLive();

    pressArtNet(); // disconnect
    waitMs(5000);

    EXPECT_TRUE(frames().empty());
}

} // namespace
} // namespace quendal::output::panel
