#pragma once

#include "quendal/application/FolderClaim.h"

namespace quendal::application {

// Asks in a message box, before the desk's window exists: "Play Read-Only" or "Quit", Quit
// being what Return and Escape answer.
class QtSecondStartQuestion final : public SecondStartQuestion {
public:
    SecondStartAnswer ask(const FolderHolder& holder) override;
};

} // namespace quendal::application
