#include "quendal/qt/testing/ProcessEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace quendal::testing {

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Guarantees an event at the deadline, so waiting for more events cannot block past it.
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.start(static_cast<int>(deadline.count()));
    while (!condition()) {
        if (elapsed.hasExpired(deadline.count())) {
            return condition();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace quendal::testing
