#include "quendal/desk/LampLevels.h"

#include <algorithm>
#include <stdexcept>

namespace quendal::desk {

namespace {

std::size_t slotOf(int dimmer)
{
    if (!isDimmer(dimmer)) {
        throw std::out_of_range("dimmer number");
    }
    return static_cast<std::size_t>(dimmer);
}

} // namespace

void LampLevels::setLamp(int dimmer, std::int64_t level)
{
    const std::size_t slot = slotOf(dimmer);
    const auto grey = static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, kFullLevel));
    fill_[slot] = RgbColor{grey, grey, grey};
    level_[slot] = level;
    if (lampChanged) {
        lampChanged(dimmer);
    }
}

std::int64_t LampLevels::level(int dimmer) const
{
    return level_[slotOf(dimmer)];
}

RgbColor LampLevels::lampFill(int dimmer) const
{
    return fill_[slotOf(dimmer)];
}

} // namespace quendal::desk
