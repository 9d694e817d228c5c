#pragma once

#include "quendal/controls/Geometry.h"

#include <cstdint>

namespace quendal::desk {

using controls::IntRect;
using controls::RgbColor;

enum class ContactorPosition { on, dim, off };
enum class ClutchGearing { up, free, down };
// Which output is live. The desk stores it and passes it on, and never looks inside: an
// output added later names a value of its own, above these, where it is defined.
enum class OutputStatusType : int { notConnected = 0, artNet = 1, lanBox = 2, sacn = 3 };

inline constexpr int kDimmerCount = 24;
inline constexpr int kBankCount = 6;
inline constexpr int kDimmersPerBank = 4;
// Switch indices: 1..24 the dimmer contactors, 25..30 the shaft contactors, 31 the master.
inline constexpr int kFirstShaftContactor = 25;
inline constexpr int kMasterContactor = 31;
inline constexpr int kSwitchIndexCount = 31;
// Wheel indices: the grand master, then the shaft wheels by bank number.
inline constexpr int kGrandMasterWheel = 0;
inline constexpr int kWheelCount = 7;

inline constexpr std::int64_t kFullLevel = 255;

constexpr bool isDimmer(int n) { return n >= 1 && n <= kDimmerCount; }
constexpr bool isBank(int b) { return b >= 1 && b <= kBankCount; }
constexpr bool isSwitchIndex(int e) { return e >= 1 && e <= kSwitchIndexCount; }
constexpr int bankOfDimmer(int n) { return (n + kDimmersPerBank - 1) / kDimmersPerBank; }
constexpr int shaftContactorOfBank(int b) { return kDimmerCount + b; }

} // namespace quendal::desk
