#pragma once

#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/output/NetworkDefaults.h"
#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quendal {
class NetworkInterfaceSource;
}

namespace quendal::application {

// Where the run's outputs bind and send. The defaults are the production addresses of
// NetworkDefaults.h; tests point them at loopback or at a network namespace of their own.
struct DeskNetworkSetup {
    // The Art-Net socket's bind address, its port, and the broadcast address of the
    // primary network that the "Network" pop-up offers first.
    output::artnet::ArtNetSocketConfig artNet;
    // The LanBox socket binds here, on the port the user gives.
    std::string lanBoxBindAddress = output::lanbox::kLanBoxBindAddress;
    // Where sACN frames go, to the group or the unicast host alike.
    std::uint16_t sacnPort = output::kSacnPort;
    // The machine's interfaces for the "Network" pop-up; the system's own when null.
    // Must outlive the run.
    const NetworkInterfaceSource* interfaces = nullptr;
    // Where the remote page's server listens whatever network the Remote box names; empty
    // for the box's choice. Tests give 127.0.0.1.
    std::string remoteListenAddress;
    // OSC control binds here whatever network its setting names, when given (tests: loopback).
    std::optional<std::string> oscBindAddress;
};

} // namespace quendal::application
