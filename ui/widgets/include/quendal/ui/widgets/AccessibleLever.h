#pragma once

#include "quendal/ui/widgets/AccessibleDragControl.h"

namespace quendal::ui {

class DimmerLeverWidget;

// A lever as a slider from 0 to 255. A value set by a tool is one gesture of the user's:
// the dimmer is asserted, and the reading is reported as after a drag.
class AccessibleLever final : public AccessibleDragControl {
public:
    explicit AccessibleLever(DimmerLeverWidget* lever);

    void setCurrentValue(const QVariant& value) override;
};

} // namespace quendal::ui
