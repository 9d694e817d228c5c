#include "quendal/ui/TextWindow.h"

#include "quendal/app/App.h"
#include "quendal/app/ApplicationMenus.h"
#include "quendal/app/KeyRouter.h"
#include "quendal/ui/DeskFonts.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPalette>
#include <QTextEdit>

namespace quendal::ui {

const TextWindowKind kAboutWindow{"About Quendal", kAboutWindowKeys, &app::App::windowIsOpenAbout,
                                  &app::App::setWindowIsOpenAbout, app::KeyReceiver::aboutText};
const TextWindowKind kManualWindow{"Manual", kManualWindowKeys, &app::App::windowIsOpenManual,
                                   &app::App::setWindowIsOpenManual, app::KeyReceiver::manualText};

TextWindow::TextWindow(const TextWindowKind& kind, const WindowServices& services, const TextFiller& fill)
    : pKind(kind), pServices(services), pMenus(services.menus), pText(new QTextEdit(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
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

    int menuBarHeight = 0;
    if (pMenus != nullptr) {
        setMenuBar(pMenus->createMenuBar(this));
        menuBarHeight = menuBar()->sizeHint().height();
    }
    setMinimumSize(kMinimumSize, kMinimumSize);
    setMaximumSize(kMaximumSize, kMaximumSize);
    resize(kWidth, kHeight + menuBarHeight);
    pCornerPlacementPending = !placeWindow(*this, services.app.preferences(), kind.keys);

    pServices.keys.registerReceiver(*this, app::KeyReceiver::window);
    pServices.keys.registerReceiver(*pText, kind.textReceiver);
    pOpen = true;
    (services.app.*kind.setOpen)(true);
    if (pMenus != nullptr) {
        pMenus->registerWindow(*this, *this);
    }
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
    if (pMenus != nullptr) {
        pMenus->unregister(*this);
    }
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

void TextWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (pCornerPlacementPending) {
        pCornerPlacementPending = false;
        placeAgainInCorner(*this, DefaultCorner::topRight);
    }
}

void TextWindow::enableMenuItems(app::MenuItemStates& items)
{
    items.enable(app::MenuItem::WindowsZoom);
}

bool TextWindow::menuItemAction(app::MenuItem item)
{
    switch (item) {
    case app::MenuItem::WindowsMinimize:
        showMinimized();
        return true;
    case app::MenuItem::WindowsZoom:
        showMaximized();
        return true;
    case app::MenuItem::WindowsClose:
        close();
        return true;
    default:
        return false;
    }
}

} // namespace quendal::ui
