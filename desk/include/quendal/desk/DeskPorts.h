#pragma once

#include <cstdint>
#include <span>
#include <string>

// The desk's ways out to the rest of the program. The application adapts its sockets,
// application object, log, preferences store and tool tips to these.
namespace quendal::desk {

// Where asserted levels go; which of the three is used follows the desk's outputStatus.
class DeskOutput {
public:
    virtual ~DeskOutput() = default;
    virtual bool isLanBoxConnected() const = 0;
    // One LanBox channel write.
    virtual void setDMXvalue(std::int64_t channel, std::int64_t value) = 0;
    // Art-Net: values[i] goes to channel startChannel + i of the frame.
    virtual void setDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values) = 0;
    // sACN: values[i] goes to slot startChannel + i of the universe.
    virtual void setSacnDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values) = 0;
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
