#pragma once

#include "quendal/desk/DeskPorts.h"
#include "quendal/desk/DeskTypes.h"

#include <array>
#include <cstdint>
#include <functional>

namespace quendal::desk {

// The application object's side of the lamps: the last level each dimmer asserted, which
// the Art-Net output also rebuilds whole frames from, and the grey each lamp shows.
class LampLevels final : public LampSink {
public:
    LampLevels() = default;

    // Raised after lamp n changed, so that the Stage view can repaint it.
    std::function<void(int dimmer)> lampChanged;

    void setLamp(int dimmer, std::int64_t level) override;

    std::int64_t level(int dimmer) const;
    // Slot 0 unused; slots 1..24 the dimmers.
    const std::array<std::int64_t, kDimmerCount + 1>& levels() const { return level_; }
    RgbColor lampFill(int dimmer) const;

private:
    std::array<std::int64_t, kDimmerCount + 1> level_{};
    std::array<RgbColor, kDimmerCount + 1> fill_{};
};

} // namespace quendal::desk
