#pragma once

#include <chrono>
#include <functional>

namespace quendal::testing {

// Runs the Qt event loop until `condition` holds or `deadline` has passed, and returns
// the condition. It sleeps in the event loop between events rather than spinning, so a
// test that waits for a datagram or a timer costs no CPU while it waits.
bool processEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds deadline = std::chrono::milliseconds(2000));

} // namespace quendal::testing
