#pragma once

#include "quendal/app/MenuHandler.h"

class QAction;

namespace quendal::app {

class App;
class EventLogController;
class MainWindowCommands;
class SeparateWindowCommands;

// The application's own menu rules and commands, asked after the focused control and the
// window in front.
class ApplicationMenuHandlers final : public MenuHandler {
public:
    ApplicationMenuHandlers(App& app, EventLogController& log, MainWindowCommands& mainWindow,
                            SeparateWindowCommands& windows, QAction& toolTipsItem);

    void enableMenuItems(MenuItemStates& items) override;
    bool menuItemAction(MenuItem item) override;

    void _toolTips_Action();
    void _About_Action();
    void _HelpManual_Action();
    void _viewLog_Action();
    void _viewStage_Action();
    void _viewConnect_Action();
    void _EditPreferences_Action();
    void _FileSaveLog_Action();
    void _FileSaveLogAs_Action();

private:
    App& pApp;
    EventLogController& pLog;
    MainWindowCommands& pMainWindow;
    SeparateWindowCommands& pWindows;
    QAction& pToolTipsItem;
};

} // namespace quendal::app
