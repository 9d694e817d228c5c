/*
 * Classifies a destination address by checking the three fixed special addresses first. It then
 * checks each address of every listed interface whose network holds it, and returns at the first
 * network where the destination's host part is all ones or all zeros.
 */
#include "quendal/output/network/SingleHostDestination.h"

#include "quendal/output/network/IPv4Network.h"

#include <optional>

namespace quendal::output::network {

DestinationCheck checkSingleHostDestination(std::uint32_t address, const std::vector<NetworkInterfaceInfo>& interfaces)
{
    if (address == 0) {
        return {DestinationReach::unspecified, {}, {}};
    }
    if (address == 0xFFFF'FFFFu) {
        return {DestinationReach::limitedBroadcast, {}, {}};
    }
    if ((address & 0xF000'0000u) == 0xE000'0000u) {
        return {DestinationReach::multicast, {}, {}};
    }
    for (const NetworkInterfaceInfo& candidate : interfaces) {
        for (const NetworkInterfaceAddress& own : candidate.ipv4Addresses) {
            const std::optional<std::uint32_t> host = parseIPv4(own.address);
            const std::optional<std::uint32_t> mask = parseIPv4(own.netmask);
            const std::optional<int> prefix = mask ? netmaskPrefixLength(*mask) : std::nullopt;
            // A /31 link's two addresses are both hosts, and a /32 is one host.
            if (!host || !prefix || *prefix < 1 || *prefix > 30 || (address & *mask) != (*host & *mask)) {
                continue;
            }
            const std::string network = dottedIPv4(*host & *mask) + "/" + std::to_string(*prefix);
            if ((address & ~*mask) == ~*mask) {
                return {DestinationReach::directedBroadcast, candidate.name, network};
            }
            if ((address & ~*mask) == 0) {
                return {DestinationReach::networkAddress, candidate.name, network};
            }
        }
    }
    // An address inside a network but with a mixed host part is still checked against the
    // remaining addresses before ending here as one host.
    return {};
}

} // namespace quendal::output::network
