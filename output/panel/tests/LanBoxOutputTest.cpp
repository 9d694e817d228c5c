#include "PanelRig.h"

#include "quendal/testing/NamedCases.h"

namespace quendal::output::panel {
namespace {

using desk::OutputStatusType;
using quendal::testing::PrintTo;

// The channel-write message for one level, with the sequence number the socket gave it.
Bytes channelWrite(std::uint16_t sequence, std::uint16_t channel, std::uint8_t level)
{
    return {0xC0, 0xB7,                                                               // header
            static_cast<std::uint8_t>(sequence >> 8), static_cast<std::uint8_t>(sequence), // sequence
            0xCA, 0xFE,                                                               // channel write
            0x00, 0x07,                                                               // length
            static_cast<std::uint8_t>(channel >> 8), static_cast<std::uint8_t>(channel),   // channel
            level,                                                                    // level
            0x00};                                                                    // padding
}

class LanBoxOutputTest : public PanelTest {
protected:
    const std::vector<SentDatagram>& lanBoxSent() { return rig().lanBoxEndpoint.sent(); }
};

TEST_F(LanBoxOutputTest, ALiveLanBoxGetsOneMessagePerLevelAtTheStoredAddressAndPort)
{
    settings.values["lanbox.port"] = "5000";
    settings.values["lanbox.ip.address"] = "192.0.2.7";
    restart();
    pressLanBox();
    ASSERT_EQ(rig().lanBoxEndpoint.localPort(), 5000);

    setLever(5, 200);

    const auto sent = lanBoxSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, "192.0.2.7");
    EXPECT_EQ(sent[0].port, 5000);
    EXPECT_EQ(sent[0].data, channelWrite(1, 5, 200));
}

TEST_F(LanBoxOutputTest, WithoutStoredSettingsTheDefaultsAreUsed)
{
    pressLanBox();
    setLever(1, 1);

    ASSERT_EQ(lanBoxSent().size(), 1u);
    EXPECT_EQ(lanBoxSent()[0].address, "192.168.1.77");
    EXPECT_EQ(lanBoxSent()[0].port, 4777);
}

TEST_F(LanBoxOutputTest, TheLanBoxChannelIsTheDimmerNumberWhateverTheArtNetStartAddress)
{
    panel().artNet().PopupMenuArtNetStartAddress_Change(99);
    pressLanBox();

    setLever(1, 9);

    ASSERT_EQ(lanBoxSent().size(), 1u);
    EXPECT_EQ(lanBoxSent()[0].data, channelWrite(1, 1, 9));
}

TEST_F(LanBoxOutputTest, FieldEditsWhileLiveWaitForTheNextConnect)
{
    pressLanBox();
    panel().lanBox().LanBoxIPaddressEF_TextChange("192.0.2.99");
    panel().lanBox().LanBoxPortEF_TextChange("5001");

    setLever(1, 1);
    EXPECT_EQ(lanBoxSent().back().address, "192.168.1.77");
    EXPECT_EQ(lanBoxSent().back().port, 4777);

    pressLanBox(); // disconnect
    pressLanBox(); // and connect again
    setLever(1, 2);
    EXPECT_EQ(lanBoxSent().back().address, "192.0.2.99");
    EXPECT_EQ(lanBoxSent().back().port, 5001);
}

TEST_F(LanBoxOutputTest, TheFieldsOpenWithTheStoredTextsAndOpeningWritesNothing)
{
    EXPECT_EQ(view().portText, "4777");
    EXPECT_EQ(view().addressText, "192.168.1.77");
    EXPECT_TRUE(settings.values.empty()) << "the texts the panel shows are no edits";

    settings.values["lanbox.port"] = "6000";
    settings.values["lanbox.ip.address"] = "192.0.2.1";
    restart();
    EXPECT_EQ(view().portText, "6000");
    EXPECT_EQ(view().addressText, "192.0.2.1");
}

struct PortTextCase {
    const char* name;
    const char* typed;
    const char* stored;
};

class PortFieldTest : public PanelTest, public ::testing::WithParamInterface<PortTextCase> {};

TEST_P(PortFieldTest, EveryEditStoresTheTextsLeadingNumber)
{
    panel().lanBox().LanBoxPortEF_TextChange(GetParam().typed);

    EXPECT_EQ(settings.values.at("lanbox.port"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Texts, PortFieldTest,
                         ::testing::Values(PortTextCase{"Digits", "4778", "4778"},
                                           PortTextCase{"Cleared", "", "0"},
                                           PortTextCase{"TrailingLetters", "12ab", "12"},
                                           PortTextCase{"Letters", "abc", "0"},
                                           PortTextCase{"FiveNines", "99999", "99999"}));

TEST_F(LanBoxOutputTest, EveryAddressEditIsStoredAsTyped)
{
    panel().lanBox().LanBoxIPaddressEF_TextChange("192.168.1.");
    EXPECT_EQ(settings.values.at("lanbox.ip.address"), "192.168.1.");
    panel().lanBox().LanBoxIPaddressEF_TextChange("192.168.1.8");
    EXPECT_EQ(settings.values.at("lanbox.ip.address"), "192.168.1.8");
}

struct UnusableSettingCase {
    const char* name;
    const char* key;
    const char* stored;
    DialogRequest message;
};

DialogRequest portMessage(const std::string& shown)
{
    return {DialogIcon::none, "Invalid LanBox port: " + shown,
            "The LanBox port must be a whole number from 1 to 65535. Correct it in the port field and connect again.",
            "OK", "", ""};
}

DialogRequest addressMessage(const std::string& quoted)
{
    return {DialogIcon::none, "Invalid LanBox IP address: " + quoted,
            "The LanBox IP address must be four numbers from 0 to 255 separated by points, without leading zeros, "
            "for example 192.168.1.77. Correct it in the address field and connect again.",
            "OK", "", ""};
}

class UnusableLanBoxSettingTest : public PanelTest, public ::testing::WithParamInterface<UnusableSettingCase> {};

// A port or address the socket cannot use is named at connect time; nothing is bound or
// sent, and the stored value stays as the user typed it.
TEST_P(UnusableLanBoxSettingTest, ConnectShowsWhyAndBindsNothing)
{
    const UnusableSettingCase& c = GetParam();
    settings.values[c.key] = c.stored;
    restart();

    pressLanBox();

    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[1], c.message);
    EXPECT_FALSE(rig().lanBox.isConnected());
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().lanBoxButton, (ConnectButtonLook{"Connect", false, false}));
    EXPECT_EQ(settings.values.at(c.key), c.stored);
    setLever(1, 50);
    EXPECT_TRUE(rig().lanBoxEndpoint.sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, UnusableLanBoxSettingTest,
    ::testing::Values(
        UnusableSettingCase{"ClearedPort", "lanbox.port", "0", portMessage("0")},
        UnusableSettingCase{"PortAbove65535", "lanbox.port", "70000", portMessage("70000")},
        UnusableSettingCase{"NegativePort", "lanbox.port", "-5", portMessage("-5")},
        UnusableSettingCase{"ThreeOctets", "lanbox.ip.address", "192.168.1", addressMessage("\"192.168.1\"")},
        UnusableSettingCase{"OctetAbove255", "lanbox.ip.address", "192.168.1.256", addressMessage("\"192.168.1.256\"")},
        UnusableSettingCase{"WithPort", "lanbox.ip.address", "192.168.1.77:4777",
                            addressMessage("\"192.168.1.77:4777\"")},
        UnusableSettingCase{"LeadingZero", "lanbox.ip.address", "192.168.1.077", addressMessage("\"192.168.1.077\"")},
        UnusableSettingCase{"Empty", "lanbox.ip.address", "", addressMessage("\"\"")}));

// The socket raises its error event for a failed bind and also keeps the code: the user
// is told once, and a socket that is not bound is not shown as a live output.
TEST_F(LanBoxOutputTest, AFailedBindIsShownInOneDialogAndLeavesTheOutputDown)
{
    rig().lanBoxEndpoint.failNextBind(10, "The address is in use");

    pressLanBox();

    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[1],
              (DialogRequest{DialogIcon::none, "UDP Socket error: 10", "The address is in use", "OK", "", ""}));
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().lanBoxButton, (ConnectButtonLook{"Connect", false, false}));

