#pragma once

#include "quendal/platform/NetworkInterfaceSource.h"

#include <string>
#include <vector>

namespace quendal::testing {

// Interfaces a test makes up; nothing here is read from the machine.
class FakeNetworkInterfaceSource final : public NetworkInterfaceSource {
public:
    std::vector<NetworkInterfaceInfo> interfaces() const override
    {
        ++reads_;
        return list;
    }

    // An interface that is up and can broadcast, with one IPv4 address.
    static NetworkInterfaceInfo ethernet(std::string name, std::string address, std::string netmask)
    {
        NetworkInterfaceInfo info;
        info.displayName = name;
        info.name = std::move(name);
        info.isUp = true;
        info.canBroadcast = true;
        info.ipv4Addresses.push_back({std::move(address), std::move(netmask)});
        return info;
    }

    // The machine's loopback interface, lo with 127.0.0.1/8.
    static NetworkInterfaceInfo loopback()
    {
        NetworkInterfaceInfo info;
        info.name = "lo";
        info.displayName = "lo";
        info.isUp = true;
        info.isLoopBack = true;
        info.ipv4Addresses.push_back({"127.0.0.1", "255.0.0.0"});
        return info;
    }

    std::vector<NetworkInterfaceInfo> list;
    int reads() const { return reads_; }

private:
    mutable int reads_ = 0;
};

} // namespace quendal::testing
