#include "quendal/artnet/cQZArtNetSocket_monoport.h"

#include <algorithm>

// Owner handlers run in the middle of these loops and may call back into the socket (even
// disconnect), so the loops index the lists afresh after every event and hold no
// references or iterators across one.

namespace quendal::artnet {

void cQZArtNetSocket_monoport::dataAvailable()
{
    while (pEndpoint.hasPendingDatagram()) {
        const std::optional<Datagram> datagram = pEndpoint.readDatagram();
        if (!datagram) {
            break;
        }
        handleDatagram(*datagram);
    }
}

void cQZArtNetSocket_monoport::handleDatagram(const Datagram& datagram)
{
    // Our own polls and replies come back to us on a broadcast.
    if (datagram.senderPort == pConfig.port && pEndpoint.isOwnAddress(datagram.senderAddress)) {
        return;
    }
    const std::span<const std::uint8_t> data(datagram.data);
    const codec::Classification kind = codec::classifyDatagram(data, strictlyEnforceArtNetVersion);
    if (kind.action == codec::PacketAction::ignore) {
        return;
    }
    if (kind.code == opCode::UnrecognisedOpCode) {
        diagnostic("Unknown opCode in getOpCode method.");
    }
    if (pEvents.debugArtNetPacketReceived && pEvents.debugArtNetPacketReceived(kind.code, data)) {
        return;
    }
    switch (kind.action) {
    case codec::PacketAction::ignore:
        break;
    case codec::PacketAction::unrecognised:
        diagnostic("Unrecognised OpCode in DataAvailable event.");
        break;
    case codec::PacketAction::pollReply:
        processPollReplyPacket(data.subspan(kPollReplyBufferOffset));
        break;
    case codec::PacketAction::versionTooOld:
        diagnostic("Packet recieved with ArtNet version number below 14 - ignoring this, as required by "
                   "the ArtNet specification.");
        break;
    case codec::PacketAction::poll:
        sendPollReply();
        break;
    case codec::PacketAction::dmx:
        if (pEvents.unhandledDMXpacketReceived) {
            pEvents.unhandledDMXpacketReceived(data.subspan(12));
        }
        break;
    case codec::PacketAction::other:
        if (pEvents.unhandledArtNetPacketReceived) {
            pEvents.unhandledArtNetPacketReceived(kind.code, data.subspan(12));
        }
        break;
    }
}

void cQZArtNetSocket_monoport::sendPoll()
{
    if (!pEndpoint.isBound()) {
        diagnostic("SendPoll: cQZArtNetSocket couldn't connect.");
        return;
    }
    // Every datagram from the Art-Net port is checked against our own addresses; they are
    // read again here, once a poll, instead of once a datagram.
    pEndpoint.refreshOwnAddresses();
    pEndpoint.send(pConfig.broadcastAddress, pConfig.port, pArtNetHeaderPoll);
}

void cQZArtNetSocket_monoport::sendPollReply()
{
    if (!pEndpoint.isBound()) {
        return;
    }
    const std::uint32_t address =
        IPaddressStringToBinary(pConfig.replyAddress.empty() ? pEndpoint.localAddress() : pConfig.replyAddress);
    const std::string shortName = pEvents.returnShortName ? pEvents.returnShortName() : std::string();
    const std::string longName = pEvents.returnLongName ? pEvents.returnLongName() : std::string();
    const ArtPollReplyPacket reply = codec::buildArtPollReply(address, shortName, longName);
    // The name handlers may have closed the socket.
    if (pEndpoint.isBound()) {
        pEndpoint.send(pConfig.broadcastAddress, pConfig.port, reply);
    }
}

void cQZArtNetSocket_monoport::pollReplyTimeOutTimerAction()
{
    const double now = pWallClock.nowSeconds();
    bool removedDestinations = false;
    for (std::size_t i = pNode.size(); i-- > 0;) {
        if (i >= pNode.size()) {
            continue;
        }
        const auto lastReply = pNodeTimeLastReplied.find(codec::replyIPaddress(pNode[i]));
        const double lastReplied = lastReply == pNodeTimeLastReplied.end() ? 0.0 : lastReply->second;
        if (now - lastReplied <= kNodeTimeOutSeconds) {
            continue;
        }
        removedDestinations = removeNode(i, true) || removedDestinations;
        if (pEvents.nodesChange) {
            pEvents.nodesChange();
        }
        if (pEvents.DMXdestinationsListChange) {
            pEvents.DMXdestinationsListChange(pDMXselectedDestinationIndex);
        }
    }
    // Frames must follow the wanted port address, not whichever destination moved into a
    // removed one's place.
    if (removedDestinations) {
        updateSelectedDMXdestination();
    }
    sendPoll();
}

void cQZArtNetSocket_monoport::processPollReplyPacket(std::span<const std::uint8_t> data)
{
    // A truncated reply cannot say which ports are outputs; taking it would replace a good
    // node's record with guesses, so it is dropped whole and does not even count as a reply.
    if (data.size() < kMinimumPollReplySize - kPollReplyBufferOffset) {
        return;
    }
    const std::span<const std::uint8_t> kept = data.first(std::min(data.size(), kStoredPollReplySize));
    std::vector<std::uint8_t> buffer(kept.begin(), kept.end());
    const std::uint32_t address = codec::replyIPaddress(buffer);
    pNodeTimeLastReplied[address] = pWallClock.nowSeconds();

    const auto findNode = [this, address] {
        return std::find_if(pNode.begin(), pNode.end(), [address](const std::vector<std::uint8_t>& node) {
            return codec::replyIPaddress(node) == address;
        });
    };

    if (findNode() == pNode.end()) {
        pNode.push_back(buffer);
        for (int port = 0; port < 4; ++port) {
            if (codec::isOutputPortType(codec::replyPortType(buffer, port))) {
                pDMXdestination.push_back(getDMXdestinationTypeFromNode(buffer, port));
            }
        }
        if (pEvents.nodesChange) {
            pEvents.nodesChange();
        }
        if (pEvents.DMXdestinationsListChange) {
            pEvents.DMXdestinationsListChange(pDMXselectedDestinationIndex);
        }
        updateSelectedDMXdestination();
        return;
    }

    for (int port = 0; port < 4; ++port) {
        const DMXdestinationType candidate = getDMXdestinationTypeFromNode(buffer, port);
        for (std::size_t d = 0; d < pDMXdestination.size(); ++d) {
            DMXdestinationType& destination = pDMXdestination[d];
            if (destination.IPaddress != candidate.IPaddress || destination.outputNumber != port) {
                continue;
            }
            if (destination.net == candidate.net && destination.subnet == candidate.subnet
                && destination.universe == candidate.universe) {
                continue;
            }
            destination.net = candidate.net;
            destination.subnet = candidate.subnet;
            destination.universe = candidate.universe;
            updateSelectedDMXdestination();
            if (pEvents.DMXdestinationDataChange) {
                pEvents.DMXdestinationDataChange(static_cast<std::int64_t>(d));
            }
        }
    }
    const auto known = findNode();
    if (known != pNode.end() && *known != buffer) {
        *known = std::move(buffer);
        if (pEvents.nodesChange) {
            pEvents.nodesChange();
        }
    }
}

DMXdestinationType cQZArtNetSocket_monoport::getDMXdestinationTypeFromNode(
    std::span<const std::uint8_t> buffer, std::int64_t port) const
{
    if (port < 0 || port > 3) {
        diagnostic("getDMXdestinationTypeFromNode: invalid port number.");
        return {};
    }
    return codec::destinationFromReply(buffer, static_cast<int>(port));
}

bool cQZArtNetSocket_monoport::matchesWantedPortAddress(const DMXdestinationType& destination) const
{
    return destination.net == pSelectedNet && destination.subnet == pSelectedSubnet
           && destination.universe == pSelectedUniverse;
}

void cQZArtNetSocket_monoport::updateSelectedDMXdestination()
{
    if (pDMXdestination.empty()) {
        return;
    }
    if (isValidDestinationIndex(pDMXselectedDestinationIndex)
        && matchesWantedPortAddress(pDMXdestination[static_cast<std::size_t>(pDMXselectedDestinationIndex)])) {
        return;
    }
    const auto wanted = [this](const DMXdestinationType& d) { return matchesWantedPortAddress(d); };
    auto chosen = std::find_if(pDMXdestination.begin(), pDMXdestination.end(), [&](const DMXdestinationType& d) {
        return d.IPaddress == pSelectedIPaddress && wanted(d);
    });
    if (chosen == pDMXdestination.end()) {
        chosen = std::find_if(pDMXdestination.begin(), pDMXdestination.end(), wanted);
    }
    if (chosen == pDMXdestination.end()) {
        // Raised even when it already was -1, so the owner hears that nothing matches.
        pDMXselectedDestinationIndex = -1;
        raiseDMXdestinationSelectionChange(-1);
        return;
    }
    const auto index = static_cast<std::int64_t>(chosen - pDMXdestination.begin());
    if (index != pDMXselectedDestinationIndex) {
        pDMXselectedDestinationIndex = index;
        raiseDMXdestinationSelectionChange(index);
    }
}

} // namespace quendal::artnet
