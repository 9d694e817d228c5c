#pragma once

#include <chrono>
#include <functional>

namespace quendal::app::testing {

// Runs the event loop until `condition` holds or the deadline passes, and returns the
// condition. It waits for events rather than spinning or sleeping.
bool processEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds deadline = std::chrono::milliseconds(2000));

} // namespace quendal::app::testing
