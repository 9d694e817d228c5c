#include "quendal/app/remote/RemoteAccess.h"
#include "quendal/app/remote/RemotePlayPanel.h"
#include "quendal/output/panel/testing/InMemoryPanelSettings.h"
#include "quendal/testing/FakeNetworkInterfaceSource.h"
#include "quendal/testing/NamedCases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::app::remote {
namespace {

using quendal::testing::FakeNetworkInterfaceSource;
using quendal::testing::PrintTo;
using ::testing::ElementsAre;

// Records what the panel asked of the server; a port may be marked as taken.
struct RecordingService final : RemotePlayService {
    std::vector<std::string> calls;
    std::uint16_t takenPort = 0;
    std::string code;
    std::vector<std::string> reasons;
    std::function<void()> guessing;

    std::string startListening(const std::string& address, std::uint16_t port) override
    {
        calls.push_back("start " + address + ":" + std::to_string(port));
        return port == takenPort ? "Port " + std::to_string(port) + " is in use by another program; choose another port."
                                 : std::string();
    }
    void stopListening(const std::string& reason) override
    {
        calls.push_back("stop");
        reasons.push_back(reason);
    }
    void useAccessCode(const std::string& c) override { code = c; }
    void watchGuessing(std::function<void()> seen) override { guessing = std::move(seen); }
};

class RemotePanel : public ::testing::Test {
protected:
    RemotePanel()
    {
        interfaces.list = {FakeNetworkInterfaceSource::loopback(),
                           FakeNetworkInterfaceSource::ethernet("eth0", "192.168.1.20", "255.255.255.0"),
                           FakeNetworkInterfaceSource::ethernet("wlan0", "10.0.0.7", "255.0.0.0")};
    }

    std::vector<std::string> startsAndStops() const { return service.calls; }

