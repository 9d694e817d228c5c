#pragma once

#include "quendal/richtext/RichText.h"
#include "quendal/richtext/RtfLimits.h"

#include <string_view>

namespace quendal::richtext {

// Reads RTF into paragraphs of styled runs. Never fails: whatever the input, it returns the
// text it could read, and the report says what it dropped or repaired. Runs in time linear
// in the input and in memory bounded by the limits.
RichText readRtf(std::string_view rtf, const RtfLimits& limits = {});

} // namespace quendal::richtext
