#include "PanelRig.h"

#include "quendal/testing/NamedCases.h"

namespace quendal::output::panel {
namespace {

using output::artnet::testsupport::spoofedNode;
using quendal::testing::PrintTo;

// The destination list as the main window has it: list changes at most every 250 ms, and
// a cap on the destinations that each test gives.
class DestinationListFloodTest : public PanelTest {
protected:
    void openWithCap(std::size_t cap)
    {
        artNetConfig.listChangeSpacingMs = 250;
        artNetConfig.destinationCap = cap;
        restart();
        pressArtNet();
    }

    // count nodes, each from another address, at 5,000 replies a second.
    void flood(std::uint32_t count)
    {
        for (std::uint32_t n = 1; n <= count; ++n) {
            reply(spoofedNode(n));
            rig().clock.advanceMicroseconds(200);
        }
        rig().clock.advanceMs(250);
    }
};

struct NoteCase {
    const char* name;
    std::size_t cap;
    std::uint32_t nodes;
    const char* note;
};

class UnlistedNodesNote : public DestinationListFloodTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(UnlistedNodesNote, TheFootOfTheBoxSaysHowManyNodesAreNotListed)
{
    const NoteCase& c = GetParam();
    openWithCap(c.cap);

    flood(c.nodes);

    EXPECT_EQ(view().networkNote, c.note);
    EXPECT_EQ(view().rows.size(), std::min<std::size_t>(c.cap, c.nodes));
}

INSTANTIATE_TEST_SUITE_P(
    Panel, UnlistedNodesNote,
    ::testing::Values(NoteCase{"AllListed", 5, 5, ""},
                      NoteCase{"OneLeftOut", 2, 3, "1 node not listed: more than 2 outputs answered."},
                      NoteCase{"ThousandsAreGrouped", 1024, 1061,
                               "37 nodes not listed: more than 1,024 outputs answered."}),
    quendal::testing::caseName);

TEST_F(DestinationListFloodTest, TheNoteGoesWhenTheUnlistedNodesFallQuietAndSitsBesideTheNetworkNote)
{
    settings.values["artnet.network"] = "eth2"; // not on this machine
    openWithCap(2);
    const std::string networkNote = "Interface \"eth2\" is not available: using 2.x.x.x (Art-Net primary).";
    ASSERT_EQ(view().networkNote, networkNote);

    flood(4);
    EXPECT_EQ(view().networkNote, networkNote + " 2 nodes not listed: more than 2 outputs answered.");

    rig().clock.advanceMs(4500); // no more replies: every node times out
    EXPECT_EQ(view().networkNote, networkNote);
    EXPECT_TRUE(view().rows.empty());
}

// The flood of 20,000 spoofed nodes at 5,000 a second: the list is rebuilt a few times a
// second, holds no more than the cap, and the node listed first stays selected and fed.
TEST_F(DestinationListFloodTest, AFloodRebuildsTheListAFewTimesASecondAtMost)
{
    openWithCap(1024);
    setLever(1, 200);
    view().rowReplacements = 0;

    flood(10000);

    EXPECT_LE(view().rowReplacements, 2 * 4 + 2);
    EXPECT_EQ(view().rows.size(), 1024u);
    EXPECT_EQ(view().selectedRow, 0);
    EXPECT_EQ(view().networkNote, "8,976 nodes not listed: more than 1,024 outputs answered.");
    forgetSent();
    setLever(1, 100);
    settle();
    const auto sent = frames();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().address, "10.0.0.1");
    EXPECT_EQ(channels(sent.back())[0], 100);
}

} // namespace
} // namespace quendal::output::panel
