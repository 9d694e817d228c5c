#pragma once

#include <cstdint>
#include <string>

namespace quendal::output::artnet {

// One DMX output port of a node; identified by (IPaddress, outputNumber).
struct DMXdestinationType {
    std::string IPaddress;
    std::string nodeName;
    std::uint8_t net = 0;
    std::uint8_t subnet = 0;
    std::uint8_t universe = 0;
    std::uint8_t outputNumber = 0;

    friend bool operator==(const DMXdestinationType&, const DMXdestinationType&) = default;
};

} // namespace quendal::output::artnet
