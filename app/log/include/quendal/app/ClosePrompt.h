#pragma once

#include <cstdint>

namespace quendal::app {

// The choices of the question asked before closing with unsaved log entries, with the
// numbers the close dialog's `answer` gives them.
enum class CloseAnswer : std::int64_t {
    cancel = 0,
    dontSave = 1,
    save = 2,
};

// Asks the user, modally, whether to save the log before the main window closes. The
// application shows the close dialog; tests answer without a screen.
class ClosePrompt {
public:
    virtual ~ClosePrompt() = default;
    virtual CloseAnswer askToSaveLog() = 0;
};

} // namespace quendal::app
