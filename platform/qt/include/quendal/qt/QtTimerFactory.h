#pragma once

#include "quendal/platform/Timer.h"

#include <memory>

namespace quendal {

// Timers on the Qt event loop of the calling thread. They are precise timers: the
// Art-Net deferred send paces frames in tens of milliseconds, where a coarse timer's
// 5 % slack would show.
class QtTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<Timer> createTimer() override;
};

} // namespace quendal
