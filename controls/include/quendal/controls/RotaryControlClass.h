#pragma once

#include "quendal/controls/Geometry.h"
#include "quendal/platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace quendal::controls {

// What one paint of the wheel's spoke and knob draws, in control coordinates. The widget
// paints the outline first, then these in declaration order.
struct RotaryKnobDrawing {
    // In the window's background colour, pen 2 x 2: wipes the knob and spoke last drawn.
    DoubleRect eraseKnob;  // filled oval
    DoubleLine eraseSpoke;
    // In the dark shadow colour, pen 2 x 2.
    DoubleRect hub;        // filled oval
    DoubleLine spoke;
    // In the dark shadow colour, pen 1 x 1.
    DoubleRect knobRim;    // outline oval
    // Filled in knobColor.
    DoubleRect knob;       // filled oval
    RgbColor knobColor;
};

// The hand wheel: reports relative rotation only, with no range and no end stops.
// Angles are degrees, 0 pointing right and growing counter-clockwise; turns are counted
// clockwise positive. pi is 3.14 in every degree/radian conversion, so that positions,
// thresholds and knob offsets come out as the desk has always shown them.
class RotaryControlClass {
public:
    static constexpr std::int64_t kStopTimerPeriodMs = 600;
    // Knob colour until the owner chooses another (the grand master keeps it).
    static constexpr RgbColor kDarkShadowColor = rgbFromHex(0x404040);

    RotaryControlClass(std::int64_t width, std::int64_t height, TimerFactory& timers);
    ~RotaryControlClass();
    RotaryControlClass(const RotaryControlClass&) = delete;
    RotaryControlClass& operator=(const RotaryControlClass&) = delete;

    // Events, raised synchronously.
    std::function<void(double delta)> rotate;          // -180..180 degrees, |delta| >= smallestMove
    std::function<void(std::int64_t x, std::int64_t y)> mouseDown;
    std::function<void()> valueHasStoppedChanging;     // read noofTurns() inside; it is reset after
    std::function<void()> repaintRequested;

    // One step of a wheel or key series: turns by steps degrees, counter-clockwise positive.
    void moveBy(std::int64_t steps);
    // Reports the movement since the last report, if it is at least smallestMove.
    void doMove();
    // Puts the knob at an angle without reporting a movement, as when the desk is set up as
    // it was left: what follows turns the wheel from there.
    void setPosition(double degrees);

    void handleMouseDown(std::int64_t x, std::int64_t y);
    // The knob jumps to the pointer's direction from the centre.
    void handleMouseDrag(std::int64_t x, std::int64_t y);
    void handleMouseUp(std::int64_t x, std::int64_t y);
    // dy > 0 is the wheel turned toward the user, one unit per degree. Always returns false:
    // the event is left to the framework as not handled.
    bool handleMouseWheel(std::int64_t dy);

    // Updates knobX/knobY for the current position and returns what to paint.
    RotaryKnobDrawing draw();
    // The wheel's outline oval over the whole control, in the dark shadow colour, pen 1 x 1.
    DoubleRect outlineOval() const;

    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    std::int64_t knobX() const { return knobX_; }
    std::int64_t knobY() const { return knobY_; }
    double position() const { return position_; }
    std::int64_t radius() const { return radius_; }
    std::int64_t oldX() const { return oldX_; }
    std::int64_t oldY() const { return oldY_; }
    RgbColor knobColor() const { return knobColor_; }
    void setKnobColor(RgbColor colour);
    double smallestMove() const { return smallestMove_; }
    double oldPosition() const { return oldPosition_; }
    double noofTurns() const { return noofTurns_; }
    bool isStopTimerArmed() const;

private:
    void TimerActionValueHasStoppedChanging();

    std::int64_t width_;
    std::int64_t height_;
    std::int64_t knobX_ = 0;
    std::int64_t knobY_ = 0;
    double position_ = 0;
    std::int64_t radius_ = 0;
    std::int64_t oldX_ = 0;
    std::int64_t oldY_ = 0;
    RgbColor knobColor_ = kDarkShadowColor;
    double smallestMove_ = 0;
    double oldPosition_ = 0;
    double noofTurns_ = 0;
    std::unique_ptr<Timer> pValueNoLongerChangingTimer;
};

} // namespace quendal::controls
