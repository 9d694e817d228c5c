#include "MidiFixture.h"

#include "quendal/app/midi/MidiLink.h"
#include "quendal/app/midi/MidiProfileLibrary.h"
#include "quendal/testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace quendal::app::midi;
using namespace quendal::app::midi::testing;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

class MidiLinkTest : public ::testing::Test {
protected:
    MidiLinkTest()
    {
        desk.onChange = [this] { link.deskChanged(); };
        settings.enabled = true;
        settings.input = settings.output = "Surface";
    }
    quendal::testing::FakeClock clock;
    FakeMidiDesk desk;
    FakeBackend backend;
    Lines log;
    MidiLink link{backend, desk, clock, clock, [this](const std::string& line) { log.push_back(line); }};
    MidiSettings settings;
    MidiProfile generic = profileOf(shippedProfileText("Generic.xml"));
};

TEST_F(MidiLinkTest, APortThatGoesIsClosedAndOpenedAgainByNameWhenItReturnsWithOneLineEachWay)
{
    backend.inputPorts = {"Other"};
    link.apply(settings, generic);
    EXPECT_FALSE(link.inputOpen());
    EXPECT_EQ(link.status(), "Waiting for Surface");
    backend.surfaceSends({0xB0, 1, 127});
    EXPECT_TRUE(desk.log.empty()) << "nothing is played from a port that is not open";

    backend.plug("Surface");
    EXPECT_EQ(backend.openedInput, "Surface");
    EXPECT_EQ(backend.openedOutput, "Surface");
    EXPECT_EQ(backend.sent.size(), 48u) << "a surface plugged in is sent every control's value";
    backend.surfaceSends({0xB0, 1, 127});
    EXPECT_EQ(desk.log, (Lines{"lever 1 255"}));
    backend.sent.clear();
    clock.advanceMs(kOutputSettleMs);
    ASSERT_EQ(backend.sent.size(), 48u) << "a port just connected is told everything again once it has settled";
    EXPECT_EQ(backend.sent.front(), (Bytes{0xB0, 1, 127})) << "with the desk's values as they are now";
    backend.sent.clear();
    clock.advanceMs(10 * kOutputSettleMs);
    EXPECT_TRUE(backend.sent.empty()) << "only once";

    backend.unplug("Surface");
    EXPECT_TRUE(backend.openedInput.empty());
    EXPECT_FALSE(link.outputOpen());
    backend.unplug("Other");
    backend.plug("Surface");
    EXPECT_TRUE(link.inputOpen());
    backend.unplug("Surface");
    backend.sent.clear();
    clock.advanceMs(kOutputSettleMs);
    EXPECT_TRUE(backend.sent.empty()) << "a port gone before it settled is sent nothing";
    backend.plug("Surface");
    EXPECT_EQ(log, (Lines{"MIDI Surface: input opened with the profile Generic", "MIDI Surface: output opened",
                          "MIDI Surface: input gone, opened again when it returns",
                          "MIDI Surface: output gone, opened again when it returns", "MIDI Surface: input back",
                          "MIDI Surface: output back", "MIDI Surface: input gone, opened again when it returns",
                          "MIDI Surface: output gone, opened again when it returns", "MIDI Surface: input back",
                          "MIDI Surface: output back"}));
    EXPECT_EQ(link.status(), "Playing from Surface");
}

TEST_F(MidiLinkTest, OffOrWithoutAProfileNothingIsOpened)
{
    backend.plug("Surface");
    link.apply(settings, std::nullopt);
    EXPECT_TRUE(backend.openedInput.empty());
    EXPECT_EQ(link.status(), "No usable profile \"Generic\"");
    settings.enabled = false;
    link.apply(settings, generic);
    EXPECT_TRUE(backend.openedInput.empty());
    EXPECT_EQ(link.status(), "Off");
    settings.enabled = true;
    link.apply(settings, generic);
    EXPECT_EQ(backend.openedInput, "Surface");
    settings.enabled = false;
    link.apply(settings, generic);
    EXPECT_TRUE(backend.openedInput.empty()) << "switched off, the ports are let go";
}

TEST_F(MidiLinkTest, TheStatusLineCountsPagesAndFadersToPickUpAndTheToolTipWhatWasSetAside)
{
    backend.plug("Surface");
    desk.state.levers[1] = 200;
    desk.state.levers[2] = 200;
    link.apply(settings, profileOf(shippedProfileText("KorgNanoKontrol2.xml")));
    backend.surfaceSends({0xB0, 0, 10, 1, 10, 0xF0, 1, 0xF7, 0xB3, 1, 1, 0xF7});
    EXPECT_EQ(link.status(), "Playing from Surface, page 1 of 3, 2 faders to pick up");
    EXPECT_EQ(link.toolTip(), "MIDI messages played: 2; set aside: 1 not in the profile, 1 system exclusive, 1 broken, 0 other");
}

TEST(MidiProfileLibraryTest, AUserProfileStandsInForAShippedOneAndABadOneIsNamedAndLeftOut)
{
    quendal::testing::TemporaryFolder shippedFolder, userFolder;
    quendal::testing::writeFile(shippedFolder.path() / "Generic.xml", shippedProfileText("Generic.xml"));
    quendal::testing::writeFile(shippedFolder.path() / "Mackie.xml", shippedProfileText("MackieControl.xml"));
    quendal::testing::writeFile(userFolder.path() / "mine.xml",
                                "<midi-profile name=\"Generic\">\n"
                                "<control message=\"cc\" number=\"7\" action=\"lever\" target=\"1\"/>\n</midi-profile>\n");
    quendal::testing::writeFile(userFolder.path() / "broken.xml",
                                "<midi-profile name=\"Broken\">\n\n<control message=\"cc\" number=\"7\" action=\"fade\" target=\"1\"/>\n</midi-profile>\n");
    quendal::testing::writeFile(userFolder.path() / "notes.txt", "not a profile");
    MidiProfileLibrary library({shippedFolder.path(), userFolder.path(), userFolder.path() / "missing"});
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Generic", "Mackie Control"}));
    ASSERT_TRUE(library.find("Generic"));
    EXPECT_EQ(library.find("Generic")->bindings.size(), 1u) << "the user's Generic";
    EXPECT_FALSE(library.find("Broken"));
    EXPECT_EQ(library.faults(), (Lines{"MIDI profile broken.xml, line 3: action \"fade\" is not known"}));
}

} // namespace
