#include "quendal/app/MainLogMenuHandler.h"

#include "quendal/app/EventLogController.h"
#include "quendal/app/LogView.h"

namespace quendal::app {

void MainLogMenuHandler::enableMenuItems(MenuItemStates& items)
{
    items.enable(MenuItem::EditClear, log_.holdsText());
    items.enable(MenuItem::EditCopy, log_.mainView().hasSelection());
}

bool MainLogMenuHandler::menuItemAction(MenuItem item)
{
    switch (item) {
    case MenuItem::EditCopy:
        log_.EditCopy();
        return true;
    case MenuItem::EditClear:
        log_.EditClear();
        return true;
    default:
        return false;
    }
}

} // namespace quendal::app
