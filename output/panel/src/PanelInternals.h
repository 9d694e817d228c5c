#pragma once

#include "quendal/desk/LampLevels.h"
#include "quendal/output/network/SingleHostDestination.h"
#include "quendal/output/panel/PanelDialogs.h"
#include "quendal/output/panel/PanelTexts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the panels' source files share.
namespace quendal::output::panel {

// The question before an output goes live.
inline DialogRequest warning(const char* explanation)
{
    return DialogRequest{DialogIcon::none, text::kWarningMessage, explanation, text::kConnectCaption, {},
                         text::kWarningCancelCaption};
}

// Why an address the user typed for one device reaches many, or none; empty for one host.
std::string notOneHostExplanation(const std::string& address, const network::DestinationCheck& check);

// The rows of a start-address pop-up, "1" to "489".
std::vector<std::string> startAddressRows();

// A zeroed universe with each dimmer's recorded level at its slot from the zero-based start
// address; dimmers past the last slot are left out.
std::array<std::uint8_t, 512> universeOfLevels(const desk::LampLevels& lamps, std::int64_t startZeroBased);

} // namespace quendal::output::panel
