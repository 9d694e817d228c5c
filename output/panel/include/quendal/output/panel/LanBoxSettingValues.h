#pragma once

#include <cstdint>
#include <string_view>

namespace quendal::output::panel {

// The number the port field's text stands for: its leading number, truncated toward zero,
// or 0 when the text does not start with one. Too many digits saturate instead of wrapping.
std::int64_t portFieldValue(std::string_view text);

// A port a LanBox can be reached on. 0 would let the system pick any free local port.
bool isUsableLanBoxPort(std::int64_t port);

// Four decimal numbers 0-255 joined by points, nothing else: no leading zeros (which some
// readers take as octal), no spaces, no port or mask.
bool isPlainIPv4Address(std::string_view text);

} // namespace quendal::output::panel
