#include "quendal/application/OutputSockets.h"

namespace quendal::application {

OutputSockets::OutputSockets(TimerFactory& timers, const DeskNetworkSetup& setup)
    : interfaces_(setup.interfaces != nullptr ? *setup.interfaces : systemInterfaces_),
      artNet_(artNetEndpoint_, timers, monotonicClock_, wallClock_, setup.artNet),
      lanBox_(lanBoxEndpoint_, output::kLanBoxDefaultAddress, output::kLanBoxDefaultPort, setup.lanBoxBindAddress),
      deskOutput_(artNet_, lanBox_)
{
}

} // namespace quendal::application
