#include "quendal/application/PanelWindowSteps.h"

#include "quendal/output/panel/ConnectionPanel.h"
#include "quendal/ui/tabs/ConnectTabView.h"

namespace quendal::application {

void PanelWindowSteps::attach(output::panel::ConnectionPanel& panel, ui::ConnectTabView& view)
{
    panel_ = &panel;
    view_ = &view;
}

void PanelWindowSteps::detach()
{
    panel_ = nullptr;
    view_ = nullptr;
}

void PanelWindowSteps::windowOpening()
{
    if (panel_ == nullptr) {
        return;
    }
    panel_->windowOpening();
    view_->showArtNetKeepAliveRow(panel_->artNet().artNetKeepAliveRow());
}

void PanelWindowSteps::windowClosing()
{
    if (panel_ != nullptr) {
        panel_->windowClosing();
    }
}

} // namespace quendal::application
