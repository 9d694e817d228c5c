#include "quendal/ui/SignalQuitPath.h"

#include "quendal/app/TerminationSignals.h"
#include "quendal/ui/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace quendal::ui {

SignalQuitPath::SignalQuitPath(app::TerminationSignals& caught, MainWindow& mainWindow, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow)
{
    connect(&caught, &app::TerminationSignals::received, this, &SignalQuitPath::respond);
}

void SignalQuitPath::respond()
{
    // First, while the log is whole and before any dismissed dialog's caller carries on.
    mainWindow_.quitNow();

    // Innermost first. A dialog that will not go (one that ignores its close) is left to
    // the ended event loop rather than tried for ever.
    QPointer<QWidget> previous;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == previous) {
            break;
        }
        previous = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
}

} // namespace quendal::ui
