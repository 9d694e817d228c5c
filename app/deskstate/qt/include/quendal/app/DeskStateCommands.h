#pragma once

#include "quendal/app/MenuHandler.h"

class QCheckBox;

namespace quendal {
class cQZpreferencesManager;
}

namespace quendal::app {

class DeskStateKeeper;

inline constexpr const char* kResumeDeskKey = "desk.resume";

// On unless the user switched it off: a desk that forgets is the surprise.
bool resumeDeskWanted(const cQZpreferencesManager& preferences);

// The Preferences tab's "Resume the desk as it was left": shows the stored choice and
// stores each change. The choice applies from the next start.
void bindResumeCheckBox(QCheckBox& checkBox, cQZpreferencesManager& preferences);

// The File menu's "Open Desk State..." and "Save Desk State As...".
class DeskStateMenuHandler final : public MenuHandler {
public:
    explicit DeskStateMenuHandler(DeskStateKeeper& keeper) : keeper_(keeper) {}

    void enableMenuItems(MenuItemStates& items) override;
    bool menuItemAction(MenuItem item) override;

private:
    DeskStateKeeper& keeper_;
};

} // namespace quendal::app
