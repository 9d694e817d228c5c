#pragma once

#include "quendal/output/network/SingleHostDestination.h"
#include "quendal/output/panel/PanelDialogs.h"
#include "quendal/output/panel/PanelTexts.h"

#include <string>

// What the panel's source files share.
namespace quendal::output::panel {

// The question before an output goes live.
inline DialogRequest warning(const char* explanation)
{
    return DialogRequest{DialogIcon::none, text::kWarningMessage, explanation, text::kConnectCaption, {},
                         text::kWarningCancelCaption};
}

// Why an address the user typed for one device reaches many, or none; empty for one host.
std::string notOneHostExplanation(const std::string& address, const network::DestinationCheck& check);

} // namespace quendal::output::panel
