/*
 * Builds the rows of the Network pop-up from one interface listing and maps a stored name back to
 * its row. The constructor filters each interface with canCarryArtNet and takes its first address
 * that has a directed broadcast through firstUsableAddress. It appends one row per such interface.
 * Along the way it fills the primary row's local address from the first carrying interface with a
 * 2.x.x.x address. rowOf only reads the finished rows.
 */
#include "quendal/output/network/ArtNetNetworkChoices.h"

#include "quendal/output/NetworkDefaults.h"
#include "quendal/output/network/IPv4Network.h"

#include <utility>

namespace quendal::output::network {
namespace {

constexpr std::uint32_t kPrimaryNetwork = 2u << 24; // 2.0.0.0/8
constexpr std::uint32_t kPrimaryNetmask = 0xFF00'0000u;

bool canCarryArtNet(const NetworkInterfaceInfo& netInterface)
{
    return netInterface.isUp && !netInterface.isLoopBack && !netInterface.isPointToPoint
           && netInterface.canBroadcast && !netInterface.name.empty();
}

struct UsableAddress {
    // Points into the interface's own address list, so it is valid only while the caller's vector
    // lives; the constructor copies out of it at once.
    const NetworkInterfaceAddress* entry = nullptr;
    int prefixLength = 0;
    std::string broadcast;
};

std::optional<UsableAddress> firstUsableAddress(const NetworkInterfaceInfo& netInterface)
{
    for (const NetworkInterfaceAddress& entry : netInterface.ipv4Addresses) {
        std::optional<std::string> broadcast = directedBroadcastAddress(entry.address, entry.netmask);
        if (broadcast) {
            // Both dereferences hold, because directedBroadcastAddress succeeds only when both
            // texts parse and the netmask is contiguous.
            return UsableAddress{&entry, *netmaskPrefixLength(*parseIPv4(entry.netmask)), std::move(*broadcast)};
        }
    }
    return std::nullopt;
}

bool onPrimaryNetwork(const std::string& address)
{
    const std::optional<std::uint32_t> value = parseIPv4(address);
    return value && (*value & kPrimaryNetmask) == kPrimaryNetwork;
}

} // namespace

ArtNetNetworkChoices::ArtNetNetworkChoices(const std::vector<NetworkInterfaceInfo>& interfaces,
                                           std::string primaryBroadcastAddress)
{
    rows_.push_back({kArtNetPrimaryCaption, kArtNetPrimaryNetworkName, std::move(primaryBroadcastAddress), {}});
    for (const NetworkInterfaceInfo& netInterface : interfaces) {
        if (!canCarryArtNet(netInterface)) {
            continue;
        }
        // The primary network's replies give the machine's own 2.x.x.x address when it has
        // one; the endpoint, bound to all interfaces, would name whichever it found first.
        if (rows_.front().localAddress.empty()) {
            // Only the first carrying interface with such an address sets it, since the emptiness
            // check above skips this scan afterwards; the broadcast test keeps /31 and /32
            // addresses out.
            for (const NetworkInterfaceAddress& entry : netInterface.ipv4Addresses) {
                if (onPrimaryNetwork(entry.address) && directedBroadcastAddress(entry.address, entry.netmask)) {
                    rows_.front().localAddress = entry.address;
                    break;
                }
            }
        }
        const std::optional<UsableAddress> usable = firstUsableAddress(netInterface);
        if (!usable) {
            continue;
        }
        const std::string& shownName = netInterface.displayName.empty() ? netInterface.name : netInterface.displayName;
        rows_.push_back({shownName + " (" + usable->entry->address + "/" + std::to_string(usable->prefixLength) + ")",
                         netInterface.name, usable->broadcast, usable->entry->address});
    }
}

std::optional<std::size_t> ArtNetNetworkChoices::rowOf(std::string_view storedName) const
{
    // No interface row has an empty stored name, because canCarryArtNet rejects nameless
    // interfaces, so an empty name can only mean the primary row; other names must match exactly,
    // case included.
    if (storedName.empty() || storedName == kArtNetPrimaryNetworkName) {
        return 0;
    }
    for (std::size_t row = 1; row < rows_.size(); ++row) {
        if (rows_[row].storedName == storedName) {
            return row;
        }
    }
    return std::nullopt;
}

} // namespace quendal::output::network
