#include "quendal/testing/FakeDatagramEndpoint.h"

#include <algorithm>
#include <utility>

namespace quendal::testing {

bool FakeDatagramEndpoint::bind(const std::string& address, std::uint16_t port)
{
    if (bindFailure_) {
        close(); // as a real socket, which must let go of its old binding before it re-binds
        SocketError error = *bindFailure_;
        bindFailure_.reset();
        if (onError_) {
            onError_(error);
        }
        return false;
    }
    bound_ = true;
    boundAddress_ = address;
    port_ = port;
    return true;
}

void FakeDatagramEndpoint::close()
{
    bound_ = false;
    incoming_.clear();
    multicastInterface_.clear();
}

bool FakeDatagramEndpoint::setMulticastInterface(const std::string& interfaceAddress)
{
    if (!bound_ || interfaceAddress == refusedMulticastInterface_)
        return false;
    multicastInterface_ = interfaceAddress;
    return true;
}

bool FakeDatagramEndpoint::isOwnAddress(const std::string& address) const
{
    return address == localAddress_ || ownAddresses_.count(address) != 0;
}

bool FakeDatagramEndpoint::send(const std::string& address, std::uint16_t port,
                                std::span<const std::uint8_t> data)
{
    if (sendFailure_) {
        if (onError_) {
            onError_(*sendFailure_);
        }
        return false;
    }
    if (!bound_) {
        return false;
    }
    sent_.push_back(SentDatagram{address, port, std::vector<std::uint8_t>(data.begin(), data.end())});
    return true;
}

std::int64_t FakeDatagramEndpoint::requestReceiveBufferSize(std::int64_t bytes)
{
    if (!bound_) {
        return 0;
    }
    requestedReceiveBuffer_ = bytes;
    return std::min(bytes, receiveBufferLimit_);
}

std::optional<Datagram> FakeDatagramEndpoint::readDatagram()
{
    if (incoming_.empty()) {
        return std::nullopt;
    }
    Datagram d = std::move(incoming_.front());
    incoming_.pop_front();
    return d;
}

void FakeDatagramEndpoint::inject(Datagram datagram)
{
    injectBatch({std::move(datagram)});
}

void FakeDatagramEndpoint::inject(const std::string& fromAddress, std::uint16_t fromPort,
                                  std::vector<std::uint8_t> data)
{
    inject(Datagram{fromAddress, fromPort, std::move(data)});
}

void FakeDatagramEndpoint::injectBatch(std::vector<Datagram> datagrams)
{
    if (!bound_) {
        return; // an unbound socket receives nothing
    }
    for (auto& d : datagrams) {
        incoming_.push_back(std::move(d));
    }
    if (onData_) {
        onData_();
    }
}

void FakeDatagramEndpoint::raiseError(std::int64_t number, const std::string& message)
{
    if (onError_) {
        onError_(SocketError{number, message});
    }
}

void FakeDatagramEndpoint::failNextBind(std::int64_t number, std::string message)
{
    bindFailure_ = SocketError{number, std::move(message)};
}

void FakeDatagramEndpoint::failSends(std::int64_t number, std::string message)
{
    sendFailure_ = SocketError{number, std::move(message)};
}

std::vector<SentDatagram> FakeDatagramEndpoint::takeSent()
{
    return std::exchange(sent_, {});
}

} // namespace quendal::testing
