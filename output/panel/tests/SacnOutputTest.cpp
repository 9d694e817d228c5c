#include "PanelRig.h"

#include "quendal/output/sacn/SacnCodec.h"
#include "quendal/testing/NamedCases.h"

#include <optional>

namespace quendal::output::panel {
namespace {

using desk::OutputStatusType;
using quendal::testing::FakeNetworkInterfaceSource;
using quendal::testing::PrintTo;

const DialogRequest kSacnWarning{DialogIcon::none,
                                 "Check your network settings",
                                 "sACN should only be used on a dedicated lighting network. Do not continue if you "
                                 "are connected to a general network or the internet.",
                                 "Connect",
                                 "",
                                 "Cancel"};

struct SentFrame {
    std::string address;
    std::uint16_t port;
    sacn::DataPacket packet;
};

// The machine has eth1 on 10.77.0.0/16, chosen in the Network pop-up, so multicast has an
// interface unless a test chooses the primary network again.
class SacnOutputTest : public PanelTest {
protected:
    SacnOutputTest()
    {
        networks.list = {FakeNetworkInterfaceSource::loopback(),
                         FakeNetworkInterfaceSource::ethernet("eth1", "10.77.0.1", "255.255.0.0")};
        restart();
        panel().artNet().PopupMenuArtNetNetwork_Change(1);
    }

    void pressSacn(DialogAnswer answer = DialogAnswer::action)
    {
        dialogs().willAnswer(answer);
        panel().sacn().BevelButtonConnectSacn_Action();
    }

    // The user types into the sACN fields, as the view reports it.
    void type(const std::string& universe, const std::string& priority, bool unicast, const std::string& address)
    {
        view().showSacnUniverseText(universe);
        view().showSacnPriorityText(priority);
        panel().sacn().PopupMenuSacnMode_Change(unicast ? 1 : 0);
        view().showSacnUnicastAddressText(address);
    }

    // Every sACN data packet sent, decoded; discovery packets are left out.
    std::vector<SentFrame> sacnFrames() const
    {
        std::vector<SentFrame> result;
        for (const SentDatagram& d : rigConst().sacnEndpoint.sent()) {
            const auto decoded = sacn::decodeDataPacket(d.data);
            if (decoded.packet) {
                result.push_back({d.address, d.port, *decoded.packet});
            }
        }
        return result;
    }

    const PanelRig& rigConst() const { return const_cast<SacnOutputTest*>(this)->rig(); }
};

// ---- The fields: what connects and what is refused, naming the field.

struct ChoiceCase {
    const char* name;
    const char* universe;
    const char* priority;
    bool unicast;
    const char* address;
    bool primaryNetwork; // the Network pop-up left on the Art-Net primary network
    // The message after the warning; empty when the output goes live.
    const char* message;
    // For a live output: where the frames go, and what they carry.
    const char* destination;
    std::uint16_t expectedUniverse;
    std::uint8_t expectedPriority;
};

class SacnChoiceTest : public SacnOutputTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SacnChoiceTest, ConnectGoesLiveWithUsableFieldsAndNamesTheFieldThatIsNot)
{
    const ChoiceCase& c = GetParam();
    if (c.primaryNetwork) {
        panel().artNet().PopupMenuArtNetNetwork_Change(0);
    }
    type(c.universe, c.priority, c.unicast, c.address);
    pressSacn();

