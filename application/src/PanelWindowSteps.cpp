#include "quendal/application/PanelWindowSteps.h"

#include "quendal/output/panel/ConnectionPanel.h"
#include "quendal/ui/tabs/ConnectTabView.h"

namespace quendal::application {

void PanelWindowSteps::attach(output::panel::ConnectionPanel& panel, ui::ConnectTabView& view)
{
    pPanel = &panel;
    pView = &view;
}

void PanelWindowSteps::detach()
{
    pPanel = nullptr;
    pView = nullptr;
}

void PanelWindowSteps::windowOpening()
{
    if (pPanel == nullptr) {
        return;
    }
    pPanel->windowOpening();
    pView->showArtNetKeepAliveRow(pPanel->artNetKeepAliveRow());
}

void PanelWindowSteps::windowClosing()
{
    if (pPanel != nullptr) {
        pPanel->windowClosing();
    }
}

} // namespace quendal::application
