#pragma once

#include "quendal/desk/Desk.h"

#include <QGroupBox>

#include <array>

class QRadioButton;

namespace quendal::ui {

// One shaft's clutch: a group box with the up, free and down radio buttons. A user's new
// selection goes to the desk; a change the desk made itself (a bulk action) is only shown,
// never handed back, so it writes no log line the desk did not choose to write.
class ClutchGroupBox final : public QGroupBox {
    Q_OBJECT

public:
    ClutchGroupBox(desk::Desk& desk, int bank, QWidget* parent = nullptr);

    int bank() const { return bank_; }
    QRadioButton* button(desk::ClutchGearing gearing) const;
    // Selects the desk's current gearing for this bank without reporting it.
    void followDesk();

private:
    void buttonToggled(desk::ClutchGearing gearing, bool checked);

    desk::Desk& desk_;
    int bank_;
    std::array<QRadioButton*, 3> buttons_{};
    bool following_ = false;
};

} // namespace quendal::ui
