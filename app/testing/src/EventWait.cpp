#include "quendal/app/testing/EventWait.h"

#include <QCoreApplication>
#include <QTimer>

namespace quendal::app::testing {

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    // The deadline is itself an event, so waiting for more events cannot block past it.
    bool expired = false;
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    QObject::connect(&deadlineTimer, &QTimer::timeout, [&expired] { expired = true; });
    deadlineTimer.start(deadline);
    while (!condition()) {
        if (expired) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace quendal::app::testing
