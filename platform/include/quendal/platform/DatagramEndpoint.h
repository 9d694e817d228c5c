#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quendal {

struct Datagram {
    std::string senderAddress; // dotted IPv4
    std::uint16_t senderPort = 0;
    std::vector<std::uint8_t> data;
};

struct SocketError {
    std::int64_t number = 0;
    std::string message;
};

// One UDP socket. Handlers are called synchronously on the UI thread.
class DatagramEndpoint {
public:
    using DataAvailableHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const SocketError&)>;

    virtual ~DatagramEndpoint() = default;

    // Binds to a dotted IPv4 address ("0.0.0.0" for all interfaces) and port, with
    // broadcast sending allowed. On failure returns false and reports through the error handler.
    virtual bool bind(const std::string& address, std::uint16_t port) = 0;
    virtual void close() = 0;
    virtual bool isBound() const = 0;
    virtual std::uint16_t localPort() const = 0;
    // The address peers know this machine by, dotted; empty while unbound.
    virtual std::string localAddress() const = 0;
    // Whether a sender address belongs to this machine (used to drop our own broadcasts).
    // It is asked for every datagram, so an endpoint may answer from the addresses it read
    // at bind or at the last refreshOwnAddresses.
    virtual bool isOwnAddress(const std::string& address) const = 0;
    // Reads the machine's own addresses again, so that one that came or went since the
    // bind counts; the Art-Net socket calls this at every poll.
    virtual void refreshOwnAddresses() {}

    // Returns false when the datagram was not sent: a failed send is reported through the
    // error handler; a send while unbound is simply dropped, as the outputs expect.
    virtual bool send(const std::string& address, std::uint16_t port,
                      std::span<const std::uint8_t> data) = 0;
    // Asks for a receive buffer of about `bytes` for the bound socket, so that a burst of
    // datagrams can wait while the UI thread is busy. Answers the size the system reports
    // granting (it may cap the request; Linux reports twice what it was asked, for its
    // bookkeeping), or 0 when unbound or unknown.
    virtual std::int64_t requestReceiveBufferSize(std::int64_t bytes)
    {
        static_cast<void>(bytes);
        return 0;
    }
    // Sends multicast out of the interface that has this dotted address, instead of where
    // the default route points. Only while bound; false when the system refuses it.
    virtual bool setMulticastInterface(const std::string& interfaceAddress)
    {
        static_cast<void>(interfaceAddress);
        return false;
    }
    virtual bool hasPendingDatagram() const = 0;
    virtual std::optional<Datagram> readDatagram() = 0;

    virtual void setDataAvailableHandler(DataAvailableHandler handler) = 0;
    virtual void setErrorHandler(ErrorHandler handler) = 0;
};

} // namespace quendal
