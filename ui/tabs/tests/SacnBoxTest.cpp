#include "ConnectTabFixture.h"

#include "quendal/output/sacn/SacnCodec.h"
#include "quendal/ui/widgets/FilledRectangle.h"
#include "quendal/ui/widgets/RefreshingComboBox.h"

#include <QGroupBox>
#include <QLineEdit>

namespace quendal::ui {
namespace {

using quendal::testing::FakeNetworkInterfaceSource;

struct SacnFrame {
    std::string address;
    output::sacn::DataPacket packet;
};

// The sACN box as the user works it: the mouse on its pop-ups and button, keys into its
// fields, the warning answered in a real message box.
class SacnBoxTest : public ConnectTabFixture {
protected:
    SacnBoxTest()
    {
        interfaces.list = {FakeNetworkInterfaceSource::loopback(),
                           FakeNetworkInterfaceSource::ethernet("eth0", "10.77.0.1", "255.255.0.0")};
    }

    QPushButton& sacnButton() const { return tab->BevelButtonConnectSacn(); }

    // Replaces the field's text by typing, as the user would after selecting it all.
    static void retype(QLineEdit& field, const char* text)
    {
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, QString::fromLatin1(text));
    }

    std::vector<SacnFrame> sacnFrames() const
    {
        std::vector<SacnFrame> result;
        for (const SentDatagram& d : sacnEndpoint.sent()) {
            if (auto decoded = output::sacn::decodeDataPacket(d.data); decoded.packet) {
                result.push_back({d.address, *decoded.packet});
            }
        }
        return result;
    }

    void expectLive(bool live)
    {
        EXPECT_EQ(sacnButton().text(), live ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
        EXPECT_EQ(sacnButton().isChecked(), live);
        EXPECT_EQ(tab->RectangleSacnConnectHighlight().isVisible(), live);
    }
};

TEST_F(SacnBoxTest, UnicastWithATypedUniverseGoesLiveAfterTheWarningAndDisconnectsCleanly)
{
    open();
    EXPECT_EQ(tab->GroupBoxSacn().title(), QStringLiteral("sACN (E1.31)"));
    EXPECT_EQ(tab->SacnUniverseEF().text(), QStringLiteral("1"));
    EXPECT_EQ(tab->SacnPriorityEF().text(), QStringLiteral("100"));
    EXPECT_FALSE(tab->SacnUnicastAddressEF().isEnabled()) << "multicast needs no address";
    EXPECT_EQ(sacnButton().text(), QStringLiteral("connect"));

    pick(tab->PopupMenuSacnMode(), 1);
    EXPECT_TRUE(tab->SacnUnicastAddressEF().isEnabled());
    retype(tab->SacnUniverseEF(), "12a");
    EXPECT_EQ(tab->SacnUniverseEF().text(), QStringLiteral("12")) << "the field takes digits only";
    retype(tab->SacnUnicastAddressEF(), "10.77.0.9");
    pick(tab->PopupMenuSacnStartAddress(), 9);
    desk.slider(1).setValue(180);

    press(sacnButton(), {QStringLiteral("Connect")});

    ASSERT_EQ(shown().size(), 1U);
    EXPECT_EQ(shown()[0].message, QStringLiteral("Check your network settings"));
    EXPECT_TRUE(shown()[0].explanation.startsWith(QStringLiteral("sACN should only be used")));
    expectLive(true);
    EXPECT_EQ(settings.values.at("sacn.universe"), "12");
    EXPECT_EQ(settings.values.at("sacn.unicast"), "1");
    EXPECT_EQ(settings.values.at("sacn.unicast.address"), "10.77.0.9");
    EXPECT_EQ(settings.values.at("sacn.start.address"), "10");
    std::vector<SacnFrame> frames = sacnFrames();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].address, "10.77.0.9");
    EXPECT_EQ(frames[0].packet.universe, 12);
    EXPECT_EQ(frames[0].packet.levels[9], 180) << "dimmer 1 at start address 10";
    EXPECT_TRUE(artNetEndpoint.sent().empty()) << "one output live";

    sacnEndpoint.takeSent();
    click(sacnButton());
    expectLive(false);
    frames = sacnFrames();
    ASSERT_EQ(frames.size(), 4U) << "zeros, then three terminated packets";
    EXPECT_EQ(frames[0].packet.levels[9], 0);
    EXPECT_EQ(frames[3].packet.options, output::sacn::kOptionStreamTerminated);
}

TEST_F(SacnBoxTest, MulticastLeavesByTheChosenNetworkAndABadUniverseIsRefusedByName)
{
    open();
    pick(tab->PopupMenuArtNetNetwork(), 1);
    retype(tab->SacnUniverseEF(), "0");
    press(sacnButton(), {QStringLiteral("Connect"), QStringLiteral("OK")});
    ASSERT_EQ(shown().size(), 2U);
    EXPECT_EQ(shown()[1].message, QStringLiteral("Invalid sACN universe: \"0\""));
    expectLive(false);
    EXPECT_FALSE(sacnEndpoint.isBound());

    retype(tab->SacnUniverseEF(), "3");
    press(sacnButton(), {QStringLiteral("Connect")});
    expectLive(true);
    const std::vector<SacnFrame> frames = sacnFrames();
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0].address, "239.255.0.3");
    EXPECT_EQ(sacnEndpoint.multicastInterface(), "10.77.0.1");
}

} // namespace
} // namespace quendal::ui
