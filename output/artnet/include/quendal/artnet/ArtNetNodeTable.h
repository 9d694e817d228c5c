#pragma once

#include "quendal/artnet/ArtNetCodec.h"
#include "quendal/artnet/DMXdestinationType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace quendal::output::artnet {

// One node as the table keeps it: its reply, read once, and when it last answered.
struct ArtNetNode {
    codec::PollReply reply;
    std::string addressText;
    double lastReplied = 0; // seconds of the wall clock
    // The reply as received, from the IP address on, to tell a changed reply from a repeat.
    std::array<std::uint8_t, kStoredPollReplySize> storedReply{};
    std::size_t storedReplySize = 0;
};

// The nodes that answered and their DMX output ports (the destinations), in order of
// discovery. Every reply costs a hash look-up by node address; nothing scans all nodes or
// destinations per reply. The table is bounded: a node whose output ports would take the
// destinations past the cap, or that would take the nodes past it, is not listed but
// counted (by address, until it falls quiet), so that the owner can say how many were left
// out. The table raises no events; the socket decides what its owner hears.
class ArtNetNodeTable {
public:
    static constexpr std::size_t kDefaultDestinationCap = 1024;
    // Addresses of unlisted nodes remembered at most; past this the count stops growing.
    static constexpr std::size_t kUnlistedAddressCap = 65536;

    explicit ArtNetNodeTable(std::size_t destinationCap = kDefaultDestinationCap);
    ~ArtNetNodeTable();
    ArtNetNodeTable(const ArtNetNodeTable&) = delete;
    ArtNetNodeTable& operator=(const ArtNetNodeTable&) = delete;

    std::size_t destinationCap() const { return destinationCap_; }

    // ---- nodes, in order of discovery
    std::size_t nodeCount() const { return nodes_.size(); }
    const ArtNetNode& node(std::size_t index) const { return nodes_[index]->node; }
    bool contains(std::uint32_t address) const { return byAddress_.contains(address); }
    std::size_t storedReplyBytes() const;

    // ---- destinations, in order of discovery; a node's destinations lie together
    std::size_t destinationCount() const { return destinations_.size(); }
    const DMXdestinationType& destination(std::size_t index) const { return destinations_[index]; }
    // The destination of a known node's port, if that port was an output when the node was
    // first seen.
    std::optional<std::size_t> destinationOf(std::uint32_t address, int port) const;
    std::size_t countWithPortAddress(std::uint8_t net, std::uint8_t subnet, std::uint8_t universe) const;
    // The first destination on preferredAddress with that port address, else the first with
    // it on any node.
    std::optional<std::size_t> firstWithPortAddress(std::uint8_t net, std::uint8_t subnet, std::uint8_t universe,
                                                    const std::string& preferredAddress) const;

    // ---- changes
    enum class Admission { added, unlisted };
    // For an address not yet known: appends the node and one destination per output port,
    // or, past either cap, only counts it as unlisted.
    Admission addNode(const codec::PollReply& reply, std::span<const std::uint8_t> raw, double now);
    // For a known node: takes the reply time. Answers whether the reply differs from the
    // stored one, which it then replaces; the node's destinations are left alone.
    bool refreshNode(const codec::PollReply& reply, std::span<const std::uint8_t> raw, double now);
    void setDestinationPortAddress(std::size_t index, std::uint8_t net, std::uint8_t subnet, std::uint8_t universe);
    struct RemovedRange {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // Removes node index with its destinations, which were [first, first + count).
    RemovedRange removeNode(std::size_t index);
    void clear();

    // ---- nodes that answered but are not listed
    std::size_t unlistedCount() const { return unlisted_.size(); }
    // Answers whether the count went up.
    bool noteUnlisted(std::uint32_t address, double now);
    // Forgets unlisted nodes quiet for longer than timeoutSeconds; answers whether any went.
    bool forgetQuietUnlisted(double now, double timeoutSeconds);

private:
    struct Entry {
        ArtNetNode node;
        std::size_t firstDestination = 0;
        // Per port: its place among the node's destinations, or -1.
        std::array<std::int8_t, 4> destinationOffset{-1, -1, -1, -1};
        std::size_t destinationCount = 0;
    };
    static void store(ArtNetNode& node, std::span<const std::uint8_t> raw);
    static std::size_t portKey(std::uint8_t net, std::uint8_t subnet, std::uint8_t universe);
    void countPortAddress(const DMXdestinationType& destination, int delta);

    std::size_t destinationCap_;
    std::vector<std::unique_ptr<Entry>> nodes_;
    std::unordered_map<std::uint32_t, Entry*> byAddress_;
    std::vector<DMXdestinationType> destinations_;
    // Destinations per port address (Net 0-255, Sub-Net and Universe 0-15), for a
    // re-selection that finds no match without looking through the list.
    std::vector<std::uint16_t> portAddressCounts_;
    std::unordered_map<std::uint32_t, double> unlisted_;
};

} // namespace quendal::output::artnet
