#include "quendal/controls/SensitivitySlider.h"

#include <cmath>
#include <limits>

namespace quendal::controls {

std::int64_t sensitivityFromSliderValue(std::int64_t sliderValue)
{
    return static_cast<std::int64_t>(std::floor(static_cast<double>(sliderValue) / 10.0 + 0.5));
}

std::int64_t sliderValueFromSensitivity(std::optional<std::int64_t> storedSensitivity)
{
    if (!storedSensitivity) {
        return SensitivitySliderSettings::kInitialValue;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (*storedSensitivity > kMax / 10) {
        return kMax;
    }
    if (*storedSensitivity < kMin / 10) {
        return kMin;
    }
    return *storedSensitivity * 10;
}

} // namespace quendal::controls