    ASSERT_FALSE(dialogs().shown.empty());
    EXPECT_EQ(dialogs().shown[0], kSacnWarning);
    if (std::string(c.message).empty()) {
        EXPECT_EQ(dialogs().shown.size(), 1U);
        EXPECT_EQ(panel().outputStatus(), OutputStatusType::sacn);
        EXPECT_EQ(view().sacnButton, (ConnectButtonLook{"Disconnect", true, true}));
        const std::vector<SentFrame> frames = sacnFrames();
        ASSERT_EQ(frames.size(), 1U) << "the whole universe goes out at once";
        EXPECT_EQ(frames[0].address, c.destination);
        EXPECT_EQ(frames[0].port, 5568);
        EXPECT_EQ(frames[0].packet.universe, c.expectedUniverse);
        EXPECT_EQ(frames[0].packet.priority, c.expectedPriority);
        EXPECT_EQ(rig().sacnEndpoint.multicastInterface(), c.unicast ? "" : "10.77.0.1")
            << "multicast leaves by the chosen interface, never the default route";
        return;
    }
    ASSERT_EQ(dialogs().shown.size(), 2U);
    EXPECT_EQ(dialogs().shown[1].message, c.message);
    EXPECT_FALSE(dialogs().shown[1].explanation.empty());
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().sacnButton, (ConnectButtonLook{"Connect", false, false}));
    EXPECT_FALSE(rig().sacn.isConnected());
    EXPECT_FALSE(rig().sacnEndpoint.isBound()) << "nothing connects";
    EXPECT_TRUE(rig().sacnEndpoint.sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SacnChoiceTest,
    ::testing::Values(
        ChoiceCase{"DefaultsMulticastUniverseOne", "1", "100", false, "", false, "", "239.255.0.1", 1, 100},
        ChoiceCase{"HighestUniverseAndPriority", "63999", "200", false, "", false, "", "239.255.249.255", 63999, 200},
        ChoiceCase{"PriorityZero", "258", "0", false, "", false, "", "239.255.1.2", 258, 0},
        ChoiceCase{"UnicastToOneHost", "7", "100", true, "10.77.0.20", false, "", "10.77.0.20", 7, 100},
        ChoiceCase{"UnicastNeedsNoInterface", "7", "100", true, "10.77.0.20", true, "", "10.77.0.20", 7, 100},
        ChoiceCase{"UniverseZero", "0", "100", false, "", false, "Invalid sACN universe: \"0\"", "", 0, 0},
        ChoiceCase{"UniverseAboveRange", "64000", "100", false, "", false, "Invalid sACN universe: \"64000\"", "",
                   0, 0},
        ChoiceCase{"UniverseEmpty", "", "100", false, "", false, "Invalid sACN universe: \"\"", "", 0, 0},
        ChoiceCase{"UniverseHuge", "99999999999", "100", false, "", false,
                   "Invalid sACN universe: \"99999999999\"", "", 0, 0},
        ChoiceCase{"PriorityAboveRange", "1", "201", false, "", false, "Invalid sACN priority: \"201\"", "", 0, 0},
        ChoiceCase{"PriorityEmpty", "1", "", false, "", false, "Invalid sACN priority: \"\"", "", 0, 0},
        ChoiceCase{"UnicastAddressOutOfRange", "1", "100", true, "10.77.0.256", false,
                   "Invalid sACN unicast address: \"10.77.0.256\"", "", 0, 0},
        ChoiceCase{"UnicastAddressEmpty", "1", "100", true, "", false, "Invalid sACN unicast address: \"\"", "", 0,
                   0},
        ChoiceCase{"UnicastToAGroup", "1", "100", true, "239.255.0.1", false,
                   "Invalid sACN unicast address: \"239.255.0.1\"", "", 0, 0},
        ChoiceCase{"UnicastToTheNetworksBroadcast", "1", "100", true, "10.77.255.255", false,
                   "Invalid sACN unicast address: \"10.77.255.255\"", "", 0, 0},
        ChoiceCase{"MulticastOnThePrimaryNetworkHasNoInterface", "1", "100", false, "", true,
                   "sACN multicast needs a network interface", "", 0, 0}),
    quendal::testing::caseName);

TEST_F(SacnOutputTest, CancellingTheWarningChecksNothingAndConnectsNothing)
{
    type("0", "100", false, "");
    pressSacn(DialogAnswer::cancel);
    EXPECT_EQ(dialogs().shown, std::vector<DialogRequest>{kSacnWarning});
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_FALSE(rig().sacnEndpoint.isBound());
}

// ---- Stored choices

TEST_F(SacnOutputTest, ChoicesAreStoredAsTypedAndComeBackAfterARestart)
{
    EXPECT_EQ(view().sacnUniverseText, "1");
    EXPECT_EQ(view().sacnPriorityText, "100");
    EXPECT_FALSE(view().sacnUnicast);
    EXPECT_EQ(view().selectedSacnStartAddressRow, 0);
    EXPECT_EQ(view().sacnStartAddressRows.size(), 489U);

    type("12", "150", true, "10.77.0.9");
    panel().sacn().PopupMenuSacnStartAddress_Change(99);
    EXPECT_EQ(settings.values.at("sacn.universe"), "12");
    EXPECT_EQ(settings.values.at("sacn.priority"), "150");
    EXPECT_EQ(settings.values.at("sacn.unicast"), "1");
    EXPECT_EQ(settings.values.at("sacn.unicast.address"), "10.77.0.9");
    EXPECT_EQ(settings.values.at("sacn.start.address"), "100");

    restart();
    EXPECT_EQ(view().sacnUniverseText, "12");
    EXPECT_EQ(view().sacnPriorityText, "150");
    EXPECT_TRUE(view().sacnUnicast);
    EXPECT_EQ(view().sacnUnicastAddressText, "10.77.0.9");
    EXPECT_EQ(view().selectedSacnStartAddressRow, 99);

    setLever(1, 201);
    pressSacn();
    const std::vector<SentFrame> frames = sacnFrames();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].address, "10.77.0.9");
    EXPECT_EQ(frames[0].packet.universe, 12);
    EXPECT_EQ(frames[0].packet.priority, 150);
    EXPECT_EQ(frames[0].packet.levels[99], 201) << "dimmer 1 at start address 100";
    EXPECT_EQ(frames[0].packet.levels[0], 0);
}

