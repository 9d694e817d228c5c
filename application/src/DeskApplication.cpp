#include "quendal/application/DeskApplication.h"

#include "quendal/app/App.h"
#include "quendal/app/ApplicationMenus.h"
#include "quendal/app/DeskPreferencesAdapter.h"
#include "quendal/app/EventLogController.h"
#include "quendal/app/KeyRouter.h"
#include "quendal/app/PanelPreferencesAdapter.h"
#include "quendal/app/ToolTipPresenter.h"
#include "quendal/application/OutputSockets.h"
#include "quendal/desk/Desk.h"
#include "quendal/output/panel/ConnectionPanel.h"
#include "quendal/ui/CloseDialog.h"
#include "quendal/ui/MainWindow.h"
#include "quendal/ui/Resources.h"
#include "quendal/ui/SeparateWindows.h"
#include "quendal/ui/tabs/ConnectTabView.h"
#include "quendal/ui/tabs/LogTab.h"
#include "quendal/ui/tabs/QtPanelDialogs.h"
#include "quendal/ui/tabs/TabControls.h"

#include <QTextEdit>

#include <utility>

namespace quendal::application {

namespace {

ui::TextFiller richText(const QByteArray& (*resource)())
{
    return [resource](QTextEdit& area) { ui::tabs::showRichText(area, resource()); };
}

} // namespace

DeskApplication::DeskApplication(DeskApplicationSetup setup)
{
    sockets_ = std::make_unique<OutputSockets>(timers_, setup.network);
    app_ = std::make_unique<app::App>(setup.messages, setup.logFileChooser);
    app_->Event_Open(std::move(setup.preferencesFolder));
    toolTips_ = std::make_unique<app::ToolTipPresenter>(*app_);
    deskPreferences_ = std::make_unique<app::DeskPreferencesAdapter>(*app_);

    logTab_ = std::make_unique<ui::LogTab>();
    log_ = std::make_unique<app::EventLogController>(*app_, logTab_->controls(), *toolTips_);
    desk_ = std::make_unique<desk::Desk>(
        timers_, desk::DeskPorts{sockets_->deskOutput(), app_->level, *log_, *deskPreferences_, *toolTips_});
    keys_ = std::make_unique<app::KeyRouter>(
        [desk = desk_.get()](std::string_view key, bool shiftHeld) { return desk->handleKeyDown(key, shiftHeld); });
    windows_ = std::make_unique<ui::SeparateWindows>(ui::WindowServices{*app_, *log_, *keys_, *toolTips_},
                                                     richText(&ui::aboutText), richText(&ui::manualText));
    closeDialog_ = std::make_unique<ui::CloseDialog>();

    mainWindow_ = std::make_unique<ui::MainWindow>(ui::MainWindowParts{
        *app_, *desk_, *log_, *keys_, *windows_, *closeDialog_, windowSteps_, *logTab_, std::move(setup.quit)});
    // The tab panel owns it now.
    static_cast<void>(logTab_.release());

    panelSettings_ = std::make_unique<app::PanelPreferencesAdapter>(*app_);
    panelDialogs_ = std::make_unique<ui::QtPanelDialogs>(*mainWindow_);
    panelView_ = std::make_unique<ui::ConnectTabView>(mainWindow_->connectTab(), mainWindow_->preferencesTab());
    panel_ = std::make_unique<output::panel::ConnectionPanel>(output::panel::ConnectionPanelParts{
        sockets_->artNet(), sockets_->lanBox(), *desk_, app_->level, *panelSettings_, *panelDialogs_, *panelView_,
        sockets_->interfaces()});
    panelView_->forwardTo(*panel_);
    windowSteps_.attach(*panel_, *panelView_);

    menus_ = std::make_unique<app::ApplicationMenus>(*app_, *log_, *mainWindow_, *windows_);
    windows_->setMenus(*menus_);
    mainWindow_->installMenus(*menus_);
}

DeskApplication::~DeskApplication()
{
    // The members go in the reverse of their declaration, which is the reverse of the
    // construction: the menus and windows first (the open ones store their places), the App
    // with the preferences file after them, the sockets last. One step cannot wait for that:
    // the connection panel and its view go before the main window, which still holds the
    // window steps and runs them on a close; the steps let go of the panel now, so that a
    // close reaching the window during the teardown finds nothing to do, not a freed panel.
    windowSteps_.detach();
}

void DeskApplication::open()
{
    mainWindow_->open();
}

} // namespace quendal::application
