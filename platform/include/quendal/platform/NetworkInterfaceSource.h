#pragma once

#include <string>
#include <vector>

namespace quendal {

// One IPv4 address of an interface, both parts dotted, as the system reports them.
struct NetworkInterfaceAddress {
    std::string address;
    std::string netmask;

    friend bool operator==(const NetworkInterfaceAddress&, const NetworkInterfaceAddress&) = default;
};

// A network interface of this machine as the system describes it at the moment it is asked.
struct NetworkInterfaceInfo {
    // The system's own name ("eth0", "en0"): what a setting remembers the interface by.
    std::string name;
    // What a person knows it as; on Linux and macOS the same as name, on Windows e.g. "Ethernet".
    std::string displayName;
    bool isUp = false;
    bool isLoopBack = false;
    bool isPointToPoint = false;
    bool canBroadcast = false;
    // In the order the system lists them; IPv6 addresses are left out.
    std::vector<NetworkInterfaceAddress> ipv4Addresses;

    friend bool operator==(const NetworkInterfaceInfo&, const NetworkInterfaceInfo&) = default;
};

// Lists the machine's network interfaces. Each call reads the system afresh, since
// interfaces come and go (a USB adaptor plugged in, an address from DHCP); it costs a few
// system calls, so callers ask when a person acts, not per datagram.
class NetworkInterfaceSource {
public:
    virtual ~NetworkInterfaceSource() = default;
    virtual std::vector<NetworkInterfaceInfo> interfaces() const = 0;
};

} // namespace quendal
