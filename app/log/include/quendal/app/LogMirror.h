#pragma once

#include <QString>

namespace quendal::app {

// A second view of the log that follows the main one: the log window while it is open.
class LogMirror {
public:
    virtual ~LogMirror() = default;

    // A new entry was recorded: show it and enable the view's Save and Clear buttons.
    virtual void appendTextToLog(const QString& entry) = 0;
    // The log was cleared: empty the view and disable its buttons.
    virtual void clearLog() = 0;
    // The Edit menu cleared the main log's text: empty the view, leave its buttons.
    virtual void clearText() = 0;
    virtual void setSaveEnabled(bool enabled) = 0;
};

} // namespace quendal::app
