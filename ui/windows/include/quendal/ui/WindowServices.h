#pragma once

namespace quendal::desk {
class ToolTipDisplay;
}

namespace quendal::app {
class App;
class ApplicationMenus;
class EventLogController;
class KeyRouter;
} // namespace quendal::app

namespace quendal::ui {

// What every separate window works with. `menus` may be null until the menus exist; a
// window opened then has no menu bar.
struct WindowServices {
    app::App& app;
    app::EventLogController& log;
    app::KeyRouter& keys;
    desk::ToolTipDisplay& toolTips;
    app::ApplicationMenus* menus = nullptr;
};

} // namespace quendal::ui