TEST_F(SacnOutputTest, AStoredStartAddressWithoutARowReadsAsOne)
{
    for (const char* stored : {"0", "490", "12x", "-5"}) {
        settings.values["sacn.start.address"] = stored;
        restart();
        EXPECT_EQ(view().selectedSacnStartAddressRow, 0) << stored;
        EXPECT_EQ(panel().sacn().sacnStartAddressZeroBased(), 0) << stored;
    }
}

TEST_F(SacnOutputTest, TheStartAddressAppliesAtOnceWhileLive)
{
    setLever(2, 90);
    pressSacn();
    rig().sacnEndpoint.takeSent();
    panel().sacn().PopupMenuSacnStartAddress_Change(9);
    settle();
    const std::vector<SentFrame> frames = sacnFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().packet.levels[10], 90) << "dimmer 2 at start address 10";
    EXPECT_EQ(frames.back().packet.levels[1], 0) << "its old slot is cleared";
}

TEST_F(SacnOutputTest, LeversReachTheLiveUniverse)
{
    pressSacn();
    rig().sacnEndpoint.takeSent();
    setLever(24, 255);
    settle();
    const std::vector<SentFrame> frames = sacnFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().packet.levels[23], 255);
    EXPECT_TRUE(PanelTest::frames().empty()) << "only the live output sends levels";
    EXPECT_TRUE(rig().lanBoxEndpoint.sent().empty());
}

// ---- The CID

TEST_F(SacnOutputTest, TheCidIsMadeAtTheFirstConnectAndKept)
{
    EXPECT_FALSE(settings.hasText("sacn.cid")) << "opening writes nothing";
    pressSacn();
    ASSERT_TRUE(settings.hasText("sacn.cid"));
    const std::string made = settings.values.at("sacn.cid");
    const std::optional<sacn::Cid> cid = sacn::parseCid(made);
    ASSERT_TRUE(cid.has_value()) << made;
    EXPECT_EQ((*cid)[6] >> 4, 4) << "a random (version 4) UUID";
    EXPECT_EQ(sacnFrames().at(0).packet.cid, *cid);
    EXPECT_TRUE(rig().log.lines.empty()) << "a first CID is no change to report";

    restart();
    pressSacn();
    EXPECT_EQ(settings.values.at("sacn.cid"), made);
    EXPECT_EQ(sacnFrames().at(0).packet.cid, *cid) << "the same source after a restart";
}

TEST_F(SacnOutputTest, AStoredCidThatIsNoUuidIsReplacedAndTheChangeLogged)
{
    settings.values["sacn.cid"] = "not-a-uuid";
    restart();
    pressSacn();
    const std::string made = settings.values.at("sacn.cid");
    ASSERT_TRUE(sacn::parseCid(made).has_value());
    EXPECT_EQ(rig().log.lines,
              std::vector<std::string>{"sACN CID setting \"not-a-uuid\" is not a UUID; replaced with " + made});

    const std::string kept = "0f1e2d3c-4b5a-4978-8a9b-0c1d2e3f4a5b";
    settings.values["sacn.cid"] = kept;
    restart();
    pressSacn();
    EXPECT_EQ(settings.values.at("sacn.cid"), kept);
    EXPECT_TRUE(rig().log.lines.empty());
}

// ---- One output live at a time

