#pragma once

namespace quendal::ui {

// Turns Qt's wheel angleDelta (eighths of a degree, positive when the wheel turns away from
// the user) into whole steps toward the user, the direction the desk's controls count in.
// High-resolution wheels and touchpads deliver a notch in several small deltas; those add
// up here until they make a whole step, so a slow scroll is never lost. A change of
// direction drops what was left over from the other way, so a reversal acts at once.
//
// Where the user chose reversed ("natural") scrolling, Qt reverses the delta and says so;
// awayFromUser() undoes that, because a wheel or lever follows the finger, as a slider does.
class WheelStepAccumulator {
public:
    // unitsPerStep: angleDelta units that make one step (8 for a degree, 120 for a notch).
    explicit WheelStepAccumulator(int unitsPerStep) : unitsPerStep_(unitsPerStep) {}

    // Whole steps toward the user in this delta plus what was held back before.
    int take(long long angleDelta);
    void reset() { pending_ = 0; }

    // The delta of a wheel event as the physical wheel turned: positive away from the user.
    static long long awayFromUser(int angleDelta, bool inverted)
    {
        return inverted ? -static_cast<long long>(angleDelta) : angleDelta;
    }

private:
    int unitsPerStep_;
    long long pending_ = 0;
};

} // namespace quendal::ui
