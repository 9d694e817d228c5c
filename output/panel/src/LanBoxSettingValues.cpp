#include "quendal/output/panel/LanBoxSettingValues.h"

#include <cctype>
#include <limits>

namespace quendal::output::panel {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::int64_t portFieldValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    // Digits after a decimal point are dropped: the value is truncated toward zero.
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        magnitude = magnitude > (kLargest - digit) / 10 ? kLargest : magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

bool isUsableLanBoxPort(std::int64_t port)
{
    return port >= 1 && port <= 65535;
}

bool isPlainIPv4Address(std::string_view text)
{
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        const std::size_t start = i;
        int value = 0;
        while (i < text.size() && isDigit(text[i]) && i - start < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        const std::size_t length = i - start;
        if (length == 0 || value > 255 || (length > 1 && text[start] == '0')) {
            return false;
        }
        ++parts;
        if (i == text.size()) {
            return parts == 4;
        }
        if (text[i] != '.' || parts == 4) {
            return false;
        }
        ++i;
    }
}

} // namespace quendal::output::panel
