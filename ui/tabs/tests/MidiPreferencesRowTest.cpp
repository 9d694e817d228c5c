#include "quendal/ui/tabs/MidiPreferencesRow.h"

#include "quendal/app/PreferencesFolder.h"
#include "quendal/app/cQZpreferencesManager.h"
#include "quendal/testing/TemporaryFolder.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using namespace quendal;
using Names = std::vector<std::string>;

// The row bound to its logic as the program binds it, on a surface source of the test's.
class MidiRowTest : public ::testing::Test {
protected:
    MidiRowTest()
    {
        logic.changed = [this] { row.show(logic.state()); };
        row.show(logic.state());
        row.allowToggled = [this](bool on) { logic.allowToggled(on); };
        row.dialog().inputChosen = [this](int i) { logic.inputChosen(i); };
        row.dialog().profileChosen = [this](int i) { logic.profileChosen(i); };
        row.dialog().portsWanted = [this] { logic.refresh(); };
    }

    quendal::testing::TemporaryFolder folder;
    cQZpreferencesManager preferences{std::string(kApplicationIdentifier), folder.path(), [](const std::string&) {}};
    Names inputs{"surface:faders"};
    std::string status = "Off";
    std::vector<app::midi::MidiSettings> applied;
    app::midi::MidiPreferencesLogic logic{
        preferences,
        app::midi::MidiBoxSource{[this] { return inputs; }, [] { return Names{}; },
                                 [] { return Names{"Generic", "Mackie Control"}; }, [this] { return status; },
                                 [] { return std::string("MIDI messages played: 3; none set aside"); }},
        [this](const app::midi::MidiSettings& s) { applied.push_back(s); }};
    ui::MidiPreferencesRow row;
};

TEST_F(MidiRowTest, TheUsersChoicesAreStoredAndTheStateShownWithoutCallingBack)
{
    EXPECT_FALSE(row.CheckBoxAllowMidi().isChecked());
    row.CheckBoxAllowMidi().click();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied.back().enabled);

    inputs.push_back("nano:out");
    row.BevelButtonMidiSurface().click();
    EXPECT_TRUE(row.dialog().isVisible());
    EXPECT_EQ(row.dialog().PopupMenuMidiInput().count(), 3) << "None and the two ports, read as the window opened";
    emit row.dialog().PopupMenuMidiInput().activated(2);
    emit row.dialog().PopupMenuMidiProfile().activated(1);
    EXPECT_EQ(app::midi::MidiSettings::readFrom(preferences).input, "nano:out");
    EXPECT_EQ(app::midi::MidiSettings::readFrom(preferences).profile, "Mackie Control");

    const std::size_t before = applied.size();
    status = "Playing from nano:out, page 2 of 3, 1 fader to pick up";
    logic.showStatus();
    EXPECT_EQ(applied.size(), before) << "showing a state stores nothing";
    EXPECT_EQ(row.LabelMidiRowStatus().text().toStdString(), status);
    EXPECT_EQ(row.dialog().LabelMidiStatus().text().toStdString(), status);
    EXPECT_EQ(row.dialog().LabelMidiStatus().toolTip().toStdString(), "MIDI messages played: 3; none set aside");
}

TEST(MidiSurfaceLearn, TheButtonStartsOrCancelsAsTheStateSaysAndClosingTheWindowCancels)
{
    ui::MidiSurfaceDialog dialog;
    std::vector<std::string> calls;
    dialog.learnWanted = [&] { calls.push_back("learn"); };
    dialog.learnCancelled = [&] { calls.push_back("cancel"); };
    dialog.QDialog::show();
    QPushButton& learn = dialog.BevelButtonMidiLearn();
    EXPECT_EQ(learn.text().toStdString(), "Learn\u2026");
    EXPECT_FALSE(learn.accessibleName().isEmpty());
    EXPECT_FALSE(dialog.LabelMidiLearnStatus().accessibleName().isEmpty());

    learn.click();
    dialog.showLearning(true, "Click a desk control or choose it under Desk control, then move a surface control");
    EXPECT_EQ(dialog.LabelMidiLearnStatus().text().toStdString(), "Click a desk control or choose it under Desk control, then move a surface control");
    EXPECT_EQ(learn.accessibleName().toStdString(), "Cancel learning");
    learn.click();
    dialog.hide();
    EXPECT_EQ(calls, (std::vector<std::string>{"learn", "cancel", "cancel"}));

    dialog.showLearning(false, "Learned CC 7 on channel 1 for Dimmer 3 lever");
    dialog.QDialog::show();
    dialog.hide();
    EXPECT_EQ(calls.size(), 3u) << "closing with nothing under way cancels nothing";
}

