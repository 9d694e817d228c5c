#pragma once

namespace quendal::app {

// A view that follows the event log: the Log tab's, and the log window's while it is open.
// Every view draws the log's one store of lines; these say what changed in it.
class LogMirror {
public:
    virtual ~LogMirror() = default;

    // A new entry was recorded at the end: show it and enable the view's Save and Clear
    // buttons.
    virtual void entryAdded() = 0;
    // The log was cleared: empty the view and disable its buttons.
    virtual void clearLog() = 0;
    // The Edit menu cleared the main log's text: empty the view, leave its buttons.
    virtual void clearText() = 0;
    virtual void setSaveEnabled(bool enabled) = 0;
};

} // namespace quendal::app
