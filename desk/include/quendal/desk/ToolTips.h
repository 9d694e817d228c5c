#pragma once

#include <string>

namespace quendal::desk {

enum class DeskControlKind {
    grandMasterWheel,
    shaftWheel,     // index: bank 1..6
    clutchGroupBox, // index: bank 1..6
    lock,           // index: dimmer 1..24
    onSwitch,       // index: switch index 1..31
    dimSwitch,      // index: switch index 1..24
    offSwitch,      // index: switch index 1..31
    blackoutPlate,  // index: RectangleN, 1..7
};

struct DeskControl {
    DeskControlKind kind;
    int index = 0;
};

// The tip a desk control shows when the pointer enters it; empty when it has none (the
// shaft and master switches leave it to the plate around them).
std::string toolTipText(DeskControl control);

} // namespace quendal::desk
