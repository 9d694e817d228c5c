#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quendal::controls {

// An opaque colour as the desk's widgets paint it.
struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// Colours written as &hRRGGBB in the layout.
constexpr RgbColor rgbFromHex(std::uint32_t hex)
{
    return RgbColor{static_cast<std::uint8_t>((hex >> 16) & 0xFF),
                    static_cast<std::uint8_t>((hex >> 8) & 0xFF),
                    static_cast<std::uint8_t>(hex & 0xFF)};
}

struct IntRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const IntRect&, const IntRect&) = default;
};

struct IntLine {
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;
    std::int64_t x2 = 0;
    std::int64_t y2 = 0;

    friend bool operator==(const IntLine&, const IntLine&) = default;
};

// The wheel draws around the exact centre of its control, which is a half pixel for odd sizes.
struct DoubleRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const DoubleRect&, const DoubleRect&) = default;
};

struct DoubleLine {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    friend bool operator==(const DoubleLine&, const DoubleLine&) = default;
};

// Double to integer, truncated toward zero. Out-of-range results saturate instead of being
// undefined, so no input (a huge preference, a degenerate control size) can corrupt a level.
constexpr std::int64_t truncateTowardZero(double x)
{
    constexpr double twoTo63 = 9223372036854775808.0;
    if (x != x) { // NaN
        return 0;
    }
    if (x >= twoTo63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (x <= -twoTo63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
}

} // namespace quendal::controls
