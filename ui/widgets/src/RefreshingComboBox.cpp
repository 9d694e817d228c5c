/*
 * Emits aboutToShowPopup before the list opens, so listeners can refill it first.
 */
#include "quendal/ui/widgets/RefreshingComboBox.h"

namespace quendal::ui {

void RefreshingComboBox::showPopup()
{
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

} // namespace quendal::ui
