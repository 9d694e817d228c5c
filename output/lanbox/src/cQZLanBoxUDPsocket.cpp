#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"

#include <algorithm>
#include <utility>

namespace quendal::output::lanbox {
namespace {

constexpr std::size_t kSequenceOffset = 2;
constexpr std::size_t kLengthOffset = 6;
constexpr std::size_t kChannelOffset = 8;
constexpr std::size_t kLevelOffset = 10;
// The length counts from the message code on, the code and length fields included.
constexpr std::size_t kLengthCountedFromOffset = 4;

template <typename Buffer>
void putBigEndian16(Buffer& buffer, std::size_t offset, std::uint16_t value)
{
    buffer[offset] = static_cast<std::uint8_t>(value >> 8);
    buffer[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

bool isChannel(std::int64_t channel)
{
    return channel >= cQZLanBoxUDPsocket::kFirstChannel && channel <= cQZLanBoxUDPsocket::kLastChannel;
}

} // namespace

cQZLanBoxUDPsocket::cQZLanBoxUDPsocket(DatagramEndpoint& endpoint, std::string destinationAddress,
                                       std::uint16_t port, std::string bindAddress,
                                       const OpenHandler& onOpen)
    : endpoint_(endpoint),
      pDestinationAddress(std::move(destinationAddress)),
      pPort(port),
      pBindAddress(std::move(bindAddress))
{
    endpoint_.setErrorHandler([this](const SocketError& error) {
        pLastErrorCode = error.number;
        if (onError_) {
            onError_(error);
        }
    });
    buildMB();
    if (onOpen) {
        onOpen();
    }
}

cQZLanBoxUDPsocket::~cQZLanBoxUDPsocket()
{
    endpoint_.setErrorHandler({}); // the endpoint may outlive us
    endpoint_.close();
}

void cQZLanBoxUDPsocket::setDestinationAddress(std::string address)
{
    pDestinationAddress = std::move(address);
}

void cQZLanBoxUDPsocket::setPort(std::int64_t port)
{
    if (port >= 0 && port <= 0xFFFF) {
        pPort = static_cast<std::uint16_t>(port);
    }
}

bool cQZLanBoxUDPsocket::connect()
{
    // A code left from an earlier session would otherwise read as a failure of this one.
    pLastErrorCode = 0;
    return endpoint_.bind(pBindAddress, pPort);
}

void cQZLanBoxUDPsocket::disconnect()
{
    endpoint_.close();
}

void cQZLanBoxUDPsocket::setDMXvalue(std::int64_t channel, std::int64_t level)
{
    putBigEndian16(mb, kSequenceOffset, nextSequenceNumber());
    if (!isChannel(channel)) {
        return;
    }
    putBigEndian16(mb, kChannelOffset, static_cast<std::uint16_t>(channel));
    mb[kLevelOffset] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, 255));
    if (endpoint_.isBound()) {
        endpoint_.send(pDestinationAddress, pPort, mb);
    }
}

void cQZLanBoxUDPsocket::setDMXvalue(std::int64_t channel, std::span<const std::uint8_t> levels)
{
    if (mbHeader.empty()) {
        buildMBHeader();
    }
    putBigEndian16(mbHeader, kSequenceOffset, nextSequenceNumber());
    putBigEndian16(mbHeader, kLengthOffset,
                   static_cast<std::uint16_t>(mbHeader.size() - kLengthCountedFromOffset + levels.size()));
    if (!isChannel(channel)) {
        return;
    }
    putBigEndian16(mbHeader, kChannelOffset, static_cast<std::uint16_t>(channel));
    if (endpoint_.isBound()) {
        pMultiMessage.assign(mbHeader.begin(), mbHeader.end());
        pMultiMessage.insert(pMultiMessage.end(), levels.begin(), levels.end());
        endpoint_.send(pDestinationAddress, pPort, pMultiMessage);
    }
}

void cQZLanBoxUDPsocket::buildMB()
{
    // Header, sequence, message code, length 7 (code, length, channel and level), then
    // channel, level and one padding byte that the length does not count.
    mb = {0xC0, 0xB7, 0x00, 0x00, 0xCA, 0xFE, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00};
}

void cQZLanBoxUDPsocket::buildMBHeader()
{
    mbHeader = {0xC0, 0xB7, 0x00, 0x00, 0xCA, 0xFE, 0x00, 0x00, 0x00, 0x00};
}

std::uint16_t cQZLanBoxUDPsocket::nextSequenceNumber()
{
    pLastUsedSequenceNumber = static_cast<std::uint16_t>(pLastUsedSequenceNumber + 1);
    return pLastUsedSequenceNumber;
}

} // namespace quendal::output::lanbox
