#include "PanelRig.h"

#include "quendal/testing/NamedCases.h"

namespace quendal::output::panel {
namespace {

using desk::OutputStatusType;
using quendal::testing::PrintTo;

const DialogRequest kArtNetWarning{
    DialogIcon::none,
    "Check your network settings",
    "Artnet should only be used on a dedicated network. Do not continue if you are connected to a general network "
    "or the internet.",
    "Connect",
    "",
    "Cancel"};
const DialogRequest kLanBoxWarning{
    DialogIcon::none,
    "Check your network settings",
    "The LanBox should be used on a dedicated network. Do not continue if you are connected to a general network "
    "or the internet.",
    "Connect",
    "",
    "Cancel"};

const ConnectButtonLook kLive{"Disconnect", true, true};
const ConnectButtonLook kReleased{"Connect", false, false};
const ConnectButtonLook kUntouched{"connect", false, false};

enum class Button { artNet, lanBox };
enum class Warning { none, artNet, lanBox };

struct StateCase {
    const char* name;
    OutputStatusType from;
    Button pressed;
    DialogAnswer answer; // for the warning, when one is shown
    Warning expectedWarning;
    OutputStatusType expectedStatus;
    ConnectButtonLook expectedArtNetLook;
    ConnectButtonLook expectedLanBoxLook;
};

class OutputStateTest : public PanelTest, public ::testing::WithParamInterface<StateCase> {
protected:
    void bringUp(OutputStatusType status)
    {
        if (status == OutputStatusType::artNet) {
            pressArtNet();
        } else if (status == OutputStatusType::lanBox) {
            pressLanBox();
        }
        ASSERT_EQ(panel().outputStatus(), status);
        dialogs().shown.clear();
    }
};

TEST_P(OutputStateTest, ButtonPressMovesTheOutputStateAndTheButtonsAlong)
{
    const StateCase& c = GetParam();
    bringUp(c.from);

    if (c.pressed == Button::artNet) {
        pressArtNet(c.answer);
    } else {
        pressLanBox(c.answer);
    }

    std::vector<DialogRequest> expectedDialogs;
    if (c.expectedWarning == Warning::artNet) {
        expectedDialogs.push_back(kArtNetWarning);
    } else if (c.expectedWarning == Warning::lanBox) {
        expectedDialogs.push_back(kLanBoxWarning);
    }
    EXPECT_EQ(dialogs().shown, expectedDialogs);
    EXPECT_EQ(panel().outputStatus(), c.expectedStatus);
    EXPECT_EQ(desk().outputStatus(), c.expectedStatus) << "the desk routes levels on this";
    EXPECT_EQ(view().artNetButton, c.expectedArtNetLook);
    EXPECT_EQ(view().lanBoxButton, c.expectedLanBoxLook);
    // Only the live output's socket stays bound.
    EXPECT_EQ(rig().artNet.isConnected(), c.expectedStatus == OutputStatusType::artNet);
    EXPECT_EQ(rig().lanBox.isConnected(), c.expectedStatus == OutputStatusType::lanBox);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTransition, OutputStateTest,
    ::testing::Values(
        StateCase{"NotConnected_ArtNet_Connect", OutputStatusType::notConnected, Button::artNet, DialogAnswer::action,
                  Warning::artNet, OutputStatusType::artNet, kLive, kUntouched},
        StateCase{"NotConnected_ArtNet_Cancel", OutputStatusType::notConnected, Button::artNet, DialogAnswer::cancel,
                  Warning::artNet, OutputStatusType::notConnected, kReleased, kUntouched},
        StateCase{"NotConnected_LanBox_Connect", OutputStatusType::notConnected, Button::lanBox, DialogAnswer::action,
                  Warning::lanBox, OutputStatusType::lanBox, kUntouched, kLive},
        StateCase{"NotConnected_LanBox_Cancel", OutputStatusType::notConnected, Button::lanBox, DialogAnswer::cancel,
                  Warning::lanBox, OutputStatusType::notConnected, kUntouched, kReleased},
        StateCase{"ArtNet_ArtNet_DisconnectsWithoutAsking", OutputStatusType::artNet, Button::artNet,
                  DialogAnswer::action, Warning::none, OutputStatusType::notConnected, kReleased, kUntouched},
        StateCase{"ArtNet_LanBox_Connect", OutputStatusType::artNet, Button::lanBox, DialogAnswer::action,
                  Warning::lanBox, OutputStatusType::lanBox, kReleased, kLive},
        StateCase{"ArtNet_LanBox_Cancel", OutputStatusType::artNet, Button::lanBox, DialogAnswer::cancel,
                  Warning::lanBox, OutputStatusType::notConnected, kReleased, kReleased},
        StateCase{"LanBox_LanBox_DisconnectsWithoutAsking", OutputStatusType::lanBox, Button::lanBox,
                  DialogAnswer::action, Warning::none, OutputStatusType::notConnected, kUntouched, kReleased},
        StateCase{"LanBox_ArtNet_Connect", OutputStatusType::lanBox, Button::artNet, DialogAnswer::action,
                  Warning::artNet, OutputStatusType::artNet, kLive, kReleased},
        StateCase{"LanBox_ArtNet_Cancel", OutputStatusType::lanBox, Button::artNet, DialogAnswer::cancel,
                  Warning::artNet, OutputStatusType::notConnected, kReleased, kReleased}),
    quendal::testing::caseName);

// The cross-over takes the live output down before the other output's warning is shown,
// so nothing of the old output is left running while the user decides.
TEST_F(PanelTest, CrossOverTakesTheLiveOutputDownBeforeAskingForTheOther)
{
    pressLanBox();
    bool lanBoxBoundWhileAsking = true;
    OutputStatusType statusWhileAsking = OutputStatusType::lanBox;
    dialogs().willAnswer(DialogAnswer::cancel, [&] {
        lanBoxBoundWhileAsking = rig().lanBox.isConnected();
        statusWhileAsking = panel().outputStatus();
    });
    panel().artNet().BevelButtonConnectArtNet_Action();

    EXPECT_FALSE(lanBoxBoundWhileAsking);
    EXPECT_EQ(statusWhileAsking, OutputStatusType::notConnected);
}

// Connecting Art-Net binds, polls once, and writes the whole universe, which goes out as
// soon as a destination with the wanted port address is selected.
TEST_F(PanelTest, ArtNetConnectPollsAndSendsTheRecordedLevelsOnceADestinationIsSelected)
{
    setLever(1, 10); // not connected: the lamps record it, nothing is sent
    setLever(24, 240);
    EXPECT_TRUE(rig().artNetEndpoint.sent().empty());

    pressArtNet();
    ASSERT_EQ(rig().artNetEndpoint.sent().size(), 1u);
    const SentDatagram& poll = rig().artNetEndpoint.sent()[0];
    EXPECT_EQ(poll.address, "2.255.255.255");
    EXPECT_EQ(poll.port, 6454);
    ASSERT_GE(poll.data.size(), 10u);
    EXPECT_EQ(poll.data[8], 0x00); // OpPoll, little-endian
    EXPECT_EQ(poll.data[9], 0x20);
    EXPECT_TRUE(frames().empty()) << "no destination yet";

    reply(output::artnet::testsupport::outputNode(10));

    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, "2.0.0.10");
    EXPECT_EQ(sent[0].port, 6454);
    Bytes expected(512, 0);
    expected[0] = 10;
    expected[23] = 240;
    EXPECT_EQ(channels(sent[0]), expected);
}

} // namespace
} // namespace quendal::output::panel
