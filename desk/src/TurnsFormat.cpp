#include "quendal/desk/TurnsFormat.h"

#include <cmath>
#include <cstdint>

namespace quendal::desk {

std::string formatTurns(double turns)
{
    if (!std::isfinite(turns)) {
        return ".00";
    }
    const double hundredths = std::round(std::fabs(turns) * 100.0);
    const auto whole = static_cast<std::uint64_t>(std::floor(hundredths / 100.0));
    const auto fraction = static_cast<unsigned>(hundredths - static_cast<double>(whole) * 100.0);

    std::string text;
    if (turns < 0 && hundredths > 0) {
        text += '-';
    }
    if (whole > 0) {
        text += std::to_string(whole);
    }
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

} // namespace quendal::desk
