#include "quendal/app/osc/OscEndpoint.h"

#include <lo/lo.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quendal::app::osc {
namespace {

// The largest datagram UDP carries over IPv4.
constexpr std::size_t kMaxDatagram = 65507;
// Room for a burst (a surface's whole page of faders, a cue list's bundle storm) to wait
// while the UI thread is busy; the system may grant less.
constexpr int kReceiveBufferBytes = 1 << 20;

// liblo reports what it could not read through this; the caller counts it instead, and a
// flood must not write a line per datagram.
void ignoreLibloError(int /*number*/, const char* /*message*/, const char* /*where*/) {}

std::string plainBindError(int error, const std::string& address, std::uint16_t port)
{
    const std::string where = address + " port " + std::to_string(port);
    switch (error) {
    case EADDRINUSE: return "UDP port " + std::to_string(port) + " is taken by another program";
    case EADDRNOTAVAIL: return "This computer has no address " + address;
    case EACCES: return "UDP port " + std::to_string(port) + " needs administrator rights";
    default: return "Cannot listen on " + where + ": " + std::strerror(error);
    }
}

} // namespace

std::variant<std::unique_ptr<OscEndpoint>, std::string> OscEndpoint::open(const std::string& address,
                                                                          std::uint16_t port)
{
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1) {
        return "Not an IPv4 address: " + address;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::string("Cannot open a UDP socket: ") + std::strerror(errno);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) {
        const int error = errno;
        ::close(fd);
        return plainBindError(error, address, port);
    }
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);

    // liblo's server binds a port of its choosing on every interface; ours takes its
    // descriptor's place at once, so liblo owns and closes the socket bound above.
    lo_server server = lo_server_new_with_proto(nullptr, LO_UDP, ignoreLibloError);
    if (server == nullptr) {
        ::close(fd);
        return std::string("Cannot start the OSC reader (liblo)");
    }
    if (::dup2(fd, lo_server_get_socket_fd(server)) < 0) {
        const int error = errno;
        ::close(fd);
        lo_server_free(server);
        return std::string("Cannot start the OSC reader: ") + std::strerror(error);
    }
    ::close(fd);
    return std::unique_ptr<OscEndpoint>(new OscEndpoint(server, ntohs(bound.sin_port)));
}

OscEndpoint::OscEndpoint(lo_server server, std::uint16_t port)
    : server_(server), port_(port), buffer_(kMaxDatagram)
{
    // Bundles take effect when they arrive: a timed bundle is not held back for later.
    lo_server_enable_queue(server_, 0, 0);
    // Every path reaches one method, which returns "handled", so liblo never answers a
    // sender by itself (it replies to unhandled paths ending in '/').
    lo_server_add_method(server_, nullptr, nullptr, &OscEndpoint::onMessage, this);
    lo_server_add_bundle_handlers(server_, &OscEndpoint::onBundleStart, &OscEndpoint::onBundleEnd, this);
}

OscEndpoint::~OscEndpoint()
{
    lo_server_free(server_);
}

int OscEndpoint::socketDescriptor() const
{
    return lo_server_get_socket_fd(server_);
}

std::optional<Datagram> OscEndpoint::receive()
{
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t size = ::recvfrom(socketDescriptor(), buffer_.data(), buffer_.size(), MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&from), &length);
    if (size < 0) {
        return std::nullopt;
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    Datagram datagram;
    datagram.senderAddress = text;
    datagram.senderPort = ntohs(from.sin_port);
    datagram.data.assign(buffer_.begin(), buffer_.begin() + size);
    return datagram;
}

bool OscEndpoint::send(const std::string& address, std::uint16_t port, std::span<const std::uint8_t> data)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        return false;
    }
    return ::sendto(socketDescriptor(), data.data(), data.size(), MSG_DONTWAIT,
                    reinterpret_cast<const sockaddr*>(&to), sizeof to) == static_cast<ssize_t>(data.size());
}

bool OscEndpoint::parse(std::span<const std::uint8_t> data, OscVisitor& visitor)
{
    // An empty datagram, or one too short to hold a path, is not for liblo to read.
    if (data.size() < 4 || data.size() > buffer_.size()) {
        return false;
    }
    // liblo takes a writable buffer; give it a copy so the caller's bytes stay as they were.
    std::vector<std::uint8_t> copy(data.begin(), data.end());
    visitor_ = &visitor;
    const int result = lo_server_dispatch_data(server_, copy.data(), copy.size());
    visitor_ = nullptr;
    return result > 0;
}

int OscEndpoint::onMessage(const char* path, const char* types, lo_arg** argv, int argc, lo_message /*message*/,
                           void* self)
{
    auto* endpoint = static_cast<OscEndpoint*>(self);
    if (endpoint->visitor_ != nullptr) {
        endpoint->visitor_->message(path, types, argv, argc);
    }
    return 0;
}

int OscEndpoint::onBundleStart(lo_timetag /*time*/, void* self)
{
    auto* endpoint = static_cast<OscEndpoint*>(self);
    if (endpoint->visitor_ != nullptr) {
        endpoint->visitor_->bundleStart();
    }
    return 0;
}

int OscEndpoint::onBundleEnd(void* self)
{
    auto* endpoint = static_cast<OscEndpoint*>(self);
    if (endpoint->visitor_ != nullptr) {
        endpoint->visitor_->bundleEnd();
    }
    return 0;
}

} // namespace quendal::app::osc
