#pragma once

namespace quendal::application {

// For finding where the start goes: when the environment variable QUENDAL_STARTUP_TRACE is
// set (to anything but empty or 0), each call prints one line to the standard error with the
// phase just finished, the time since the launch and the resident memory then. The time counts
// from QUENDAL_LAUNCH_TIME_NS (wall clock, nanoseconds since 1970) when that is set, else from
// the process's own start as the kernel saw it. Without the variable it prints nothing.
void traceStartupPhase(const char* phase);

} // namespace quendal::application
