#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quendal {

// A timer on the one UI thread: off, one-shot or repeating. Its callback runs from the
// event loop, never from inside start().
class Timer {
public:
    using Callback = std::function<void()>;

    virtual ~Timer() = default;

    virtual void setCallback(Callback callback) = 0;
    // Starting a running timer restarts its period, so a one-shot fires after the last start.
    virtual void startSingleShot(std::int64_t periodMs) = 0;
    virtual void startRepeating(std::int64_t periodMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

} // namespace quendal
