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
    : QObject(parent), pServices(services), pAboutText(std::move(aboutText)), pManualText(std::move(manualText))
{
}

SeparateWindows::~SeparateWindows()
{
    closeAndDelete(pLog);
    closeAndDelete(pAbout);
    closeAndDelete(pManual);
}

LogWindow& SeparateWindows::showLogWindow()
{
    if (pLog == nullptr || !pServices.app.windowIsOpenLog()) {
        pLog = new LogWindow(pServices);
    }
    bringForward(*pLog);
    return *pLog;
}

TextWindow& SeparateWindows::showAboutWindow()
{
    return showTextWindow(pAbout, kAboutWindow, pAboutText);
}

TextWindow& SeparateWindows::showManualWindow()
{
    return showTextWindow(pManual, kManualWindow, pManualText);
}

TextWindow& SeparateWindows::showTextWindow(QPointer<TextWindow>& window, const TextWindowKind& kind,
                                            const TextFiller& fill)
{
    if (window == nullptr || !(pServices.app.*kind.isOpen)()) {
        window = new TextWindow(kind, pServices, fill);
    }
    bringForward(*window);
    return *window;
}

void SeparateWindows::closeAll()
{
    for (QWidget* window : {static_cast<QWidget*>(pLog), static_cast<QWidget*>(pAbout),
                            static_cast<QWidget*>(pManual)}) {
        if (window != nullptr) {
            window->close();
        }
    }
}

bool SeparateWindows::isLogWindowModified() const
{
    return pLog != nullptr && pServices.app.windowIsOpenLog() && pLog->isWindowModified();
}

} // namespace quendal::ui
