#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quendal::app::osc {

// Where an OSC sender sent from, and where its feedback goes.
struct OscPeer {
    std::string address;
    std::uint16_t port = 0;

    auto operator<=>(const OscPeer&) const = default;
};

} // namespace quendal::app::osc