struct SwitchCase {
    const char* name;
    OutputStatusType from;
    OutputStatusType pressed;
    OutputStatusType expectedStatus;
};

class SacnSwitchTest : public SacnOutputTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    void press(OutputStatusType which)
    {
        if (which == OutputStatusType::artNet) {
            pressArtNet();
        } else if (which == OutputStatusType::lanBox) {
            pressLanBox();
        } else {
            pressSacn();
        }
    }
};

TEST_P(SacnSwitchTest, OnlyOneOutputIsLive)
{
    const SwitchCase& c = GetParam();
    settings.values["lanbox.ip.address"] = "10.77.0.30";
    restart();
    panel().artNet().PopupMenuArtNetNetwork_Change(1);
    press(c.from);
    ASSERT_EQ(panel().outputStatus(), c.from);
    rig().sacnEndpoint.takeSent();

    press(c.pressed);

    EXPECT_EQ(panel().outputStatus(), c.expectedStatus);
    EXPECT_EQ(rig().artNet.isConnected(), c.expectedStatus == OutputStatusType::artNet);
    EXPECT_EQ(rig().lanBox.isConnected(), c.expectedStatus == OutputStatusType::lanBox);
    EXPECT_EQ(rig().sacn.isConnected(), c.expectedStatus == OutputStatusType::sacn);
    const ConnectButtonLook live{"Disconnect", true, true};
    for (const OutputButton button : {OutputButton::artNet, OutputButton::lanBox, OutputButton::sacn}) {
        const bool isLive = static_cast<int>(button) + 1 == static_cast<int>(c.expectedStatus);
        EXPECT_EQ(view().button(button) == live, isLive) << static_cast<int>(button);
    }
    if (c.from == OutputStatusType::sacn) {
        // Taken down: all zeros, then three terminated packets.
        const std::vector<SentFrame> frames = sacnFrames();
        ASSERT_EQ(frames.size(), 4U);
        EXPECT_EQ(frames[0].packet.options, 0);
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].packet.options, sacn::kOptionStreamTerminated);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, SacnSwitchTest,
    ::testing::Values(
        SwitchCase{"ArtNetThenSacn", OutputStatusType::artNet, OutputStatusType::sacn, OutputStatusType::sacn},
        SwitchCase{"LanBoxThenSacn", OutputStatusType::lanBox, OutputStatusType::sacn, OutputStatusType::sacn},
        SwitchCase{"SacnThenArtNet", OutputStatusType::sacn, OutputStatusType::artNet, OutputStatusType::artNet},
        SwitchCase{"SacnThenLanBox", OutputStatusType::sacn, OutputStatusType::lanBox, OutputStatusType::lanBox},
        SwitchCase{"SacnAgainDisconnectsWithoutAsking", OutputStatusType::sacn, OutputStatusType::sacn,
                   OutputStatusType::notConnected}),
    quendal::testing::caseName);

// ---- Closing and errors

TEST_F(SacnOutputTest, ClosingTheWindowWhileLiveSendsZerosThenThreeTerminatedPackets)
{
    setLever(1, 255);
    pressSacn();
    rig().sacnEndpoint.takeSent();
    panel().windowClosing();
    const std::vector<SentFrame> frames = sacnFrames();
    ASSERT_EQ(frames.size(), 4U) << "written before closing returns, with no timer left to run";
    EXPECT_EQ(frames[0].packet.levels, std::vector<std::uint8_t>(512, 0));
    EXPECT_EQ(frames[0].packet.options, 0);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].packet.options, sacn::kOptionStreamTerminated);
    }
    EXPECT_FALSE(rig().sacn.isConnected());
}

TEST_F(SacnOutputTest, ASendFailureAnsweredWithDisconnectTakesTheOutputDown)
{
    pressSacn();
    dialogs().willAnswer(DialogAnswer::action);
    rig().sacnEndpoint.failSends(101, "Network is unreachable");
    setLever(3, 40);
    settle();
    ASSERT_EQ(dialogs().shown.size(), 2U);
    EXPECT_EQ(dialogs().shown[1].message, "sACN error: Network is unreachable");
    EXPECT_EQ(dialogs().shown[1].actionCaption, "Disconnect");
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().sacnButton, (ConnectButtonLook{"Connect", false, false}));
    EXPECT_FALSE(rig().sacn.isConnected());
}

} // namespace
} // namespace quendal::output::panel
