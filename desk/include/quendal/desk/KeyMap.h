#pragma once

#include <array>
#include <optional>

namespace quendal::desk {

// The character codes the desk answers to. 28 and 29 are how the left and right arrow keys
// arrive: a key adapter hands them over as the one-character strings "\x1C" and "\x1D".
inline constexpr std::array<int, 14> kAsciiKeyCodes = {28, 29, 97, 100, 101, 102, 103,
                                                       104, 113, 114, 115, 116, 119, 121};

struct KeyBinding {
    int wheel;     // kGrandMasterWheel or a bank number
    int direction; // +1 counter-clockwise, -1 clockwise
};

// The wheel a key code turns and which way; none for codes outside the table.
std::optional<KeyBinding> keyBinding(int code);

} // namespace quendal::desk
