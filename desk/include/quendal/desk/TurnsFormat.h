#pragma once

#include <string>

namespace quendal::desk {

// Turns as the log writes them ("-#.00"): a minus sign only for negative numbers, the
// whole part without leading zeros and nothing when it is 0, then exactly two decimals.
// 1.5 -> "1.50", -0.25 -> "-.25", 0 -> ".00", 12 -> "12.00". Halves round away from zero;
// a value that rounds to zero has no sign.
std::string formatTurns(double turns);

} // namespace quendal::desk
