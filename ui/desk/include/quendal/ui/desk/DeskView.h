#pragma once

#include "quendal/desk/Desk.h"
#include "quendal/ui/desk/ContactorPictures.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace quendal::ui {

class ClutchGroupBox;
class ContactorButton;
class DeskToolTipFilter;
class DimmerLeverWidget;
class FilledRectangle;
class RotaryWheelWidget;
class WindowPixelLayout;

// The desk area of the main window, 512 x 635 pixels from the content area's top-left
// (the last column is the separator at x = 511): the separators, the seven wheels, the six
// clutch boxes, the centre labels, the blackout plates, the 24 dimmer columns and the
// shaft and master contactors, every one a view of the desk it is given. The desk context
// menu opens anywhere on it, and entering a control asks the desk for its tool tip.
//
// The view takes over the desk's lockChanged and clutchChanged hooks for as long as it
// lives, and the controls' repaint hooks; it must not outlive the desk.
class DeskView final : public QWidget {
    Q_OBJECT

public:
    DeskView(desk::Desk& desk, const ContactorPictures& pictures, QWidget* parent = nullptr);
    ~DeskView() override;

    desk::Desk& desk() const { return desk_; }

    // Indices as the desk numbers them; anything else throws std::out_of_range.
    DimmerLeverWidget* lever(int dimmer) const;
    QCheckBox* lock(int dimmer) const;
    FilledRectangle* dimmerTab(int dimmer) const;
    QLabel* dimmerLabel(int dimmer) const;
    ContactorButton* onSwitch(int switchIndex) const;
    // Null for the shaft and master contactors (25 to 31), which have no dim switch.
    ContactorButton* dimSwitch(int switchIndex) const;
    ContactorButton* offSwitch(int switchIndex) const;
    // 0 the grand master, 1..6 the shaft wheels by bank.
    RotaryWheelWidget* wheel(int wheelIndex) const;
    ClutchGroupBox* clutchBox(int bank) const;
    QRadioButton* clutchButton(int bank, desk::ClutchGearing gearing) const;
    // The blackout plates Rectangle1..Rectangle7.
    FilledRectangle* plate(int number) const;
    // LabelTessivane, LabelQuendal, LabelCopyright, LabelGrandMasterWheel, in that order.
    QLabel* centreLabel(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Contactor {
        ContactorButton* on = nullptr;
        ContactorButton* dim = nullptr;
        ContactorButton* off = nullptr;
    };
    struct DimmerColumn {
        DimmerLeverWidget* lever = nullptr;
        QCheckBox* lock = nullptr;
        FilledRectangle* tab = nullptr;
        QLabel* label = nullptr;
    };

    void buildWheelsAndClutches();
    void buildCentreLabels();
    void buildDimmerColumns(const ContactorPictures& pictures);
    void buildPlatesAndContactors(const ContactorPictures& pictures);
    ContactorButton* makeSwitch(controls::cClickableBevelButton& model, const QIcon& picture,
                                desk::DeskControlKind kind, int switchIndex, const QString& name,
                                const QRect& windowRect);
    void lockToggled(int dimmer, bool ticked);
    void followLock(int dimmer);
    const DimmerColumn& column(int dimmer) const;
    const Contactor& contactor(int switchIndex) const;

    desk::Desk& desk_;
    DeskToolTipFilter* toolTips_;
    WindowPixelLayout* placement_;
    std::array<DimmerColumn, desk::kDimmerCount + 1> columns_{};
    std::array<Contactor, desk::kSwitchIndexCount + 1> contactors_{};
    std::array<RotaryWheelWidget*, desk::kWheelCount> wheels_{};
    std::array<ClutchGroupBox*, desk::kBankCount + 1> clutchBoxes_{};
    std::array<FilledRectangle*, 8> plates_{};
    std::array<QLabel*, 4> centreLabels_{};
    bool followingDesk_ = false;
};

} // namespace quendal::ui
