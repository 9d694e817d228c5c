#pragma once

#include "quendal/application/DeskNetworkSetup.h"
#include "quendal/output/panel/SocketDeskOutput.h"
#include "quendal/qt/QtClocks.h"
#include "quendal/qt/QtDatagramEndpoint.h"
#include "quendal/qt/QtNetworkInterfaceSource.h"

namespace quendal::application {

// The run's two DMX outputs over real UDP sockets, with the clocks they pace frames by, and
// the desk's way out to them. Made before the desk, which sends through deskOutput(), and
// destroyed after everything that uses them. Nothing is bound until the connection panel
// connects an output.
class OutputSockets {
public:
    // The timers must outlive the sockets.
    OutputSockets(TimerFactory& timers, const DeskNetworkSetup& setup);
    OutputSockets(const OutputSockets&) = delete;
    OutputSockets& operator=(const OutputSockets&) = delete;

    artnet::cQZArtNetSocket_monoport& artNet() { return pArtNet; }
    output::cQZLanBoxUDPsocket& lanBox() { return pLanBox; }
    desk::DeskOutput& deskOutput() { return pDeskOutput; }
    const NetworkInterfaceSource& interfaces() const { return pInterfaces; }

private:
    QtMonotonicClock pMonotonicClock;
    QtWallClock pWallClock;
    QtNetworkInterfaceSource pSystemInterfaces;
    const NetworkInterfaceSource& pInterfaces;
    QtDatagramEndpoint pArtNetEndpoint;
    QtDatagramEndpoint pLanBoxEndpoint;
    artnet::cQZArtNetSocket_monoport pArtNet;
    output::cQZLanBoxUDPsocket pLanBox;
    output::panel::SocketDeskOutput pDeskOutput;
};

} // namespace quendal::application
