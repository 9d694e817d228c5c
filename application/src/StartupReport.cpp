#include "quendal/application/StartupReport.h"

#include "quendal/application/StartupTrace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace quendal::application {

StartupReport::StartupReport(QWidget& window) : QObject(&window)
{
    bool valid = false;
    launchedAtNs_ = qEnvironmentVariable(kLaunchTimeVariable).toLongLong(&valid);
    if (valid && launchedAtNs_ > 0) {
        window.installEventFilter(this);
    }
}

bool StartupReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // Once the paint that is starting now has reached the screen.
        QTimer::singleShot(0, this, &StartupReport::report);
    }
    return false;
}

void StartupReport::report()
{
    traceStartupPhase("first paint shown");
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::fprintf(stderr, "quendal: main window shown %.1f ms after launch\n",
                 static_cast<double>(now - launchedAtNs_) / 1e6);
    std::fflush(stderr);
}

} // namespace quendal::application
