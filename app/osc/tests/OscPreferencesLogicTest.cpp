#include "quendal/app/osc/OscPreferencesLogic.h"

#include "quendal/app/PreferencesFolder.h"
#include "quendal/app/cQZpreferencesManager.h"
#include "quendal/app/testing/DeskStateFakes.h"
#include "quendal/testing/FakeNetworkInterfaceSource.h"
#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <memory>

namespace quendal::app::osc {
namespace {

using quendal::testing::FakeNetworkInterfaceSource;

class OscPreferencesLogicTest : public ::testing::Test {
protected:
    OscPreferencesLogicTest()
    {
        interfaces.list = {FakeNetworkInterfaceSource::loopback(),
                           FakeNetworkInterfaceSource::ethernet("eth1", "10.0.0.5", "255.255.0.0")};
    }

    OscPreferencesLogic& logic()
    {
        if (!logic_) {
            logic_ = std::make_unique<OscPreferencesLogic>(preferences, interfaces,
                                                           [this](const OscSettings& s) { applied.push_back(s); });
        }
        return *logic_;
    }

    app::testing::TemporaryFolder folder;
    cQZpreferencesManager preferences{std::string(kApplicationIdentifier), folder.path(), [](const std::string&) {}};
    FakeNetworkInterfaceSource interfaces;
    std::vector<OscSettings> applied;

private:
    std::unique_ptr<OscPreferencesLogic> logic_;
};

TEST_F(OscPreferencesLogicTest, ShowsTheStoredSettingsOrTheDefaults)
{
    EXPECT_EQ(logic().state().allowed, false);
    EXPECT_EQ(logic().state().portText, "8000");
    EXPECT_EQ(logic().state().networkLabels,
              (std::vector<std::string>{"All networks", "lo (127.0.0.1)", "eth1 (10.0.0.5)"}));
    EXPECT_EQ(logic().state().chosenNetwork, 0);
}

TEST_F(OscPreferencesLogicTest, AStoredNetworkThatIsGoneStaysChosenAndSaysSo)
{
    OscSettings{true, 9001, "eth7"}.writeTo(preferences);
    EXPECT_TRUE(logic().state().allowed);
    EXPECT_EQ(logic().state().portText, "9001");
    EXPECT_EQ(logic().state().networkLabels.at(static_cast<std::size_t>(logic().state().chosenNetwork)),
              "eth7 (not connected)");
}

TEST_F(OscPreferencesLogicTest, EachChangeIsStoredAndAppliedAtOnce)
{
    logic().allowToggled(true);
    logic().networkChosen(2);
    logic().portEdited("9000");

    EXPECT_EQ(applied, (std::vector<OscSettings>{{true, 8000, "all"}, {true, 8000, "eth1"}, {true, 9000, "eth1"}}));
    EXPECT_EQ(OscSettings::readFrom(preferences), (OscSettings{true, 9000, "eth1"}));
    EXPECT_EQ(preferences.integerValue("osc.enabled"), 1);
}

struct BadPort {
    const char* name;
    const char* text;
};

class OscPreferencesBadPort : public OscPreferencesLogicTest, public ::testing::WithParamInterface<BadPort> {};

TEST_P(OscPreferencesBadPort, IsNeitherStoredNorAppliedAndTheStatusSaysWhy)
{
    logic().showStatus("Listening on UDP port 8000");
    logic().portEdited(GetParam().text);

    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(preferences.hasKey("osc.port"));
    EXPECT_EQ(logic().state().portText, GetParam().text);
    EXPECT_EQ(logic().state().status, "The port must be a number from 1 to 65535");

    // The service's news waits until the field holds a port again.
    logic().showStatus("Off");
    EXPECT_EQ(logic().state().status, "The port must be a number from 1 to 65535");
    logic().portEdited("8001");
    EXPECT_EQ(logic().state().status, "Off");
}

INSTANTIATE_TEST_SUITE_P(Table, OscPreferencesBadPort,
                         ::testing::Values(BadPort{"Zero", "0"}, BadPort{"PastTheLast", "65536"},
                                           BadPort{"Letters", "80a"}, BadPort{"Empty", ""},
                                           BadPort{"Negative", "-1"}),
                         quendal::testing::caseName);

TEST(OscDroppedText, NamesTheCountsThatAreNotZero)
{
    OscDrops drops;
    EXPECT_EQ(droppedMessagesText(drops), "No OSC messages dropped");
    drops.byReason[static_cast<std::size_t>(DropReason::unknownAddress)] = 3;
    drops.byReason[static_cast<std::size_t>(DropReason::rateLimited)] = 1200;
    EXPECT_EQ(droppedMessagesText(drops), "OSC messages dropped: 1203 (3 unknown address, 1200 over 1,000 a second)");
    drops.byReason[static_cast<std::size_t>(DropReason::tooCostly)] = 1;
    drops.byReason[static_cast<std::size_t>(DropReason::notSubscribed)] = 2;
    drops.byReason[static_cast<std::size_t>(DropReason::replyLimited)] = 4;
    EXPECT_EQ(droppedMessagesText(drops), "OSC messages dropped: 1210 (3 unknown address, 1200 over 1,000 a second, "
                                          "1 too costly, 2 not subscribed, 4 over the reply limit)");
}

} // namespace
} // namespace quendal::app::osc
