#include "quendal/ui/tabs/OscPreferencesRow.h"

#include "quendal/app/PreferencesFolder.h"
#include "quendal/app/cQZpreferencesManager.h"
#include "quendal/app/osc/OscPreferencesLogic.h"
#include "quendal/app/testing/DeskStateFakes.h"
#include "quendal/testing/FakeNetworkInterfaceSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

using app::osc::OscSettings;
using quendal::testing::FakeNetworkInterfaceSource;

FakeNetworkInterfaceSource oneEthernet()
{
    FakeNetworkInterfaceSource source;
    source.list = {FakeNetworkInterfaceSource::ethernet("eth1", "10.0.0.5", "255.255.0.0")};
    return source;
}

// The row bound to its logic as the application binds it, on a preferences file of its own.
class OscPreferencesRowTest : public ::testing::Test {
protected:
    OscPreferencesRowTest()
    {
        logic.changed = [this] { row.show(logic.state()); };
        row.allowToggled = [this](bool on) { logic.allowToggled(on); };
        row.portEdited = [this](const std::string& text) { logic.portEdited(text); };
        row.networkChosen = [this](int index) { logic.networkChosen(index); };
        row.show(logic.state());
        row.resize(368, 80);
        row.QWidget::show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&row));
    }

    void typePort(const char* text)
    {
        row.OscPortEF().setFocus();
        row.OscPortEF().selectAll();
        QTest::keyClicks(&row.OscPortEF(), QString::fromLatin1(text));
        QTest::keyClick(&row.OscPortEF(), Qt::Key_Return);
    }

    app::testing::TemporaryFolder folder;
    cQZpreferencesManager preferences{std::string(kApplicationIdentifier), folder.path(), [](const std::string&) {}};
    FakeNetworkInterfaceSource interfaces = oneEthernet();
    std::vector<OscSettings> applied;
    app::osc::OscPreferencesLogic logic{preferences, interfaces,
                                        [this](const OscSettings& s) { applied.push_back(s); }};
    OscPreferencesRow row;
};

TEST_F(OscPreferencesRowTest, ClicksAndTypingReachTheSettings)
{
    EXPECT_FALSE(row.CheckBoxAllowOsc().isChecked());
    EXPECT_EQ(row.OscPortEF().text(), QStringLiteral("8000"));
    EXPECT_EQ(row.PopupMenuOscNetwork().currentText(), QStringLiteral("All networks"));

    QTest::mouseClick(&row.CheckBoxAllowOsc(), Qt::LeftButton, {}, QPoint(4, row.CheckBoxAllowOsc().height() / 2));
    typePort("9001");

    EXPECT_EQ(applied, (std::vector<OscSettings>{{true, 8000, "all"}, {true, 9001, "all"}}));
    EXPECT_EQ(OscSettings::readFrom(preferences), (OscSettings{true, 9001, "all"}));
}

TEST_F(OscPreferencesRowTest, AFieldWithoutAPortSaysSoAndChangesNothing)
{
    typePort("99999");
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(row.LabelOscStatus().text(), QStringLiteral("The port must be a number from 1 to 65535"));
    EXPECT_EQ(row.OscPortEF().text(), QStringLiteral("99999"));
}

TEST_F(OscPreferencesRowTest, ShowingTheStateCallsNothingBack)
{
    app::osc::OscRowState state = logic.state();
    state.allowed = true;
    state.portText = "7000";
    state.chosenNetwork = 1;
    state.status = "Listening on UDP port 7000";
    row.show(state);

    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(row.CheckBoxAllowOsc().isChecked());
    EXPECT_EQ(row.PopupMenuOscNetwork().currentText(), QStringLiteral("eth1 (10.0.0.5)"));
    EXPECT_EQ(row.LabelOscStatus().text(), QStringLiteral("Listening on UDP port 7000"));
}

} // namespace
} // namespace quendal::ui
