#pragma once

#include "quendal/desk/DeskPorts.h"
#include "quendal/ui/MainWindowOutputs.h"

namespace quendal::application {

// The outputs while no DMX output is wired to the desk: levels light the lamps only, the
// desk's outputStatus stays notConnected, and at opening and closing there is nothing to
// bind, silence or store. Nothing reaches the network.
class DisconnectedOutputs final : public desk::DeskOutput, public ui::MainWindowOutputs {
public:
    bool isLanBoxConnected() const override { return false; }
    void setDMXvalue(std::int64_t /*channel*/, std::int64_t /*value*/) override {}
    void setDMXvalues(std::int64_t /*startChannel*/, std::span<const std::uint8_t> /*values*/) override {}

    void windowOpening() override {}
    void windowClosing() override {}
};

} // namespace quendal::application
