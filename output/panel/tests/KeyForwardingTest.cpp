#include "PanelRig.h"

#include "quendal/testing/NamedCases.h"

namespace quendal::output::panel {
namespace {

using quendal::testing::PrintTo;

enum class Wheel { none, grandMaster, red };

struct KeyCase {
    const char* name;
    KeyReceiver receiver;
    const char* key;
    bool keptFromControl; // what keyDown answers
    Wheel turned;         // the desk used the key
};

class KeyForwardingTest : public PanelTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyForwardingTest, TheControlKeepsItsKeysAndTheDeskGetsTheRest)
{
    const KeyCase& c = GetParam();
    const double grandMasterBefore = desk().GMwheel().position();
    const double redBefore = desk().shaftWheel(1).position();

    EXPECT_EQ(panel().keyDown(c.receiver, c.key, false), c.keptFromControl);

    EXPECT_EQ(desk().GMwheel().position() != grandMasterBefore, c.turned == Wheel::grandMaster);
    EXPECT_EQ(desk().shaftWheel(1).position() != redBefore, c.turned == Wheel::red);
}

constexpr KeyReceiver kList = KeyReceiver::destinationsList;
constexpr KeyReceiver kPort = KeyReceiver::lanBoxPortField;
constexpr KeyReceiver kAddress = KeyReceiver::lanBoxAddressField;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyForwardingTest,
    ::testing::Values(
        // The list keeps up and down; the rest goes to the desk, and reaches the list when unused.
        KeyCase{"ListUpArrow", kList, "\x1E", false, Wheel::none},
        KeyCase{"ListDownArrow", kList, "\x1F", false, Wheel::none},
        KeyCase{"ListLeftArrowTurnsTheGrandMaster", kList, "\x1C", true, Wheel::grandMaster},
        KeyCase{"ListLetterQTurnsTheRedShaft", kList, "q", true, Wheel::red},
        KeyCase{"ListUnusedLetter", kList, "b", false, Wheel::none},
        // The port field keeps digits and editing keys, and takes no other character.
        KeyCase{"PortDigit", kPort, "7", false, Wheel::none},
        KeyCase{"PortLetterQTurnsTheRedShaft", kPort, "q", true, Wheel::red},
        KeyCase{"PortLetterATurnsTheRedShaft", kPort, "a", true, Wheel::red},
        KeyCase{"PortUnusedLetterIsRefused", kPort, "b", true, Wheel::none},
        KeyCase{"PortCapitalIsRefused", kPort, "Q", true, Wheel::none},
        KeyCase{"PortPointIsRefused", kPort, ".", true, Wheel::none},
        KeyCase{"PortBackspace", kPort, "\x08", false, Wheel::none},
        KeyCase{"PortDelete", kPort, "\x7F", false, Wheel::none},
        KeyCase{"PortUpArrow", kPort, "\x1E", false, Wheel::none},
        KeyCase{"PortRightArrowTurnsTheGrandMaster", kPort, "\x1D", true, Wheel::grandMaster},
        KeyCase{"PortKeyWithoutText", kPort, "", false, Wheel::none},
        // The address field keeps point, slash, digits and colon.
        KeyCase{"AddressPoint", kAddress, ".", false, Wheel::none},
        KeyCase{"AddressSlash", kAddress, "/", false, Wheel::none},
        KeyCase{"AddressDigit", kAddress, "0", false, Wheel::none},
        KeyCase{"AddressColon", kAddress, ":", false, Wheel::none},
        KeyCase{"AddressLetterATurnsTheRedShaft", kAddress, "a", true, Wheel::red},
        KeyCase{"AddressUnusedLetterIsRefused", kAddress, "x", true, Wheel::none},
        KeyCase{"AddressSpaceIsRefused", kAddress, " ", true, Wheel::none},
        KeyCase{"AddressNonAsciiIsRefused", kAddress, "\xC3\xA9", true, Wheel::none},
        KeyCase{"AddressBackspace", kAddress, "\x08", false, Wheel::none}));

// The desk reads the Shift key as the key arrives, so the tab must hand it on unchanged.
TEST_F(PanelTest, AKeyPassedOnCarriesTheShiftKeysState)
{
    rig().deskPreferences.values["grand.master.sensitivity"] = 9;
    controls::RotaryControlClass& red = desk().shaftWheel(1);

    double before = red.position();
    panel().keyDown(KeyReceiver::lanBoxPortField, "q", false);
    EXPECT_DOUBLE_EQ(red.position() - before, -9.0);

    before = red.position();
    panel().keyDown(KeyReceiver::lanBoxPortField, "q", true);
    EXPECT_DOUBLE_EQ(red.position() - before, -3.0);
}

} // namespace
} // namespace quendal::output::panel
