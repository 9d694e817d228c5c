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
    pSockets = std::make_unique<OutputSockets>(pTimers, setup.network);
    pApp = std::make_unique<app::App>(setup.messages, setup.logFileChooser);
    pApp->Event_Open(std::move(setup.preferencesFolder));
    pToolTips = std::make_unique<app::ToolTipPresenter>(*pApp);
    pDeskPreferences = std::make_unique<app::DeskPreferencesAdapter>(*pApp);

    pLogTab = std::make_unique<ui::LogTab>(*pToolTips);
    pLog = std::make_unique<app::EventLogController>(*pApp, pLogTab->controls());
    pDesk = std::make_unique<desk::Desk>(
        pTimers, desk::DeskPorts{pSockets->deskOutput(), pApp->level, *pLog, *pDeskPreferences, *pToolTips});
    pKeys = std::make_unique<app::KeyRouter>(
        [desk = pDesk.get()](std::string_view key, bool shiftHeld) { return desk->handleKeyDown(key, shiftHeld); });
    pWindows = std::make_unique<ui::SeparateWindows>(ui::WindowServices{*pApp, *pLog, *pKeys, *pToolTips},
                                                     richText(&ui::aboutText), richText(&ui::manualText));
    pCloseDialog = std::make_unique<ui::CloseDialog>();

    pMainWindow = std::make_unique<ui::MainWindow>(ui::MainWindowParts{
        *pApp, *pDesk, *pLog, *pKeys, *pWindows, *pCloseDialog, pWindowSteps, *pLogTab, std::move(setup.quit)});
    // The tab panel owns it now.
    static_cast<void>(pLogTab.release());

    pPanelSettings = std::make_unique<app::PanelPreferencesAdapter>(*pApp);
    pPanelDialogs = std::make_unique<ui::QtPanelDialogs>(*pMainWindow);
    pPanelView = std::make_unique<ui::ConnectTabView>(pMainWindow->connectTab(), pMainWindow->preferencesTab());
    pPanel = std::make_unique<output::panel::ConnectionPanel>(output::panel::ConnectionPanelParts{
        pSockets->artNet(), pSockets->lanBox(), *pDesk, pApp->level, *pPanelSettings, *pPanelDialogs, *pPanelView,
        pSockets->interfaces()});
    pPanelView->forwardTo(*pPanel);
    pWindowSteps.attach(*pPanel, *pPanelView);

    pMenus = std::make_unique<app::ApplicationMenus>(*pApp, *pLog, *pMainWindow, *pWindows);
    pWindows->setMenus(*pMenus);
    pMainWindow->installMenus(*pMenus);
}

DeskApplication::~DeskApplication()
{
    // The reverse of the construction. The windows that are still open close first and
    // store their places; the App goes last and writes the preferences file.
    pMenus.reset();
    pWindowSteps.detach();
    pPanel.reset();
    pPanelView.reset();
    pPanelDialogs.reset();
    pPanelSettings.reset();
    pMainWindow.reset();
    pCloseDialog.reset();
    pWindows.reset();
    pKeys.reset();
    pDesk.reset();
    pLog.reset();
    pDeskPreferences.reset();
    pToolTips.reset();
    pApp.reset();
    pSockets.reset();
}

void DeskApplication::open()
{
    pMainWindow->open();
}

} // namespace quendal::application
