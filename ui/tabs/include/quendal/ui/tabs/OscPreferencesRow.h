#pragma once

#include "quendal/app/osc/OscPreferencesLogic.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace quendal::ui {

// The OSC row of the Preferences tab: "Allow OSC", the UDP port, the network to listen on
// and a status line. It paints the row's state and forwards what the user does; the
// logic is app::osc::OscPreferencesLogic. Its tool tip, read when it is about to show,
// counts the messages dropped so far.
class OscPreferencesRow final : public QWidget {
public:
    explicit OscPreferencesRow(QWidget* parent = nullptr);

    QCheckBox& CheckBoxAllowOsc() const { return *allow_; }
    QLineEdit& OscPortEF() const { return *port_; }
    QComboBox& PopupMenuOscNetwork() const { return *network_; }
    QLabel& LabelOscStatus() const { return *status_; }

    // Shows the state; changes only what differs, and never calls back while doing so.
    void show(const app::osc::OscRowState& state);

    std::function<void(bool)> allowToggled;
    // When the field is left or Return is pressed, not at each key.
    std::function<void(const std::string&)> portEdited;
    std::function<void(int)> networkChosen;
    std::function<void()> networksWanted;
    std::function<std::string()> toolTipText;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* allow_;
    QLineEdit* port_;
    QComboBox* network_;
    QLabel* status_;
    bool showing_ = false;
};

} // namespace quendal::ui
