#pragma once

#include "quendal/platform/NetworkInterfaceSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quendal::output::network {

// What a datagram sent to an IPv4 address would reach, for a sender that must reach one
// host and no other: a device that takes every datagram as commands for itself.
enum class DestinationReach {
    oneHost,
    // 0.0.0.0: no host has it.
    unspecified,
    // 255.255.255.255: every host on the network of the interface that sends it.
    limitedBroadcast,
    // 224.0.0.0/4: every host that joins the group.
    multicast,
    // The host part all ones on a network of this machine: every host on that network.
    directedBroadcast,
    // The host part all zeros on a network of this machine: the network itself, which some
    // hosts and routers treat as a broadcast.
    networkAddress,
};

struct DestinationCheck {
    DestinationReach reach = DestinationReach::oneHost;
    // For the two kinds that depend on a network: the interface that carries it and the
    // network in prefix form ("eth0", "192.168.1.0/24").
    std::string interfaceName;
    std::string network;
};

// The networks are those of all the interfaces listed, down ones too: one that comes up
// while the output is live would otherwise carry a broadcast. An address that belongs to
// none of them leaves through a router, which forwards it as one host's.
DestinationCheck checkSingleHostDestination(std::uint32_t address, const std::vector<NetworkInterfaceInfo>& interfaces);

} // namespace quendal::output::network
