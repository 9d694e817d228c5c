#pragma once

#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/testing/FakeDatagramEndpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quendal::output::artnet::testsupport {

using Bytes = std::vector<std::uint8_t>;

// What a node puts into its ArtPollReply; everything else in the packet stays zero.
struct NodeReply {
    std::array<std::uint8_t, 4> ip{2, 0, 0, 10};
    std::uint8_t netSwitch = 0;
    std::uint8_t subSwitch = 0;
    std::array<std::uint8_t, 4> portTypes{};
    std::array<std::uint8_t, 4> swOut{};
    std::string shortName = "node";
    std::string longName = "Test node";

    std::string address() const
    {
        return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "."
               + std::to_string(ip[3]);
    }
};

inline Bytes makePollReply(const NodeReply& node)
{
    Bytes packet(239, 0);
    const std::string id = "Art-Net";
    std::copy(id.begin(), id.end(), packet.begin()); // ID, zero at 7
    packet[8] = 0x00;                                 // OpPollReply, little-endian
    packet[9] = 0x21;
    std::copy(node.ip.begin(), node.ip.end(), packet.begin() + 10); // IP address
    packet[14] = 0x36;                                                // port 6454, little-endian
    packet[15] = 0x19;
    packet[18] = node.netSwitch;
    packet[19] = node.subSwitch;
    std::copy(node.shortName.begin(), node.shortName.end(), packet.begin() + 26);
    std::copy(node.longName.begin(), node.longName.end(), packet.begin() + 44);
    for (std::size_t p = 0; p < 4; ++p) {
        packet[174 + p] = node.portTypes[p];
        packet[190 + p] = node.swOut[p];
    }
    return packet;
}

// A node with DMX outputs on ports 0..n-1, universes 0, 1, ...
inline NodeReply outputNode(std::uint8_t lastOctet, int outputs = 1, std::uint8_t subSwitch = 0)
{
    NodeReply node;
    node.ip = {2, 0, 0, lastOctet};
    node.subSwitch = subSwitch;
    node.longName = "Node " + std::to_string(lastOctet);
    for (int p = 0; p < outputs; ++p) {
        node.portTypes[static_cast<std::size_t>(p)] = 0x80;
        node.swOut[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(p);
    }
    return node;
}

// A node of one output at 0:0:0 whose address is 10.x.y.z for n = xyz in base 256: one
// of a flood of nodes that all look alike but for their addresses.
inline NodeReply spoofedNode(std::uint32_t n)
{
    NodeReply node = outputNode(0, 1);
    node.ip = {10, static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    node.longName = "Spoofed";
    return node;
}

inline Bytes artPollFromController(std::uint8_t protVerLo = 14)
{
    return {'A', 'r', 't', '-', 'N', 'e', 't', 0, // ID
            0x00, 0x20,                           // OpPoll
            0x00, protVerLo};                     // ProtVerHi, ProtVerLo
}

// Every list change raised as it happens, so that a test sees the events of each change
// in order; the spacing of list changes has tests of its own.
inline ArtNetSocketConfig everyChangeConfig()
{
    ArtNetSocketConfig config;
    config.listChangeSpacingMs = 0;
    return config;
}

// A socket over the fake endpoint and clock, connected, with every event it raises
// written down in order.
class ArtNetSocketTest : public ::testing::Test {
protected:
    explicit ArtNetSocketTest(ArtNetSocketConfig config = everyChangeConfig())
        : socket(endpoint, clock, clock, clock, std::move(config), recordingEvents())
    {
        endpoint.setLocalAddress("2.0.0.1");
    }

    cQZArtNetSocketEvents recordingEvents()
    {
        cQZArtNetSocketEvents e;
        e.nodesChange = [this] { events.push_back("nodesChange"); };
        e.DMXdestinationsListChange = [this](std::int64_t i) { events.push_back("listChange " + std::to_string(i)); };
        e.DMXdestinationDataChange = [this](std::int64_t i) { events.push_back("dataChange " + std::to_string(i)); };
        e.DMXdestinationSelectionChange = [this](std::int64_t i) {
            events.push_back("selectionChange " + std::to_string(i));
        };
        e.QZerror = [this](const std::string& message, std::int64_t number) {
            events.push_back("QZerror " + std::to_string(number) + " " + message);
        };
        return e;
    }

    void connectAndForgetPoll()
    {
        ASSERT_TRUE(socket.connect());
        endpoint.takeSent();
    }

    void reply(const NodeReply& node) { endpoint.inject(node.address(), 6454, makePollReply(node)); }

    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    std::vector<testing::SentDatagram> sentWithOpCode(std::uint8_t opCodeHighByte) const
    {
        std::vector<testing::SentDatagram> result;
        for (const auto& d : endpoint.sent()) {
            if (d.data.size() > 9 && d.data[8] == 0x00 && d.data[9] == opCodeHighByte) {
                result.push_back(d);
            }
        }
        return result;
    }
    std::vector<testing::SentDatagram> frames() const { return sentWithOpCode(0x50); }
    std::vector<testing::SentDatagram> polls() const { return sentWithOpCode(0x20); }

    testing::FakeClock clock;
    testing::FakeDatagramEndpoint endpoint;
    std::vector<std::string> events;
    cQZArtNetSocket_monoport socket;
};

} // namespace quendal::output::artnet::testsupport
