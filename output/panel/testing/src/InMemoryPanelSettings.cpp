#include "quendal/output/panel/testing/InMemoryPanelSettings.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace quendal::output::panel::testing {

std::int64_t InMemoryPanelSettings::integerValue(const std::string& key) const
{
    const auto found = values.find(key);
    if (found == values.end()) {
        return 0;
    }
    const char* text = found->second.c_str();
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || !std::isfinite(number)) {
        return 0;
    }
    constexpr double kLimit = 9.2e18; // inside the 64-bit range, so the conversion is defined
    return static_cast<std::int64_t>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, number))));
}

std::string InMemoryPanelSettings::stringValue(const std::string& key) const
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

bool InMemoryPanelSettings::booleanValue(const std::string& key) const
{
    const auto found = values.find(key);
    return found != values.end() && found->second != "0";
}

} // namespace quendal::output::panel::testing
