#pragma once

#include <QObject>

namespace quendal::app {
class TerminationSignals;
}

namespace quendal::ui {

class MainWindow;

// What SIGTERM, SIGINT and SIGHUP do: quit now, whatever is open. A service manager or a
// logging-out session sends one and then, soon after, a signal that cannot be caught; by
// then the rig must be dark and the settings kept. So the close steps run at once (the
// outputs zeroed, the settings and window places stored, the event loop ended), unsaved log
// entries go to a recovery file rather than to a question, and every dialog still open (a
// file dialog, the close prompt, a message) is dismissed so that the code waiting on it
// returns to the ending event loop. Nothing is answered on the user's behalf: the close
// prompt is cancelled, not told "Don't Save".
class SignalQuitPath final : public QObject {
    Q_OBJECT

public:
    SignalQuitPath(app::TerminationSignals& caught, MainWindow& mainWindow, QObject* parent = nullptr);

    // What a caught signal does.
    void respond();

private:
    MainWindow& mainWindow_;
};

} // namespace quendal::ui
