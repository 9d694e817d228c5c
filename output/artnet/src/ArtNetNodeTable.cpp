#include "quendal/artnet/ArtNetNodeTable.h"

#include <algorithm>
#include <cassert>

namespace quendal::output::artnet {

ArtNetNodeTable::ArtNetNodeTable(std::size_t destinationCap)
    : destinationCap_(std::min<std::size_t>(destinationCap, 0xFFFF))
    , portAddressCounts_(256 * 16 * 16, 0)
{
}

ArtNetNodeTable::~ArtNetNodeTable() = default;

std::size_t ArtNetNodeTable::portKey(std::uint8_t net, std::uint8_t subnet, std::uint8_t universe)
{
    return (static_cast<std::size_t>(net) << 8) | (static_cast<std::size_t>(subnet & 0x0F) << 4)
           | static_cast<std::size_t>(universe & 0x0F);
}

void ArtNetNodeTable::countPortAddress(const DMXdestinationType& destination, int delta)
{
    std::uint16_t& count = portAddressCounts_[portKey(destination.net, destination.subnet, destination.universe)];
    count = static_cast<std::uint16_t>(count + delta);
}

void ArtNetNodeTable::store(ArtNetNode& node, std::span<const std::uint8_t> raw)
{
    node.storedReplySize = std::min(raw.size(), node.storedReply.size());
    std::copy_n(raw.begin(), node.storedReplySize, node.storedReply.begin());
}

std::size_t ArtNetNodeTable::storedReplyBytes() const
{
    std::size_t bytes = 0;
    for (const auto& entry : nodes_) {
        bytes += entry->node.storedReplySize;
    }
    return bytes;
}

std::optional<std::size_t> ArtNetNodeTable::destinationOf(std::uint32_t address, int port) const
{
    const auto found = byAddress_.find(address);
    if (found == byAddress_.end() || port < 0 || port > 3) {
        return std::nullopt;
    }
    const Entry& entry = *found->second;
    const std::int8_t offset = entry.destinationOffset[static_cast<std::size_t>(port)];
    if (offset < 0) {
        return std::nullopt;
    }
    return entry.firstDestination + static_cast<std::size_t>(offset);
}

std::size_t ArtNetNodeTable::countWithPortAddress(std::uint8_t net, std::uint8_t subnet,
                                                  std::uint8_t universe) const
{
    return portAddressCounts_[portKey(net, subnet, universe)];
}

std::optional<std::size_t> ArtNetNodeTable::firstWithPortAddress(std::uint8_t net, std::uint8_t subnet,
                                                                 std::uint8_t universe,
                                                                 const std::string& preferredAddress) const
{
    if (countWithPortAddress(net, subnet, universe) == 0) {
        return std::nullopt;
    }
    const auto matches = [&](const DMXdestinationType& d) {
        return d.net == net && d.subnet == subnet && d.universe == universe;
    };
    auto chosen = std::find_if(destinations_.begin(), destinations_.end(), [&](const DMXdestinationType& d) {
        return d.IPaddress == preferredAddress && matches(d);
    });
    if (chosen == destinations_.end()) {
        chosen = std::find_if(destinations_.begin(), destinations_.end(), matches);
    }
    if (chosen == destinations_.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(chosen - destinations_.begin());
}

ArtNetNodeTable::Admission ArtNetNodeTable::addNode(const codec::PollReply& reply,
                                                    std::span<const std::uint8_t> raw, double now)
{
    assert(!contains(reply.address));
    const auto outputs = static_cast<std::size_t>(
        std::count_if(reply.portTypes.begin(), reply.portTypes.end(), codec::isOutputPortType));
    // A node without outputs still takes memory, so the nodes are held to the same cap.
    if (destinations_.size() + outputs > destinationCap_ || nodes_.size() >= destinationCap_) {
        noteUnlisted(reply.address, now);
        return Admission::unlisted;
    }
    unlisted_.erase(reply.address);

    auto entry = std::make_unique<Entry>();
    entry->node.reply = reply;
    entry->node.addressText = codec::IPaddressBinaryToString(reply.address);
    entry->node.lastReplied = now;
    store(entry->node, raw);
    entry->firstDestination = destinations_.size();
    for (int port = 0; port < 4; ++port) {
        if (!codec::isOutputPortType(reply.portTypes[static_cast<std::size_t>(port)])) {
            continue;
        }
        entry->destinationOffset[static_cast<std::size_t>(port)] = static_cast<std::int8_t>(entry->destinationCount++);
        destinations_.push_back(reply.destination(port));
        countPortAddress(destinations_.back(), +1);
    }
    byAddress_.emplace(reply.address, entry.get());
    nodes_.push_back(std::move(entry));
    return Admission::added;
}

bool ArtNetNodeTable::refreshNode(const codec::PollReply& reply, std::span<const std::uint8_t> raw, double now)
{
    const auto found = byAddress_.find(reply.address);
    if (found == byAddress_.end()) {
        return false;
    }
    ArtNetNode& node = found->second->node;
    node.lastReplied = now;
    const std::size_t size = std::min(raw.size(), node.storedReply.size());
    if (size == node.storedReplySize && std::equal(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(size),
                                                   node.storedReply.begin())) {
        return false;
    }
    node.reply = reply;
    store(node, raw);
    return true;
}

void ArtNetNodeTable::setDestinationPortAddress(std::size_t index, std::uint8_t net, std::uint8_t subnet,
                                                std::uint8_t universe)
{
    DMXdestinationType& destination = destinations_[index];
    countPortAddress(destination, -1);
    destination.net = net;
    destination.subnet = subnet;
    destination.universe = universe;
    countPortAddress(destination, +1);
}

ArtNetNodeTable::RemovedRange ArtNetNodeTable::removeNode(std::size_t index)
{
    const Entry& entry = *nodes_[index];
    const RemovedRange removed{entry.firstDestination, entry.destinationCount};
    const auto first = destinations_.begin() + static_cast<std::ptrdiff_t>(removed.first);
    const auto last = first + static_cast<std::ptrdiff_t>(removed.count);
    std::for_each(first, last, [this](const DMXdestinationType& d) { countPortAddress(d, -1); });
    destinations_.erase(first, last);
    for (std::size_t later = index + 1; later < nodes_.size(); ++later) {
        nodes_[later]->firstDestination -= removed.count;
    }
    byAddress_.erase(entry.node.reply.address);
    nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(index));
    return removed;
}

void ArtNetNodeTable::clear()
{
    nodes_.clear();
    byAddress_.clear();
    destinations_.clear();
    std::fill(portAddressCounts_.begin(), portAddressCounts_.end(), std::uint16_t{0});
    unlisted_.clear();
}

bool ArtNetNodeTable::noteUnlisted(std::uint32_t address, double now)
{
    const auto found = unlisted_.find(address);
    if (found != unlisted_.end()) {
        found->second = now;
        return false;
    }
    if (unlisted_.size() >= kUnlistedAddressCap) {
        return false;
    }
    unlisted_.emplace(address, now);
    return true;
}

bool ArtNetNodeTable::forgetQuietUnlisted(double now, double timeoutSeconds)
{
    return std::erase_if(unlisted_, [&](const auto& item) { return now - item.second > timeoutSeconds; }) > 0;
}

} // namespace quendal::output::artnet
