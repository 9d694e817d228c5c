#include "quendal/controls/cClickableBevelButton.h"

namespace quendal::controls {

void cClickableBevelButton::setDown(bool down)
{
    if (down == down_) {
        return;
    }
    down_ = down;
    if (pressedChanged) {
        pressedChanged();
    }
}

void cClickableBevelButton::userClick()
{
    setDown(!down_);
    click();
}

void cClickableBevelButton::click()
{
    if (clicked) {
        clicked();
    }
}

} // namespace quendal::controls
