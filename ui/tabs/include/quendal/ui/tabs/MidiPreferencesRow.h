#pragma once

#include "quendal/app/midi/MidiLearn.h"
#include "quendal/app/midi/MidiPreferencesLogic.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quendal::ui {

// The control surface's own window: the MIDI system, the input and output ports, the
// profile and the status line, whose tool tip counts what was set aside; "Learn…", what
// learning asks for next, and a pop-up of the desk's controls for those who cannot click one
// on the desk. Closing the window ends a learning under way.
class MidiSurfaceDialog final : public QDialog {
public:
    explicit MidiSurfaceDialog(QWidget* parent = nullptr);

    QComboBox& PopupMenuMidiApi() const { return *api_; }
    QComboBox& PopupMenuMidiInput() const { return *input_; }
    QComboBox& PopupMenuMidiOutput() const { return *output_; }
    QComboBox& PopupMenuMidiProfile() const { return *profile_; }
    QLabel& LabelMidiStatus() const { return *status_; }
    QPushButton& BevelButtonMidiLearn() const { return *learn_; }
    QLabel& LabelMidiLearnStatus() const { return *learnStatus_; }
    QComboBox& PopupMenuMidiDeskControl() const { return *deskControl_; }

    void show(const app::midi::MidiBoxState& state);
    // Whether a learning is under way (the button then cancels it), and what it asks for.
    void showLearning(bool learning, const std::string& status);

    std::function<void(int)> apiChosen;
    std::function<void(int)> inputChosen;
    std::function<void(int)> outputChosen;
    std::function<void(int)> profileChosen;
    // A pop-up is about to open: the ports are read again then, not on a timer.
    std::function<void()> portsWanted;
    std::function<void()> learnWanted;
    std::function<void()> learnCancelled;
    // A desk control chosen from the pop-up while learning, as if clicked on the desk.
    std::function<void(const app::midi::DeskPick&)> learnPicked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* api_;
    QComboBox* input_;
    QComboBox* output_;
    QComboBox* profile_;
    QLabel* status_;
    QPushButton* learn_;
    QLabel* learnStatus_;
    QComboBox* deskControl_;
    // The pop-up's entries after its first, which sends the user to the desk.
    std::vector<app::midi::DeskPick> deskControls_;
    bool learning_ = false;
};

// The control surface's corner of the Preferences tab: "Allow MIDI", a button that opens the
// surface's window, and the status line. It paints the state and forwards what the user does; the
// logic is app::midi::MidiPreferencesLogic.
class MidiPreferencesRow final : public QWidget {
public:
    explicit MidiPreferencesRow(QWidget* parent = nullptr);

    QCheckBox& CheckBoxAllowMidi() const { return *allow_; }
    QPushButton& BevelButtonMidiSurface() const { return *open_; }
    QLabel& LabelMidiRowStatus() const { return *status_; }
    MidiSurfaceDialog& dialog() const { return *dialog_; }

    // Shows the state; changes only what differs, and never calls back while doing so.
    void show(const app::midi::MidiBoxState& state);

    std::function<void(bool)> allowToggled;

private:
    QCheckBox* allow_;
    QPushButton* open_;
    QLabel* status_;
    MidiSurfaceDialog* dialog_;
    bool showing_ = false;
};

} // namespace quendal::ui
