#pragma once

#include <functional>

namespace quendal::controls {

// A contactor switch: a toggle bevel button whose clicked event is raised both by the user
// and by click(), so that code pressing a contactor goes through the same handler.
class cClickableBevelButton {
public:
    explicit cClickableBevelButton(bool down = false) : down_(down) {}

    // Raised after a user click (with the state already flipped) and by click().
    std::function<void()> clicked;
    // Raised when the pressed state changes, so that a view can follow programmatic changes.
    std::function<void()> pressedChanged;

    bool isDown() const { return down_; }
    void setDown(bool down);

    // A user click: the toggle flips, then clicked is raised.
    void userClick();
    // Raises clicked without touching the pressed state.
    void click();

private:
    bool down_;
};

} // namespace quendal::controls
