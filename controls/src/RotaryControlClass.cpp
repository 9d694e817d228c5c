#include "quendal/controls/RotaryControlClass.h"

#include <algorithm>
#include <cmath>

namespace quendal::controls {

namespace {

constexpr double kPi = 3.14;

double toRadians(double degrees)
{
    return kPi * degrees / 180.0;
}

// Brings a movement into -180..180 the way repeated +-360 steps would, but in one go once it
// is large: a key step from a huge stored sensitivity would otherwise loop for hours, or for
// ever where 360 is below the double's resolution.
double wrapMovement(double d)
{
    constexpr double kLoopLimit = 3600.0;
    if (std::fabs(d) > kLoopLimit) {
        d = std::fmod(d, 360.0);
    }
    while (d > 180.0) {
        d -= 360.0;
    }
    while (d < -180.0) {
        d += 360.0;
    }
    return d;
}

} // namespace

RotaryControlClass::RotaryControlClass(std::int64_t width, std::int64_t height,
                                       TimerFactory& timers)
    : width_(width), height_(height)
{
    radius_ = truncateTowardZero(static_cast<double>(width_) / 2.0 - 10.0);
    const double halfSide = std::max(static_cast<double>(width_) / 2.0,
                                      static_cast<double>(height_) / 2.0);
    smallestMove_ = 2.0 * std::atan(1.0 / halfSide) * 180.0 / kPi;
    knobColor_ = kDarkShadowColor;
    oldX_ = truncateTowardZero(static_cast<double>(radius_) * std::cos(toRadians(position_)));
    oldY_ = truncateTowardZero(static_cast<double>(radius_) * std::sin(toRadians(position_)));
    pValueNoLongerChangingTimer = timers.createTimer();
    pValueNoLongerChangingTimer->setCallback([this] { TimerActionValueHasStoppedChanging(); });
}

RotaryControlClass::~RotaryControlClass() = default;

void RotaryControlClass::setKnobColor(RgbColor colour)
{
    knobColor_ = colour;
}

bool RotaryControlClass::isStopTimerArmed() const
{
    return pValueNoLongerChangingTimer->isActive();
}

void RotaryControlClass::moveBy(std::int64_t steps)
{
    position_ += static_cast<double>(steps);
    doMove();
    // Re-arming restarts the period, so the end-of-gesture report follows the last step.
    pValueNoLongerChangingTimer->startSingleShot(kStopTimerPeriodMs);
}

void RotaryControlClass::setPosition(double degrees)
{
    position_ = degrees;
    oldPosition_ = degrees;
    if (repaintRequested) {
        repaintRequested();
    }
}

void RotaryControlClass::doMove()
{
    const double d = wrapMovement(position_ - oldPosition_);
    if (std::fabs(d) < smallestMove_) {
        return; // held back, so small movements add up
    }
    if (repaintRequested) {
        repaintRequested();
    }
    if (rotate) {
        rotate(d);
    }
    oldX_ = knobX_;
    oldY_ = knobY_;
    oldPosition_ = position_;
    noofTurns_ -= d / 360.0;
}

void RotaryControlClass::handleMouseDown(std::int64_t x, std::int64_t y)
{
    noofTurns_ = 0;
    if (mouseDown) {
        mouseDown(x, y);
    }
}

void RotaryControlClass::handleMouseDrag(std::int64_t x, std::int64_t y)
{
    const double cx = static_cast<double>(width_) / 2.0;
    const double cy = static_cast<double>(height_) / 2.0;
    const double px = static_cast<double>(x);
    const double py = static_cast<double>(y);
    if (px == cx && py == cy) {
        return;
    }
    if (px == cx) {
        position_ = py > cy ? 270.0 : 90.0;
    } else if (py == cy) {
        position_ = px > cx ? 0.0 : 180.0;
    } else {
        const std::int64_t dx = truncateTowardZero(px - cx);
        const std::int64_t dy = truncateTowardZero(cy - py);
        if (dx == 0 && dy == 0) {
            return; // within half a pixel of an odd-sized wheel's centre: no direction
        }
        const double a = std::atan(static_cast<double>(dy) / static_cast<double>(dx)) * 180.0 / kPi;
        if (dx < 0) {
            position_ = a + 180.0;
        } else if (dy < 0) {
            position_ = 360.0 + a;
        } else {
            position_ = a;
        }
    }
    doMove();
}

void RotaryControlClass::handleMouseUp(std::int64_t /*x*/, std::int64_t /*y*/)
{
    if (valueHasStoppedChanging) {
        valueHasStoppedChanging();
    }
    noofTurns_ = 0;
}

bool RotaryControlClass::handleMouseWheel(std::int64_t dy)
{
    if (dy != 0) {
        // Turning the wheel toward the user turns the control clockwise.
        moveBy(-dy);
    }
    return false;
}

void RotaryControlClass::TimerActionValueHasStoppedChanging()
{
    pValueNoLongerChangingTimer->stop();
    if (valueHasStoppedChanging) {
        valueHasStoppedChanging();
    }
    noofTurns_ = 0;
}

RotaryKnobDrawing RotaryControlClass::draw()
{
    const double r = static_cast<double>(radius_);
    knobX_ = truncateTowardZero(r * std::cos(position_ * kPi / 180.0));
    knobY_ = truncateTowardZero(r * std::sin(position_ * kPi / 180.0));

    const double cx = static_cast<double>(width_) / 2.0;
    const double cy = static_cast<double>(height_) / 2.0;
    const auto ox = static_cast<double>(oldX_);
    const auto oy = static_cast<double>(oldY_);
    const auto kx = static_cast<double>(knobX_);
    const auto ky = static_cast<double>(knobY_);

    RotaryKnobDrawing drawing;
    drawing.eraseKnob = {cx + ox - 8.0, cy - oy - 8.0, 16.0, 16.0};
    drawing.eraseSpoke = {cx - 1.0, cy - 1.0, cx + ox - 1.0, cy - oy - 1.0};
    drawing.hub = {cx - 2.0, cy - 2.0, 5.0, 5.0};
    drawing.spoke = {cx - 1.0, cy - 1.0, cx + kx - 1.0, cy - ky - 1.0};
    drawing.knobRim = {cx + kx - 6.0, cy - ky - 6.0, 12.0, 12.0};
    drawing.knob = {cx + kx - 5.0, cy - ky - 5.0, 10.0, 10.0};
    drawing.knobColor = knobColor_;
    return drawing;
}

DoubleRect RotaryControlClass::outlineOval() const
{
    return {0.0, 0.0, static_cast<double>(width_), static_cast<double>(height_)};
}

} // namespace quendal::controls
