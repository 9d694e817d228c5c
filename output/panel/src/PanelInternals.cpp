#include "PanelInternals.h"

#include "quendal/output/panel/OutputPanel.h"

namespace quendal::output::panel {

std::string notOneHostExplanation(const std::string& address, const network::DestinationCheck& check)
{
    using network::DestinationReach;
    switch (check.reach) {
    case DestinationReach::unspecified:
        return text::kLanBoxNotOneHostUnspecified;
    case DestinationReach::limitedBroadcast:
        return text::kLanBoxNotOneHostLimitedBroadcast;
    case DestinationReach::multicast:
        return address + text::kLanBoxNotOneHostMulticast;
    case DestinationReach::directedBroadcast:
        return address + text::kLanBoxNotOneHostDirectedBroadcast + check.interfaceName + " (" + check.network +
               text::kLanBoxNotOneHostDirectedBroadcastEnd;
    case DestinationReach::networkAddress:
        return address + text::kLanBoxNotOneHostNetworkAddress + check.interfaceName + " (" + check.network +
               text::kLanBoxNotOneHostNetworkAddressEnd;
    case DestinationReach::oneHost:
        break;
    }
    return {};
}

std::vector<std::string> startAddressRows()
{
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(kStartAddressCount));
    for (std::int64_t shown = 1; shown <= kStartAddressCount; ++shown) {
        rows.push_back(std::to_string(shown));
    }
    return rows;
}

std::array<std::uint8_t, 512> universeOfLevels(const desk::LampLevels& lamps, std::int64_t startZeroBased)
{
    std::array<std::uint8_t, 512> universe{};
    for (int dimmer = 1; dimmer <= desk::kDimmerCount; ++dimmer) {
        const std::int64_t slot = startZeroBased + dimmer - 1;
        if (slot >= 0 && slot < static_cast<std::int64_t>(universe.size())) {
            universe[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(lamps.level(dimmer) & 0xFF);
        }
    }
    return universe;
}

} // namespace quendal::output::panel
