#include "quendal/app/MainLogMenuHandler.h"

#include "quendal/app/EventLogController.h"
#include "quendal/app/LogView.h"

namespace quendal::app {

void MainLogMenuHandler::enableMenuItems(MenuItemStates& items)
{
    items.enable(MenuItem::EditClear, pLog.holdsText());
    items.enable(MenuItem::EditCopy, pLog.mainView().hasSelection());
}

bool MainLogMenuHandler::menuItemAction(MenuItem item)
{
    switch (item) {
    case MenuItem::EditCopy:
        pLog.EditCopy();
        return true;
    case MenuItem::EditClear:
        pLog.EditClear();
        return true;
    default:
        return false;
    }
}

} // namespace quendal::app