    pressLanBox(); // the next try binds
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::lanBox);
    EXPECT_EQ(dialogs().shown.size(), 3u);
}

// With "lanbox.always.connect" the socket is bound when the window opens, but the output
// is not live: levers send nothing until the user has pressed the button and confirmed.
TEST_F(LanBoxOutputTest, AlwaysConnectBindsAtOpeningButSendsNothingUntilConfirmed)
{
    settings.values["lanbox.always.connect"] = "1";
    settings.values["lanbox.port"] = "5000";
    settings.values["lanbox.ip.address"] = "192.0.2.7";
    restart();

    EXPECT_TRUE(rig().lanBox.isConnected());
    EXPECT_EQ(rig().lanBoxEndpoint.localPort(), 5000);
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().lanBoxButton, (ConnectButtonLook{"connect", false, false}));
    setLever(1, 100);
    EXPECT_TRUE(rig().lanBoxEndpoint.sent().empty());

    pressLanBox(DialogAnswer::cancel);
    setLever(1, 101);
    EXPECT_TRUE(rig().lanBoxEndpoint.sent().empty());

    // Were the socket bound again, this bind would fail and say so.
    rig().lanBoxEndpoint.failNextBind(10, "bound twice");
    pressLanBox();
    EXPECT_EQ(dialogs().shown.size(), 2u) << "the two warnings, nothing else";
    setLever(1, 102);
    ASSERT_EQ(rig().lanBoxEndpoint.sent().size(), 1u);
    EXPECT_EQ(rig().lanBoxEndpoint.sent()[0].data, channelWrite(1, 1, 102)); // the first message the socket built
}

struct AlwaysConnectCase {
    const char* name;
    const char* stored; // nullptr: absent
    bool binds;
};

class AlwaysConnectTest : public PanelTest, public ::testing::WithParamInterface<AlwaysConnectCase> {};

TEST_P(AlwaysConnectTest, TheStoredTextDecidesWhetherTheLanBoxIsBoundAtOpening)
{
    if (GetParam().stored != nullptr) {
        settings.values["lanbox.always.connect"] = GetParam().stored;
    }
    restart();

    EXPECT_EQ(rig().lanBox.isConnected(), GetParam().binds);
}

INSTANTIATE_TEST_SUITE_P(StoredTexts, AlwaysConnectTest,
                         ::testing::Values(AlwaysConnectCase{"Absent", nullptr, false},
                                           AlwaysConnectCase{"Zero", "0", false},
                                           AlwaysConnectCase{"One", "1", true},
                                           AlwaysConnectCase{"Yes", "yes", true}));

TEST_F(LanBoxOutputTest, AlwaysConnectWithAnUnusablePortSaysSoAndBindsNothing)
{
    settings.values["lanbox.always.connect"] = "1";
    settings.values["lanbox.port"] = "0";
    restart();

    EXPECT_FALSE(rig().lanBox.isConnected());
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0], portMessage("0"));
}

} // namespace
} // namespace quendal::output::panel
