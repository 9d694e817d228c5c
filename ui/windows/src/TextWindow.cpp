#include "quendal/ui/TextWindow.h"

#include "quendal/app/App.h"
#include "quendal/app/KeyRouter.h"
#include "quendal/ui/DeskFonts.h"

#include <QCloseEvent>
#include <QPalette>
#include <QTextEdit>

namespace quendal::ui {

const TextWindowKind kAboutWindow{"About Quendal", kAboutWindowKeys, &app::App::windowIsOpenAbout,
                                  &app::App::setWindowIsOpenAbout, app::KeyReceiver::aboutText};
const TextWindowKind kManualWindow{"Manual", kManualWindowKeys, &app::App::windowIsOpenManual,
                                   &app::App::setWindowIsOpenManual, app::KeyReceiver::manualText};

TextWindow::TextWindow(const TextWindowKind& kind, const WindowServices& services, const TextFiller& fill)
    : SideWindow(services.menus), pKind(kind), pServices(services), pText(new QTextEdit(this))
{
    setWindowTitle(QString::fromUtf8(kind.title));

    pText->setReadOnly(true);
    pText->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pText->setFont(systemFont());
    pText->setTabChangesFocus(true);
    QPalette white = pText->palette();
    white.setColor(QPalette::Base, Qt::white);
    pText->setPalette(white);
    // The text fills the window and follows every resize.
    setCentralWidget(pText);
    if (fill) {
        fill(*pText);
    }

    const int menuBarHeight = installMenuBar();
    setMinimumSize(kMinimumSize, kMinimumSize);
    setMaximumSize(kMaximumSize, kMaximumSize);
    resize(kWidth, kHeight + menuBarHeight);
    placedFromPreferences(placeWindow(*this, services.app.preferences(), kind.keys));

    pServices.keys.registerReceiver(*this, app::KeyReceiver::window);
    pServices.keys.registerReceiver(*pText, kind.textReceiver);
    pOpen = true;
    (services.app.*kind.setOpen)(true);
    joinMenus();
}

TextWindow::~TextWindow()
{
    leave();
}

void TextWindow::leave()
{
    if (!pOpen) {
        return;
    }
    pOpen = false;
    leaveMenus();
    (pServices.app.*pKind.setOpen)(false);
}

void TextWindow::closeEvent(QCloseEvent* event)
{
    if (pOpen) {
        storeBounds(*this, pServices.app.preferences(), pKind.keys);
    }
    leave();
    event->accept();
}

void TextWindow::enableMenuItems(app::MenuItemStates& items)
{
    enableWindowMenuItems(items);
}

bool TextWindow::menuItemAction(app::MenuItem item)
{
    return windowMenuAction(item);
}

} // namespace quendal::ui
