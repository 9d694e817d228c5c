#pragma once

#include <QObject>

#include <functional>

namespace quendal::app {
class TerminationSignals;
}

namespace quendal::ui {

// What SIGTERM, SIGINT and SIGHUP do: the same quit path as the menu's Quit, so the output
// is silenced and the settings are kept.
//  - While the close dialog asks whether to save the log, the signal answers "Don't Save":
//    nobody may be there to answer, and the close it belongs to then goes on.
//  - While another modal dialog is open (a file dialog, a message), it is dismissed as if
//    cancelled, and the quit path follows once it has gone.
//  - Otherwise the quit path starts at once.
class SignalQuitPath final : public QObject {
    Q_OBJECT

public:
    SignalQuitPath(app::TerminationSignals& caught, std::function<void()> quit, QObject* parent = nullptr);

    // What a caught signal does.
    void respond();

private:
    std::function<void()> quit_;
};

} // namespace quendal::ui
