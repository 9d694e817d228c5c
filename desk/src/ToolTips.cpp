#include "quendal/desk/ToolTips.h"

#include "quendal/desk/DeskLayout.h"
#include "quendal/desk/DeskTypes.h"

namespace quendal::desk {

std::string toolTipText(DeskControl control)
{
    const int i = control.index;
    switch (control.kind) {
    case DeskControlKind::grandMasterWheel:
        return wheelLayouts()[kGrandMasterWheel].toolTip;
    case DeskControlKind::shaftWheel:
        return isBank(i) ? wheelLayouts()[static_cast<std::size_t>(i)].toolTip : "";
    case DeskControlKind::clutchGroupBox:
        return isBank(i) ? std::string(bankInfo(i).tipName) + " Shaft clutch" : "";
    case DeskControlKind::lock:
        return isDimmer(i) ? "Lock to shaft master" : "";
    case DeskControlKind::onSwitch:
        return isDimmer(i) ? "Full on" : "";
    case DeskControlKind::dimSwitch:
        return isDimmer(i) ? "Dimmer" : "";
    case DeskControlKind::offSwitch:
        return isDimmer(i) ? "Off" : "";
    case DeskControlKind::blackoutPlate:
        return i >= 1 && i <= static_cast<int>(blackoutPlates().size())
                   ? blackoutPlates()[static_cast<std::size_t>(i - 1)].toolTip
                   : "";
    }
    return "";
}

} // namespace quendal::desk
