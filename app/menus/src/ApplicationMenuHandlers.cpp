#include "quendal/app/ApplicationMenuHandlers.h"

#include "quendal/app/App.h"
#include "quendal/app/EventLogController.h"
#include "quendal/app/MainWindowCommands.h"

#include <QAction>

namespace quendal::app {

namespace {

QString caption(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

ApplicationMenuHandlers::ApplicationMenuHandlers(App& app, EventLogController& log,
                                                 MainWindowCommands& mainWindow,
                                                 SeparateWindowCommands& windows, QAction& toolTipsItem)
    : pApp(app), pLog(log), pMainWindow(mainWindow), pWindows(windows), pToolTipsItem(toolTipsItem)
{
}

void ApplicationMenuHandlers::enableMenuItems(MenuItemStates& items)
{
    items.enable(MenuItem::toolTips);
    items.enable(MenuItem::About);
    items.enable(MenuItem::FileSaveLogAs, pLog.holdsText());
    // The log window marks itself modified when an entry reaches it and unmarked when the
    // log is saved or cleared, so "Save Log" offers itself exactly while the log the user
    // is watching there has entries no file holds yet.
    items.enable(MenuItem::FileSaveLog, pApp.windowIsOpenLog() && pWindows.isLogWindowModified());
}

bool ApplicationMenuHandlers::menuItemAction(MenuItem item)
{
    switch (item) {
    case MenuItem::toolTips:
        _toolTips_Action();
        return true;
    case MenuItem::About:
        _About_Action();
        return true;
    case MenuItem::HelpManual:
        _HelpManual_Action();
        return true;
    case MenuItem::ViewLog:
        _viewLog_Action();
        return true;
    case MenuItem::ViewStage:
        _viewStage_Action();
        return true;
    case MenuItem::ViewConnect:
        _viewConnect_Action();
        return true;
    case MenuItem::EditPreferences:
        _EditPreferences_Action();
        return true;
    case MenuItem::FileSaveLog:
        _FileSaveLog_Action();
        return true;
    case MenuItem::FileSaveLogAs:
        _FileSaveLogAs_Action();
        return true;
    case MenuItem::FileQuit:
        pMainWindow.quitApplication();
        return true;
    default:
        return false;
    }
}

void ApplicationMenuHandlers::_toolTips_Action()
{
    // The caption is the switch's record; the setting lasts for this run only.
    if (pToolTipsItem.text() == caption(kShowToolTipsCaption)) {
        pToolTipsItem.setText(caption(kHideToolTipsCaption));
        pApp.setShowTT(true);
    } else {
        pToolTipsItem.setText(caption(kShowToolTipsCaption));
        pApp.setShowTT(false);
    }
}

void ApplicationMenuHandlers::_About_Action()
{
    if (pApp.windowIsOpenAbout()) {
        pWindows.bringAboutWindowForward();
    } else {
        pMainWindow.showTab(kAboutTab);
    }
}

void ApplicationMenuHandlers::_HelpManual_Action()
{
    if (pApp.windowIsOpenManual()) {
        pWindows.bringManualWindowForward();
    } else {
        pMainWindow.showTab(kManualTab);
    }
}

void ApplicationMenuHandlers::_viewLog_Action()
{
    if (pApp.windowIsOpenLog()) {
        pWindows.bringLogWindowForward();
    } else {
        pMainWindow.showTab(kLogTab);
    }
}

void ApplicationMenuHandlers::_viewStage_Action()
{
    pMainWindow.showTab(kStageTab);
}

void ApplicationMenuHandlers::_viewConnect_Action()
{
    pMainWindow.showTab(kConnectTab);
}

void ApplicationMenuHandlers::_EditPreferences_Action()
{
    pMainWindow.showTab(kPreferencesTab);
}

void ApplicationMenuHandlers::_FileSaveLog_Action()
{
    pLog.FileSaveLog();
}

void ApplicationMenuHandlers::_FileSaveLogAs_Action()
{
    pLog.FileSaveLogAs();
}

} // namespace quendal::app
