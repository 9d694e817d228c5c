#include "quendal/ui/widgets/WheelStepAccumulator.h"

namespace quendal::ui {

int WheelStepAccumulator::take(long long angleDelta)
{
    if ((angleDelta > 0 && pending_ < 0) || (angleDelta < 0 && pending_ > 0)) {
        pending_ = 0;
    }
    pending_ += angleDelta;
    const long long awaySteps = pending_ / unitsPerStep_; // toward zero: the remainder keeps its sign
    pending_ -= awaySteps * unitsPerStep_;
    return static_cast<int>(-awaySteps);
}

} // namespace quendal::ui
