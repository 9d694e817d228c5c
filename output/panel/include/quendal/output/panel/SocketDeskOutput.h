#pragma once

#include "quendal/artnet/cQZArtNetSocket_monoport.h"
#include "quendal/desk/DeskPorts.h"
#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"
#include "quendal/output/sacn/SacnSender.h"

namespace quendal::output::panel {

// The desk's way out to the three outputs. It exists before the desk and needs nothing but
// the sockets, so the desk can be built on it and the connection panel, which needs the
// desk, after both. Which socket a level goes to is the desk's outputStatus, set by the
// panel; this class only passes the calls on.
class SocketDeskOutput final : public desk::DeskOutput {
public:
    SocketDeskOutput(output::artnet::cQZArtNetSocket_monoport& artNet, lanbox::cQZLanBoxUDPsocket& lanBox,
                     sacn::SacnSender& sacn)
        : artNet_(artNet), lanBox_(lanBox), sacn_(sacn)
    {
    }

    bool isLanBoxConnected() const override { return lanBox_.isConnected(); }
    void setDMXvalue(std::int64_t channel, std::int64_t value) override { lanBox_.setDMXvalue(channel, value); }
    void setDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values) override
    {
        artNet_.setDMXvalues(startChannel, values);
    }
    void setSacnDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values) override
    {
        sacn_.setDMXvalues(startChannel, values);
    }

private:
    output::artnet::cQZArtNetSocket_monoport& artNet_;
    lanbox::cQZLanBoxUDPsocket& lanBox_;
    sacn::SacnSender& sacn_;
};

} // namespace quendal::output::panel
