#include "quendal/qt/testing/ProcessEvents.h"

#include <QCoreApplication>
#include <QTimer>

namespace quendal::testing {

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    // The deadline is itself an event, so waiting for more events cannot block past it;
    // and it is the only measure of time here, so no clock can disagree with it and wait
    // for an event that will never come.
    bool expired = false;
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    QObject::connect(&deadlineTimer, &QTimer::timeout, [&expired] { expired = true; });
    deadlineTimer.start(static_cast<int>(deadline.count()));
    while (!condition()) {
        if (expired) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace quendal::testing
