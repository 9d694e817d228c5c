#pragma once

#include <QObject>

class QWidget;

namespace quendal::application {

// For measuring the start: when the environment variable QUENDAL_LAUNCH_TIME_NS holds the
// wall-clock time (nanoseconds since 1970) at which the program was launched, prints once,
// to the standard error, how long after it the main window was first shown and painted.
// Without the variable it does nothing at all.
class StartupReport final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kLaunchTimeVariable = "QUENDAL_LAUNCH_TIME_NS";

    // Watches the window until its first paint, when the variable is set.
    explicit StartupReport(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    qint64 launchedAtNs_ = 0;
};

} // namespace quendal::application