TEST(MidiSurfaceLearn, TheDeskControlPopUpPicksOnlyWhileLearningAndStartsEachLearningAtTheDesk)
{
    using app::midi::Action;
    using app::midi::DeskPick;
    ui::MidiSurfaceDialog dialog;
    std::vector<DeskPick> picks;
    dialog.learnPicked = [&](const DeskPick& pick) { picks.push_back(pick); };
    dialog.QDialog::show();
    QComboBox& controls = dialog.PopupMenuMidiDeskControl();
    EXPECT_EQ(controls.accessibleName().toStdString(), "Desk control to learn");
    ASSERT_EQ(controls.count(), 56) << "the way to the desk, then every control that can be learned";
    EXPECT_EQ(controls.itemText(0).toStdString(), "Click it on the desk");

    EXPECT_FALSE(controls.isEnabled()) << "nothing to pick for before Learn";
    controls.setCurrentIndex(7);
    emit controls.activated(7);
    EXPECT_TRUE(picks.empty());

    dialog.showLearning(true, "Click a desk control or choose it under Desk control, then move a surface control");
    EXPECT_TRUE(controls.isEnabled());
    const struct {
        int entry;
        DeskPick pick;
    } entries[] = {
        {1, {Action::lever, 1}},  {24, {Action::lever, 24}}, {25, {Action::lock, 1}},
        {48, {Action::lock, 24}}, {49, {Action::wheel, 0}},  {55, {Action::wheel, 6}},
    };
    for (const auto& [entry, pick] : entries) {
        controls.setCurrentIndex(entry);
        emit controls.activated(entry);
        ASSERT_FALSE(picks.empty()) << "entry " << entry;
        EXPECT_EQ(picks.back(), pick) << controls.itemText(entry).toStdString();
    }
    const std::size_t chosen = picks.size();
    controls.setCurrentIndex(0);
    emit controls.activated(0);
    EXPECT_EQ(picks.size(), chosen) << "the first entry only points at the desk";

    // From the keyboard alone: stepping or typing on the closed pop-up opens its list and picks
    // nothing on the way, or a surface control moved first would go to the first entry passed.
    controls.setFocus();
    for (const auto key : {Qt::Key_Down, Qt::Key_End, Qt::Key_G}) {
        QTest::keyClick(&controls, key);
        EXPECT_TRUE(controls.view()->isVisible()) << "key " << key;
        EXPECT_EQ(picks.size(), chosen) << "key " << key;
        controls.hidePopup();
    }
    controls.setCurrentIndex(0);
    QTest::keyClick(&controls, Qt::Key_Down);
    QTest::keyClick(controls.view(), Qt::Key_Down);
    QTest::keyClick(controls.view(), Qt::Key_Down);
    EXPECT_EQ(picks.size(), chosen) << "moving in the open list picks nothing";
    QTest::keyClick(controls.view(), Qt::Key_Return);
    ASSERT_EQ(picks.size(), chosen + 1);
    EXPECT_EQ(picks.back(), (DeskPick{Action::lever, 2}));
    QWheelEvent turn({5, 5}, controls.mapToGlobal(QPoint(5, 5)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&controls, &turn);
    EXPECT_EQ(picks.size(), chosen + 1) << "a mouse wheel passing over picks nothing";

    dialog.showLearning(false, "Learned CC 7 on channel 1 for Dimmer 1 lever");
    EXPECT_EQ(controls.currentIndex(), 0);
    EXPECT_FALSE(controls.isEnabled());
    dialog.showLearning(true, "Click a desk control or choose it under Desk control, then move a surface control");
    EXPECT_EQ(controls.currentIndex(), 0) << "a new learning picks nothing until the user does";
    EXPECT_EQ(picks.size(), chosen + 1) << "showing the state picks nothing";
}

} // namespace
