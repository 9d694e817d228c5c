#include "quendal/application/OutputSockets.h"

namespace quendal::application {

OutputSockets::OutputSockets(TimerFactory& timers, const DeskNetworkSetup& setup)
    : pInterfaces(setup.interfaces != nullptr ? *setup.interfaces : pSystemInterfaces),
      pArtNet(pArtNetEndpoint, timers, pMonotonicClock, pWallClock, setup.artNet),
      pLanBox(pLanBoxEndpoint, output::kLanBoxDefaultAddress, output::kLanBoxDefaultPort, setup.lanBoxBindAddress),
      pDeskOutput(pArtNet, pLanBox)
{
}

} // namespace quendal::application
