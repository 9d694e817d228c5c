#pragma once

#include "quendal/desk/DeskTypes.h"
#include "quendal/desk/LampLevels.h"

#include <QWidget>

#include <array>

class QLabel;

namespace quendal::ui {

class LampWidget;
class RoundRectangle;

// The Stage tab's content: the dark stage with the 24 lamps in six rows of four, one row
// per bank, each lamp showing the grey of the level its dimmer last asserted. Everything
// sits at the layout's window pixels wherever the tab page itself lies; the window marks
// its content area (under the menu bar) with WindowPixelLayout::markWindowOrigin, or
// window pixels count from the top-level window's own corner.
//
// The view takes over the levels' lampChanged hook for as long as it lives and repaints
// only the lamp that changed; it must not outlive the levels.
class StageView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QRect kStageBounds{552, 58, 408, 537};

    explicit StageView(desk::LampLevels& levels, QWidget* parent = nullptr);
    ~StageView() override;

    // Shows the level the dimmer's lamp holds now.
    void showLamp(int dimmer);

    RoundRectangle* stage() const { return stage_; }
    // Dimmers 1..24; anything else throws std::out_of_range.
    LampWidget* lamp(int dimmer) const;
    QLabel* lampLabel(int dimmer) const;

private:
    desk::LampLevels& levels_;
    RoundRectangle* stage_;
    std::array<LampWidget*, desk::kDimmerCount + 1> lamps_{};
    std::array<QLabel*, desk::kDimmerCount + 1> labels_{};
};

} // namespace quendal::ui
