#pragma once

#include "quendal/platform/DatagramEndpoint.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace quendal::testing {

struct SentDatagram {
    std::string address;
    std::uint16_t port = 0;
    std::vector<std::uint8_t> data;
};

// A datagram endpoint in memory: records what the code under test sends, and lets the
// test deliver datagrams and socket errors to it.
class FakeDatagramEndpoint final : public DatagramEndpoint {
public:
    bool bind(const std::string& address, std::uint16_t port) override;
    void close() override;
    bool isBound() const override { return bound_; }
    std::uint16_t localPort() const override { return bound_ ? port_ : 0; }
    std::string localAddress() const override { return bound_ ? localAddress_ : std::string(); }
    bool isOwnAddress(const std::string& address) const override;
    void refreshOwnAddresses() override { ++ownAddressRefreshes_; }

    bool send(const std::string& address, std::uint16_t port,
              std::span<const std::uint8_t> data) override;
    // Grants what is asked, up to the limit set with limitReceiveBuffer.
    std::int64_t requestReceiveBufferSize(std::int64_t bytes) override;
    // Accepted while bound, unless the address was marked with refuseMulticastInterface.
    bool setMulticastInterface(const std::string& interfaceAddress) override;
    bool hasPendingDatagram() const override { return !incoming_.empty(); }
    std::optional<Datagram> readDatagram() override;

    void setDataAvailableHandler(DataAvailableHandler handler) override { onData_ = std::move(handler); }
    void setErrorHandler(ErrorHandler handler) override { onError_ = std::move(handler); }

    // --- test side ---
    // Queues a datagram and raises data-available, as the event loop would.
    void inject(Datagram datagram);
    void inject(const std::string& fromAddress, std::uint16_t fromPort, std::vector<std::uint8_t> data);
    // Queues several and raises data-available once, so one handler call must drain them all.
    void injectBatch(std::vector<Datagram> datagrams);
    void raiseError(std::int64_t number, const std::string& message);

    void setLocalAddress(std::string address) { localAddress_ = std::move(address); }
    void addOwnAddress(std::string address) { ownAddresses_.insert(std::move(address)); }
    int ownAddressRefreshes() const { return ownAddressRefreshes_; }
    void limitReceiveBuffer(std::int64_t bytes) { receiveBufferLimit_ = bytes; }
    // 0 until a size is asked for.
    std::int64_t requestedReceiveBufferBytes() const { return requestedReceiveBuffer_; }
    // The next bind() fails with this error (reported through the error handler) and leaves
    // the endpoint unbound.
    void failNextBind(std::int64_t number, std::string message);
    // send() fails with this error until cleared.
    void failSends(std::int64_t number, std::string message);
    void clearSendFailure() { sendFailure_.reset(); }

    const std::vector<SentDatagram>& sent() const { return sent_; }
    // Returns and forgets what was sent so far.
    std::vector<SentDatagram> takeSent();
    const std::string& boundAddress() const { return boundAddress_; }
    // Empty until set; forgotten at close.
    const std::string& multicastInterface() const { return multicastInterface_; }
    void refuseMulticastInterface(std::string address) { refusedMulticastInterface_ = std::move(address); }

private:
    bool bound_ = false;
    std::uint16_t port_ = 0;
    std::string boundAddress_;
    std::string multicastInterface_;
    std::string refusedMulticastInterface_;
    std::string localAddress_ = "127.0.0.1";
    std::set<std::string> ownAddresses_;
    int ownAddressRefreshes_ = 0;
    std::int64_t receiveBufferLimit_ = 4 * 1024 * 1024;
    std::int64_t requestedReceiveBuffer_ = 0;
    std::deque<Datagram> incoming_;
    std::vector<SentDatagram> sent_;
    std::optional<SocketError> bindFailure_;
    std::optional<SocketError> sendFailure_;
    DataAvailableHandler onData_;
    ErrorHandler onError_;
};

} // namespace quendal::testing
