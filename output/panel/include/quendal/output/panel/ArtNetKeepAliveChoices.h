#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quendal::output::panel {

// One row of the Preferences tab's "Art-Net keep-alive" pop-up.
struct ArtNetKeepAliveChoice {
    const char* caption;
    // 0 sends frames only when a level changes.
    std::int64_t periodMs;
};

// Off, or 1 to 4 s: the Art-Net standard asks for a refresh at least every 4 s.
inline constexpr std::array<ArtNetKeepAliveChoice, 5> kArtNetKeepAliveChoices{{
    {"Off (send changes only)", 0},
    {"Every 1 s (default)", 1000},
    {"Every 2 s", 2000},
    {"Every 3 s", 3000},
    {"Every 4 s", 4000},
}};

inline constexpr std::int64_t kArtNetKeepAliveDefaultMs = 1000;

// The row offering that period; nothing for a period the pop-up does not offer.
inline std::optional<std::size_t> artNetKeepAliveRowFor(std::int64_t periodMs)
{
    for (std::size_t row = 0; row < kArtNetKeepAliveChoices.size(); ++row) {
        if (kArtNetKeepAliveChoices[row].periodMs == periodMs) {
            return row;
        }
    }
    return std::nullopt;
}

} // namespace quendal::output::panel
