#pragma once

#include "quendal/ui/widgets/AccessibleDragControl.h"

namespace quendal::ui {

class RotaryWheelWidget;

// A wheel as a dial whose value is the knob angle, 0 to 360 degrees. Setting a value turns
// the wheel the shorter way to it in whole degrees, exactly as the mouse wheel would.
class AccessibleWheel final : public AccessibleDragControl {
public:
    explicit AccessibleWheel(RotaryWheelWidget* wheel);

    void setCurrentValue(const QVariant& value) override;
};

} // namespace quendal::ui
