#pragma once

#include "quendal/desk/DeskTypes.h"

#include <cstdint>
#include <string>

// The desk's ways out to the rest of the program. The application adapts its sockets,
// application object, log, preferences store and tool tips to these.
namespace quendal::desk {

// Where asserted levels go. The desk knows no protocol: it names the live output by its
// outputStatus, which the connection panel sets, and hands over every level it asserts. The
// output decides what a level becomes on the wire, if anything.
class DeskOutput {
public:
    virtual ~DeskOutput() = default;
    // The desk's outputStatus is now status: levels from now on go to that output, or nowhere.
    virtual void outputStatusChanged(OutputStatusType status) = 0;
    // Dimmer n asserted level, as valueToAssert gave it.
    virtual void sendLevel(int dimmer, std::int64_t level) = 0;
};

// The application object's lamps and its record of the level each dimmer last asserted.
class LampSink {
public:
    virtual ~LampSink() = default;
    virtual void setLamp(int dimmer, std::int64_t level) = 0;
};

class EventLog {
public:
    virtual ~EventLog() = default;
    // One line, without a time stamp; the log decides whether it is kept.
    virtual void appendTextToLog(const std::string& text) = 0;
};

class DeskPreferences {
public:
    virtual ~DeskPreferences() = default;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual std::int64_t integerValue(const std::string& key) const = 0;
    virtual void setIntegerValue(const std::string& key, std::int64_t value) = 0;
};

class ToolTipDisplay {
public:
    virtual ~ToolTipDisplay() = default;
    // The application's tool-tip switch.
    virtual bool showTT() const = 0;
    // Shows text at a screen position; it hides itself again.
    virtual void showToolTip(const std::string& text, std::int64_t screenX, std::int64_t screenY) = 0;
};

struct DeskPorts {
    DeskOutput& output;
    LampSink& lamps;
    EventLog& log;
    DeskPreferences& preferences;
    ToolTipDisplay& toolTips;
};

} // namespace quendal::desk
