#pragma once

#include <cstddef>

namespace quendal::richtext {

// The bounds within which the reader keeps its time and memory, whatever it is given. The
// defaults are far above what a manual needs; tests pass smaller ones to reach them.
struct RtfLimits {
    // Bytes read; the rest of a longer input is ignored.
    std::size_t maxInputBytes = 8 * 1024 * 1024;
    // Open groups that keep their own state; deeper groups share the deepest one's.
    std::size_t maxGroupDepth = 100;
    // Styled runs in the whole text; text after the limit joins the last run.
    std::size_t maxRuns = 100'000;
    // Paragraphs in the whole text; later paragraph marks become line breaks. A text always
    // keeps at least one paragraph.
    std::size_t maxParagraphs = 50'000;
    // Colour table entries kept; later ones are ignored.
    std::size_t maxColours = 256;
    // Tab stops kept per paragraph; later ones are ignored.
    std::size_t maxTabStops = 32;
};

// Letters of a control word that are significant; longer words are read to their end and
// ignored.
inline constexpr int kMaxControlWordLetters = 32;
// Every numeric parameter is held within plus or minus this value before any per-word
// range applies.
inline constexpr long long kMaxParameterMagnitude = 2'147'483'647;

} // namespace quendal::richtext
