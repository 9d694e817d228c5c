#include "PanelRig.h"

namespace quendal::output::panel {
namespace {

using desk::OutputStatusType;

class WindowLifecycleTest : public PanelTest {};

TEST_F(WindowLifecycleTest, OpeningWithoutSettingsFillsTheTabAndSendsNothing)
{
    EXPECT_EQ(view().artNetButton, (ConnectButtonLook{"connect", false, false}));
    EXPECT_EQ(view().lanBoxButton, (ConnectButtonLook{"connect", false, false}));
    EXPECT_EQ(view().columns, (std::array<DestinationColumn, kDestinationColumnCount>{{{"IP Address", false},
                                                                                    {"Name", false},
                                                                                    {"O/P", true},
                                                                                    {"Net", true},
                                                                                    {"Subnet", true},
                                                                                    {"Universe", true}}}));
    EXPECT_TRUE(view().rows.empty());
    EXPECT_EQ(rig().artNet.DMXdestinationNet(), 0);
    EXPECT_EQ(rig().artNet.DMXdestinationSubnet(), 0);
    EXPECT_EQ(rig().artNet.DMXdestinationUniverse(), 0);
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_FALSE(rig().artNet.isConnected());
    EXPECT_FALSE(rig().lanBox.isConnected());
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_TRUE(settings.values.empty());
}

// The stored numbers go through the socket's setters after reduction to eight bits, so a
// part out of range for its field is refused and stays 0.
TEST_F(WindowLifecycleTest, OpeningLoadsTheWantedPortAddress)
{
    settings.values["artnet.net"] = "300";     // 300 & 0xFF = 44, a valid Net
    settings.values["artnet.subnet"] = "16";   // above 15: refused
    settings.values["artnet.universe"] = "15"; // the highest Universe
    restart();

    EXPECT_EQ(rig().artNet.DMXdestinationNet(), 44);
    EXPECT_EQ(rig().artNet.DMXdestinationSubnet(), 0);
    EXPECT_EQ(rig().artNet.DMXdestinationUniverse(), 15);
}

TEST_F(WindowLifecycleTest, ClosingStoresTheWantedPortAddressAndTheStartAddress)
{
    pressArtNet();
    NodeReply node = output::artnet::testsupport::outputNode(10, 1, 6);
    node.netSwitch = 2;
    node.swOut[0] = 9;
    reply(node);
    panel().artNet().DMXdestinationsLB_Change(0);
    panel().artNet().PopupMenuArtNetStartAddress_Change(41);

    panel().windowClosing();

    EXPECT_EQ(settings.values.at("artnet.net"), "2");
    EXPECT_EQ(settings.values.at("artnet.subnet"), "6");
    EXPECT_EQ(settings.values.at("artnet.universe"), "9");
    EXPECT_EQ(settings.values.at("artnet.startaddress"), "41");
}

TEST_F(WindowLifecycleTest, ClosingWithLanBoxLiveZeroesAll512ChannelsThenCloses)
{
    pressLanBox();
    setLever(1, 255);
    rig().lanBoxEndpoint.takeSent();

    panel().windowClosing();

    const auto sent = rig().lanBoxEndpoint.sent();
    ASSERT_EQ(sent.size(), 512u);
    EXPECT_EQ(sent.front().data, (Bytes{0xC0, 0xB7, // header
                                        0x00, 0x02, // sequence: the lever took 1
                                        0xCA, 0xFE, // channel write
                                        0x00, 0x07, // length
                                        0x00, 0x01, // channel 1
                                        0x00,       // level 0
                                        0x00}));    // padding
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const std::size_t channel = (std::size_t{sent[i].data[8]} << 8) | sent[i].data[9];
        ASSERT_EQ(channel, i + 1);
        ASSERT_EQ(sent[i].data[10], 0);
    }
    EXPECT_FALSE(rig().lanBox.isConnected());
    EXPECT_EQ(dialogs().shown.size(), 1u) << "only the warning";
}

// An unreachable LanBox: the first write fails, its error is shown once, and the zeroing
// stops there instead of failing 511 more times; the socket is closed all the same.
TEST_F(WindowLifecycleTest, ClosingStopsZeroingAnUnreachableLanBoxAtTheFirstError)
{
    pressLanBox();
    dialogs().shown.clear();
    const std::uint16_t messagesBefore = rig().lanBox.packetsSent();
    rig().lanBoxEndpoint.failSends(113, "No route to host");

    panel().windowClosing();

    EXPECT_EQ(rig().lanBox.packetsSent(), messagesBefore + 1) << "one write, to channel 1";
    EXPECT_EQ(dialogs().shown, (std::vector<DialogRequest>{{DialogIcon::none,
                                                            "Connection error: 113, in 'mainWindow.theSocket.error'",
                                                            "", "OK", "", ""}}));
    EXPECT_FALSE(rig().lanBox.isConnected());
}

// An error earlier in the session, since passed, must not cut the blackout short.
TEST_F(WindowLifecycleTest, AnEarlierLanBoxErrorDoesNotStopTheZeroing)
{
    pressLanBox();
    rig().lanBoxEndpoint.failSends(113, "No route to host");
    setLever(1, 10);
    rig().lanBoxEndpoint.clearSendFailure();
    ASSERT_NE(rig().lanBox.lastErrorCode(), 0);

    panel().windowClosing();

    EXPECT_EQ(rig().lanBoxEndpoint.sent().size(), 512u);
}

TEST_F(WindowLifecycleTest, ClosingWithArtNetLiveSendsOneAllZeroFrameAtOnceAndStaysBound)
{
    pressArtNet();
    reply(output::artnet::testsupport::outputNode(10));
    setLever(1, 255);
    setLever(2, 100);
    settle();
    setLever(3, 50); // a frame goes out now, so the next one would have to wait 25 ms
    forgetSent();

    panel().windowClosing();

    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u) << "sent before the program quits, not left to a timer";
    EXPECT_EQ(channels(sent[0]), Bytes(512, 0));
    EXPECT_TRUE(rig().artNet.isConnected());
    settle();
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(WindowLifecycleTest, ClosingWithNoLiveOutputSendsNothing)
{
    settings.values["lanbox.always.connect"] = "1"; // bound, but not live
    restart();
    setLever(1, 200);

    panel().windowClosing();

    EXPECT_TRUE(rig().lanBoxEndpoint.sent().empty());
    EXPECT_TRUE(rig().artNetEndpoint.sent().empty());
}

} // namespace
} // namespace quendal::output::panel
