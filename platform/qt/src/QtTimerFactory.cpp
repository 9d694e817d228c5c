#include "quendal/qt/QtTimerFactory.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

namespace quendal {
namespace {

int toQtInterval(std::int64_t periodMs)
{
    return static_cast<int>(std::clamp<std::int64_t>(periodMs, 0, std::numeric_limits<int>::max()));
}

class QtTimer final : public Timer {
public:
    QtTimer()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A copy, because the callback may replace itself or destroy this timer.
            Callback callback = callback_;
            if (callback) {
                callback();
            }
        });
    }

    void setCallback(Callback callback) override { callback_ = std::move(callback); }

    void startSingleShot(std::int64_t periodMs) override
    {
        timer_.setSingleShot(true);
        timer_.start(toQtInterval(periodMs));
    }

    void startRepeating(std::int64_t periodMs) override
    {
        timer_.setSingleShot(false);
        timer_.start(toQtInterval(periodMs));
    }

    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    Callback callback_;
};

} // namespace

std::unique_ptr<Timer> QtTimerFactory::createTimer()
{
    return std::make_unique<QtTimer>();
}

} // namespace quendal
