#pragma once

#include "quendal/ui/MainWindowOutputs.h"

namespace quendal::output::panel {
class ConnectionPanel;
}

namespace quendal::ui {
class ConnectTabView;
}

namespace quendal::application {

// The main window's opening and closing steps for the outputs, done by the connection
// panel. The window is made before the panel (the panel needs its Connect tab), so the
// panel is attached afterwards; until then, and after detach(), there is nothing to do.
class PanelWindowSteps final : public ui::MainWindowOutputs {
public:
    void attach(output::panel::ConnectionPanel& panel, ui::ConnectTabView& view);
    void detach();

    // The Art-Net port address and keep-alive loaded, the LanBox bound when the settings
    // say so, the Connect tab filled, and the keep-alive pop-up showing the period in use.
    void windowOpening() override;
    // The live output silenced and the Art-Net settings stored.
    void windowClosing() override;

private:
    output::panel::ConnectionPanel* panel_ = nullptr;
    ui::ConnectTabView* view_ = nullptr;
};

} // namespace quendal::application
