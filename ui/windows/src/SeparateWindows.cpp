#include "quendal/ui/SeparateWindows.h"

#include "quendal/app/App.h"
#include "quendal/ui/LogWindow.h"

#include <utility>

namespace quendal::ui {

namespace {

void bringForward(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// A window closed with the close box is already on its way out; one left open is closed
// (storing its place) and then deleted at once, as no event loop may run again.
void closeAndDelete(QWidget* window)
{
    if (window != nullptr) {
        window->close();
        delete window;
    }
}

} // namespace

SeparateWindows::SeparateWindows(const WindowServices& services, TextFiller aboutText, TextFiller manualText,
                                 QObject* parent)
    : QObject(parent), services_(services), aboutText_(std::move(aboutText)), manualText_(std::move(manualText))
{
}

SeparateWindows::~SeparateWindows()
{
    closeAndDelete(log_);
    closeAndDelete(about_);
    closeAndDelete(manual_);
}

LogWindow& SeparateWindows::showLogWindow()
{
    if (log_ == nullptr || !services_.app.windowIsOpenLog()) {
        log_ = new LogWindow(services_);
    }
    bringForward(*log_);
    return *log_;
}

TextWindow& SeparateWindows::showAboutWindow()
{
    return showTextWindow(about_, kAboutWindow, aboutText_);
}

TextWindow& SeparateWindows::showManualWindow()
{
    return showTextWindow(manual_, kManualWindow, manualText_);
}

TextWindow& SeparateWindows::showTextWindow(QPointer<TextWindow>& window, const TextWindowKind& kind,
                                            const TextFiller& fill)
{
    if (window == nullptr || !(services_.app.*kind.isOpen)()) {
        window = new TextWindow(kind, services_, fill);
    }
    bringForward(*window);
    return *window;
}

void SeparateWindows::closeAll()
{
    for (QWidget* window : {static_cast<QWidget*>(log_), static_cast<QWidget*>(about_),
                            static_cast<QWidget*>(manual_)}) {
        if (window != nullptr) {
            window->close();
        }
    }
}

bool SeparateWindows::isLogWindowModified() const
{
    return log_ != nullptr && services_.app.windowIsOpenLog() && log_->isWindowModified();
}

} // namespace quendal::ui
