#include "quendal/ui/SignalQuitPath.h"

#include "quendal/app/ClosePrompt.h"
#include "quendal/app/TerminationSignals.h"
#include "quendal/ui/CloseDialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <utility>

namespace quendal::ui {

SignalQuitPath::SignalQuitPath(app::TerminationSignals& caught, std::function<void()> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit))
{
    connect(&caught, &app::TerminationSignals::received, this, &SignalQuitPath::respond);
}

void SignalQuitPath::respond()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* closeDialog = qobject_cast<CloseDialog*>(modal)) {
        closeDialog->choose(app::CloseAnswer::dontSave);
        return;
    }
    if (modal != nullptr) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        // Once the code that opened the dialog has carried on.
        QTimer::singleShot(0, this, [this] { quit_(); });
        return;
    }
    quit_();
}

} // namespace quendal::ui
