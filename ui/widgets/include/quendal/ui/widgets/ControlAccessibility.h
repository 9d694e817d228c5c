#pragma once

#include "quendal/controls/RotaryControlClass.h"

#include <QVariant>

namespace quendal::ui {

// Registers the accessible interfaces of the lever (a slider) and the wheel (a dial) with
// Qt, once per process; every such widget calls it, so no caller has to remember.
void installControlAccessibility();

// The wheel's knob angle as assistive tools read it: degrees counter-clockwise from
// pointing right, brought into 0 to 360 (the wheel itself keeps counting past a turn).
QVariant wheelAccessibleValue(const controls::RotaryControlClass& wheel);

} // namespace quendal::ui