    output::panel::testing::InMemoryPanelSettings settings;
    FakeNetworkInterfaceSource interfaces;
    RecordingService service;
    RemotePlayPanel panel{settings, interfaces, service};
};

TEST_F(RemotePanel, StartsOffWithAStoredCodeAndEveryNetworkButLoopbackOnOffer)
{
    panel.open();

    EXPECT_FALSE(panel.enabled());
    EXPECT_EQ(panel.status(), "Remote play is off.");
    EXPECT_TRUE(panel.pageAddress().empty());
    EXPECT_TRUE(isAccessCode(panel.code()));
    EXPECT_EQ(settings.values.at(kRemoteCodeKey), panel.code());
    EXPECT_EQ(service.code, panel.code());
    EXPECT_EQ(panel.port(), 9380);
    EXPECT_EQ(panel.networkRow(), 0u);
    EXPECT_EQ(panel.networkRows(), (std::vector<RemoteNetworkRow>{{"All networks", "all", "192.168.1.20"},
                                                                   {"eth0 (192.168.1.20)", "eth0", "192.168.1.20"},
                                                                   {"wlan0 (10.0.0.7)", "wlan0", "10.0.0.7"}}));
    EXPECT_THAT(service.calls, ElementsAre("stop"));
}

TEST_F(RemotePanel, APreparedFileSwitchesItOnWhereItSays)
{
    settings.values = {{kRemoteEnabledKey, "1"}, {kRemoteNetworkKey, "wlan0"}, {kRemotePortKey, "9400"},
                       {kRemoteCodeKey, "004217"}};
    panel.open();

    EXPECT_TRUE(panel.enabled());
    EXPECT_EQ(panel.code(), "004217");
    EXPECT_EQ(panel.networkRow(), 2u);
    EXPECT_THAT(service.calls, ElementsAre("stop", "start 10.0.0.7:9400"));
    EXPECT_EQ(panel.pageAddress(), "http://10.0.0.7:9400/");
    EXPECT_EQ(panel.status(), "On a phone on the same network, open\nhttp://10.0.0.7:9400/");
}

TEST_F(RemotePanel, EachChangeIsStoredAndAppliedAtOnce)
{
    panel.open();
    int told = 0;
    panel.changed = [&] { ++told; };

    panel.setEnabled(true);
    EXPECT_EQ(settings.values.at(kRemoteEnabledKey), "1");
    panel.chooseNetwork(1);
    EXPECT_EQ(settings.values.at(kRemoteNetworkKey), "eth0");
    ASSERT_TRUE(panel.setPort("9500"));
    EXPECT_EQ(settings.values.at(kRemotePortKey), "9500");
    const std::string oldCode = panel.code();
    panel.makeNewCode();
    panel.setEnabled(false);

    EXPECT_THAT(service.calls, ElementsAre("stop", "stop", "start 0.0.0.0:9380", "stop", "start 192.168.1.20:9380",
                                           "stop", "start 192.168.1.20:9500", "stop"));
    EXPECT_NE(panel.code(), oldCode);
    EXPECT_EQ(settings.values.at(kRemoteCodeKey), panel.code());
    EXPECT_EQ(service.code, panel.code());
    EXPECT_EQ(settings.values.at(kRemoteEnabledKey), "0");
    EXPECT_EQ(told, 5);
    // Open pages hear why: moved while it stays on, switched off at the end.
    EXPECT_EQ(service.reasons.at(2), "Remote play moved to another network or port");
    EXPECT_EQ(service.reasons.back(), "Remote play was switched off");
}

struct PortCase {
    std::string name;
    std::string text;
};

class RefusesPort : public RemotePanel, public ::testing::WithParamInterface<PortCase> {};

TEST_P(RefusesPort, AndKeepsTheOldOne)
{
    panel.open();
    panel.setEnabled(true);
    service.calls.clear();

    EXPECT_FALSE(panel.setPort(GetParam().text));

    EXPECT_EQ(panel.port(), 9380);
    EXPECT_EQ(panel.status(), "The port is a number from 1024 to 65535.");
    EXPECT_TRUE(service.calls.empty());
    EXPECT_EQ(settings.values.count(kRemotePortKey), 0u);
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusesPort,
                         ::testing::Values(PortCase{"Empty", ""}, PortCase{"Word", "http"}, PortCase{"Privileged", "80"},
                                           PortCase{"TooLarge", "65536"}, PortCase{"Trailing", "9380x"},
                                           PortCase{"Negative", "-9380"}),
                         quendal::testing::caseName);

TEST_F(RemotePanel, ATakenPortIsSaidAndTheUserPicksAnother)
{
    service.takenPort = 9380;
    settings.values = {{kRemoteEnabledKey, "1"}};
    panel.open();
    EXPECT_EQ(panel.status(), "Port 9380 is in use by another program; choose another port.");
    EXPECT_TRUE(panel.pageAddress().empty());

    ASSERT_TRUE(panel.setPort("9381"));
    EXPECT_EQ(panel.pageAddress(), "http://192.168.1.20:9381/");
}

TEST_F(RemotePanel, AChosenNetworkThatIsGoneIsNotSwappedForAllNetworks)
{
    settings.values = {{kRemoteEnabledKey, "1"}, {kRemoteNetworkKey, "usb0"}};
    panel.open();

    EXPECT_THAT(service.calls, ElementsAre("stop"));
    EXPECT_EQ(panel.status(), "The network usb0 is not there now; choose another.");

    interfaces.list.push_back(FakeNetworkInterfaceSource::ethernet("usb0", "172.16.0.2", "255.255.0.0"));
    panel.refreshNetworks();
    EXPECT_EQ(panel.networkRow(), 3u);
}

TEST_F(RemotePanel, GuessingIsSaidInPlaceOfHowToOpenThePageUntilRemotePlayMoves)
{
    panel.open();
    ASSERT_TRUE(service.guessing);
    int told = 0;
    panel.changed = [&] { ++told; };
    service.guessing(); // not listening: nothing to say
    EXPECT_EQ(panel.status(), "Remote play is off.");
    EXPECT_EQ(told, 0);

    panel.setEnabled(true);
    service.guessing();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(panel.status(), "Many wrong codes: sign-in was paused.\nhttp://192.168.1.20:9380/");
    EXPECT_EQ(panel.pageAddress(), "http://192.168.1.20:9380/");
    // A new code does not make the guessing unseen.
    panel.makeNewCode();
    EXPECT_EQ(panel.status(), "Many wrong codes: sign-in was paused.\nhttp://192.168.1.20:9380/");

    ASSERT_TRUE(panel.setPort("9400"));
    EXPECT_EQ(panel.status(), "On a phone on the same network, open\nhttp://192.168.1.20:9400/");
}

TEST_F(RemotePanel, GuessingWithNoNetworkToShowIsSaidAlone)
{
    interfaces.list = {FakeNetworkInterfaceSource::loopback()};
    settings.values = {{kRemoteEnabledKey, "1"}};
    panel.open();
    ASSERT_EQ(panel.status(), "No network is connected: a phone cannot reach this computer.");
    service.guessing();
    EXPECT_EQ(panel.status(), "Many wrong codes: sign-in was paused.");
}

TEST(RemotePanelLifetime, AGonePanelIsNoLongerCalledWhenGuessingIsSeen)
{
    output::panel::testing::InMemoryPanelSettings settings;
    FakeNetworkInterfaceSource interfaces;
    RecordingService service;
    {
        RemotePlayPanel panel(settings, interfaces, service);
        EXPECT_TRUE(service.guessing);
    }
    EXPECT_FALSE(service.guessing);
}

TEST(RemotePanelOverride, ListensWhereTheTestSaysWhateverTheNetwork)
{
    output::panel::testing::InMemoryPanelSettings settings;
    settings.values = {{kRemoteEnabledKey, "1"}, {kRemotePortKey, "9400"}};
    FakeNetworkInterfaceSource interfaces;
    RecordingService service;
    RemotePlayPanel panel(settings, interfaces, service, "127.0.0.1");
    panel.open();

    EXPECT_THAT(service.calls, ElementsAre("stop", "start 127.0.0.1:9400"));
    EXPECT_EQ(panel.pageAddress(), "http://127.0.0.1:9400/");
}

} // namespace
} // namespace quendal::app::remote
