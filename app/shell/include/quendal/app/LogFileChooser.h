#pragma once

#include <QString>

#include <optional>

namespace quendal::app {

// Asks the user where the log goes. Empty when the user cancels. Tests answer it without
// a screen; the application shows a save-file dialog.
class LogFileChooser {
public:
    virtual ~LogFileChooser() = default;
    virtual std::optional<QString> chooseLogFile() = 0;
};

} // namespace quendal::app
