#pragma once

#include "quendal/output/NetworkDefaults.h"
#include "quendal/platform/DatagramEndpoint.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quendal::output::lanbox {

// The LanBox listens on every interface of this machine unless told otherwise.
inline constexpr const char* kLanBoxBindAddress = "0.0.0.0";

// Sends levels to a LanBox: every call becomes one channel-write datagram, at once, with
// no coalescing. The endpoint belongs to this socket for its whole life; the port is both
// the port it binds to and the LanBox's port.
class cQZLanBoxUDPsocket {
public:
    using OpenHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const SocketError&)>;

    static constexpr std::int64_t kFirstChannel = 1;
    static constexpr std::int64_t kLastChannel = 512;

    // Raises Open (onOpen) before returning, so its handler is given here.
    explicit cQZLanBoxUDPsocket(DatagramEndpoint& endpoint,
                                std::string destinationAddress = kLanBoxDefaultAddress,
                                std::uint16_t port = kLanBoxDefaultPort,
                                std::string bindAddress = kLanBoxBindAddress,
                                const OpenHandler& onOpen = {});
    // Closes the socket.
    ~cQZLanBoxUDPsocket();
    cQZLanBoxUDPsocket(const cQZLanBoxUDPsocket&) = delete;
    cQZLanBoxUDPsocket& operator=(const cQZLanBoxUDPsocket&) = delete;

    const std::string& destinationAddress() const { return pDestinationAddress; }
    // Takes effect with the next message, also while bound.
    void setDestinationAddress(std::string address);

    std::uint16_t port() const { return pPort; }
    // Values outside 0-65535 are ignored. Takes effect as destination port with the next
    // message, and as the bound port at the next connect().
    void setPort(std::int64_t port);

    const std::string& bindAddress() const { return pBindAddress; }

    // Binds to the bind address and port (re-binding if already bound). A failure is
    // raised through the error event and left in lastErrorCode().
    bool connect();
    void disconnect();
    bool isConnected() const { return endpoint_.isBound(); }

    // The number of the last socket error since the last connect(); 0 when there was none.
    std::int64_t lastErrorCode() const { return pLastErrorCode; }

    // Channel 1-512, level clamped to 0-255. Any other channel sends nothing but still
    // uses up a sequence number.
    void setDMXvalue(std::int64_t channel, std::int64_t level);
    // Levels for consecutive channels from `channel` on, in one message.
    void setDMXvalue(std::int64_t channel, std::span<const std::uint8_t> levels);
    // Messages built since construction, modulo 65536, sent or not.
    std::uint16_t packetsSent() const { return pLastUsedSequenceNumber; }

    // The endpoint's errors, passed on unchanged.
    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

private:
    void buildMB();
    void buildMBHeader();
    std::uint16_t nextSequenceNumber();

    DatagramEndpoint& endpoint_;
    std::string pDestinationAddress;
    std::uint16_t pLastUsedSequenceNumber = 0;
    std::array<std::uint8_t, 12> mb{};
    std::vector<std::uint8_t> mbHeader; // empty until the first multi-channel message
    std::vector<std::uint8_t> pMultiMessage; // header and levels, reused between messages
    std::uint16_t pPort;
    std::string pBindAddress;
    std::int64_t pLastErrorCode = 0;
    ErrorHandler onError_;
};

} // namespace quendal::output::lanbox
