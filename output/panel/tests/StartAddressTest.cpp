#include "PanelRig.h"

#include "quendal/testing/NamedCases.h"

namespace quendal::output::panel {
namespace {

using quendal::testing::PrintTo;

class StartAddressTest : public PanelTest {
protected:
    // Art-Net live, with one node on the wanted port address selected.
    void connectToANode()
    {
        pressArtNet();
        reply(output::artnet::testsupport::outputNode(10));
        settle();
        forgetSent();
    }
};

TEST_F(StartAddressTest, ThePopUpOffersOneTo489AndShowsTheDefaultAsOne)
{
    ASSERT_EQ(view().startAddressRows.size(), 489u);
    EXPECT_EQ(view().startAddressRows.front(), "1");
    EXPECT_EQ(view().startAddressRows[99], "100");
    EXPECT_EQ(view().startAddressRows.back(), "489");
    EXPECT_EQ(view().selectedStartAddressRow, 0);
    EXPECT_EQ(panel().artNet().artNetStartAddressZeroBased(), 0);
}

// Start address 100 puts dimmer 1 on channel 100 and dimmer 24 on 123; the frame that
// follows the choice carries the whole universe with every other channel at 0.
TEST_F(StartAddressTest, StartAddress100MovesTheDeskToChannels100To123)
{
    connectToANode();
    for (int dimmer = 1; dimmer <= 24; ++dimmer) {
        setLever(dimmer, 100 + dimmer);
    }
    settle();
    forgetSent();

    panel().artNet().PopupMenuArtNetStartAddress_Change(99); // the row that shows "100"

    EXPECT_EQ(panel().artNet().artNetStartAddressZeroBased(), 99);
    settle();
    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected(512, 0);
    for (int dimmer = 1; dimmer <= 24; ++dimmer) {
        expected[static_cast<std::size_t>(98 + dimmer)] = static_cast<std::uint8_t>(100 + dimmer); // channel 99 + d
    }
    EXPECT_EQ(channels(sent[0]), expected);

    // A lever moved afterwards lands on its new channel too.
    setLever(1, 7);
    settle();
    EXPECT_EQ(channels(frames().back())[99], 7);
}

TEST_F(StartAddressTest, TheStartAddressReachesTheSettingsOnlyWhenTheWindowCloses)
{
    panel().artNet().PopupMenuArtNetStartAddress_Change(488);
    EXPECT_FALSE(settings.hasKey("artnet.startaddress"));

    panel().windowClosing();

    EXPECT_EQ(settings.values.at("artnet.startaddress"), "488");
}

TEST_F(StartAddressTest, ChoosingTheCurrentRowAgainSendsNothing)
{
    connectToANode();

    panel().artNet().PopupMenuArtNetStartAddress_Change(0);
    settle();

    EXPECT_TRUE(frames().empty());
}

struct StoredStartAddressCase {
    const char* name;
    const char* stored;
    std::int64_t expectedRow;
};

class StoredStartAddressTest : public PanelTest, public ::testing::WithParamInterface<StoredStartAddressCase> {};

// A stored value the pop-up has no row for (typed into the file by hand) would place
// dimmers beyond channel 512; it counts as absent.
TEST_P(StoredStartAddressTest, OpeningSelectsTheStoredRow)
{
    settings.values["artnet.startaddress"] = GetParam().stored;
    restart();

    EXPECT_EQ(panel().artNet().artNetStartAddressZeroBased(), GetParam().expectedRow);
    EXPECT_EQ(view().selectedStartAddressRow, GetParam().expectedRow);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, StoredStartAddressTest,
                         ::testing::Values(StoredStartAddressCase{"Zero", "0", 0},
                                           StoredStartAddressCase{"Hundred", "99", 99},
                                           StoredStartAddressCase{"Highest", "488", 488},
                                           StoredStartAddressCase{"OnePastTheHighest", "489", 0},
                                           StoredStartAddressCase{"Negative", "-1", 0},
                                           StoredStartAddressCase{"NotANumber", "abc", 0}));

} // namespace
} // namespace quendal::output::panel
