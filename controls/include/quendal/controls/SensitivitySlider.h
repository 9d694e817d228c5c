#pragma once

#include <cstdint>
#include <optional>

namespace quendal::controls {

// The wheel-sensitivity slider: a plain horizontal slider whose value is reported when the
// user lets go; its position is ten times the stored sensitivity.
struct SensitivitySliderSettings {
    static constexpr std::int64_t kMinimum = 10;
    static constexpr std::int64_t kMaximum = 100;
    static constexpr std::int64_t kInitialValue = 50;
    static constexpr std::int64_t kLineStep = 1;
    static constexpr std::int64_t kPageStep = 20;
    static constexpr std::int64_t kWidth = 199;
    static constexpr std::int64_t kHeight = 36;
};

// round(sliderValue / 10), halves rounding up: 10..14 give 1, 15..24 give 2, 95..100 give 10.
std::int64_t sensitivityFromSliderValue(std::int64_t sliderValue);

// The stored sensitivity times ten, or the initial 50 when nothing is stored. A stored value
// too large to multiply saturates; the slider clamps it to its range anyway.
std::int64_t sliderValueFromSensitivity(std::optional<std::int64_t> storedSensitivity);

} // namespace quendal::controls
