#pragma once

#include "quendal/platform/NetworkInterfaceSource.h"

namespace quendal {

// The machine's interfaces through QNetworkInterface::allInterfaces().
class QtNetworkInterfaceSource final : public NetworkInterfaceSource {
public:
    std::vector<NetworkInterfaceInfo> interfaces() const override;
};

} // namespace quendal
