#pragma once

#include "quendal/output/NetworkDefaults.h"
#include "quendal/platform/NetworkInterfaceSource.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::output::network {

// One network Art-Net can poll: a row of the Connect tab's "Network" pop-up.
struct ArtNetNetworkChoice {
    std::string caption;
    // What the setting keeps: the interface's system name, or kArtNetPrimaryNetworkName.
    std::string storedName;
    // Where polls and our poll replies go.
    std::string broadcastAddress;
    // The address our ArtPollReply gives; empty to let the socket's endpoint say.
    std::string localAddress;

    friend bool operator==(const ArtNetNetworkChoice&, const ArtNetNetworkChoice&) = default;
};

inline constexpr const char* kArtNetPrimaryCaption = "2.x.x.x (Art-Net primary)";
// Stored for the primary network. It holds a space, which no system allows in an
// interface name, so it can never be mistaken for one.
inline constexpr const char* kArtNetPrimaryNetworkName = "Art-Net primary";

// The networks on offer, read from one listing of the machine's interfaces: first the
// Art-Net primary network (broadcast 2.255.255.255, unless a test points it elsewhere), then one row per interface that is
// up, not loopback, not point-to-point and able to broadcast, with an IPv4 address whose
// network has a broadcast address (the first such address, when it has several). A row
// reads "eth0 (10.77.0.1/16)" and sends to the directed broadcast address of that network.
class ArtNetNetworkChoices {
public:
    explicit ArtNetNetworkChoices(const std::vector<NetworkInterfaceInfo>& interfaces,
                                  std::string primaryBroadcastAddress = kArtNetBroadcastAddress);

    const std::vector<ArtNetNetworkChoice>& rows() const { return rows_; }
    // The row a stored name stands for: 0 for the primary network's name or an empty one;
    // nothing when no interface on offer has that name (gone, down, or without an address).
    std::optional<std::size_t> rowOf(std::string_view storedName) const;

private:
    std::vector<ArtNetNetworkChoice> rows_;
};

} // namespace quendal::output::network
