#pragma once

#include "quendal/platform/DatagramEndpoint.h"

#include <lo/lo_types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quendal::app::osc {

// What liblo found in a datagram, element by element, in order. A bundle's messages come
// between its bundleStart and bundleEnd; a broken datagram may stop anywhere.
class OscVisitor {
public:
    virtual ~OscVisitor() = default;
    virtual void bundleStart() = 0;
    virtual void bundleEnd() = 0;
    // path may be a pattern; types and argv as liblo gives them to a method.
    virtual void message(const char* path, const char* types, lo_arg** argv, int argc) = 0;
};

// The OSC input's UDP socket, bound to one address (an interface's, or 0.0.0.0 for all),
// inside a liblo server that reads what arrives on it. liblo parses every datagram and
// bundle; nothing here reads OSC by hand. liblo's own server binds every interface, so the
// socket is made and bound here and put in the place of liblo's.
//
// Blocking never: the socket is non-blocking, and the caller reads it when its descriptor
// is readable (a QSocketNotifier on the UI thread), never in a thread of liblo's.
class OscEndpoint {
public:
    // Binds a dotted IPv4 address and a port (0: one the system picks), or says plainly why
    // it could not, e.g. that another program has the port.
    static std::variant<std::unique_ptr<OscEndpoint>, std::string> open(const std::string& address,
                                                                        std::uint16_t port);
    ~OscEndpoint();
    OscEndpoint(const OscEndpoint&) = delete;
    OscEndpoint& operator=(const OscEndpoint&) = delete;

    int socketDescriptor() const;
    std::uint16_t localPort() const { return port_; }

    // The next waiting datagram and its sender, or nothing when none waits.
    std::optional<Datagram> receive();
    // Sends one datagram to the sender of an earlier one; false when the system refused it.
    bool send(const std::string& address, std::uint16_t port, std::span<const std::uint8_t> data);

    // liblo reads the datagram and calls the visitor for what it holds, in order. False
    // when liblo found the datagram malformed (the visitor may have seen part of it).
    bool parse(std::span<const std::uint8_t> data, OscVisitor& visitor);

private:
    OscEndpoint(lo_server server, std::uint16_t port);

    static int onMessage(const char* path, const char* types, lo_arg** argv, int argc, lo_message message,
                         void* self);
    static int onBundleStart(lo_timetag time, void* self);
    static int onBundleEnd(void* self);

    lo_server server_;
    std::uint16_t port_;
    OscVisitor* visitor_ = nullptr;
    std::vector<std::uint8_t> buffer_;
};

} // namespace quendal::app::osc
