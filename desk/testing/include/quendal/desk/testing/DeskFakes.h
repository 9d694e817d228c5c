#pragma once

#include "quendal/desk/DeskPorts.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quendal::desk::testing {

// One call the desk made to its output, in order.
struct OutputCall {
    enum class Route { lanBox, artNet, sacn };
    Route route;
    std::int64_t channel;             // LanBox channel, or Art-Net or sACN start channel
    std::vector<std::uint8_t> bytes;  // Art-Net or sACN values; for LanBox the one value

    friend bool operator==(const OutputCall&, const OutputCall&) = default;
};

OutputCall lanBoxWrite(std::int64_t channel, std::uint8_t value);
OutputCall artNetWrite(std::int64_t startChannel, std::vector<std::uint8_t> values);
OutputCall sacnWrite(std::int64_t startChannel, std::vector<std::uint8_t> values);

// Records what the desk's output would send, call by call, as the three outputs address it:
// the live one (the desk's outputStatus) writes the LanBox channel of the dimmer when
// bound, or one byte at the dimmer plus its start address into the Art-Net or sACN frame.
class RecordingDeskOutput final : public DeskOutput {
public:
    bool lanBoxConnected = true;
    std::int64_t artNetStartAddressZeroBased = 0;
    std::int64_t sacnStartAddressZeroBased = 0;
    std::vector<OutputCall> calls;

    OutputStatusType live() const { return live_; }
    void outputStatusChanged(OutputStatusType status) override { live_ = status; }
    void sendLevel(int dimmer, std::int64_t level) override;

private:
    OutputStatusType live_ = OutputStatusType::notConnected;
};

class RecordingEventLog final : public EventLog {
public:
    std::vector<std::string> lines;
    void appendTextToLog(const std::string& text) override { lines.push_back(text); }
};

class MapPreferences final : public DeskPreferences {
public:
    std::map<std::string, std::int64_t> values;

    bool hasKey(const std::string& key) const override { return values.count(key) != 0; }
    std::int64_t integerValue(const std::string& key) const override;
    void setIntegerValue(const std::string& key, std::int64_t value) override { values[key] = value; }
};

class RecordingToolTips final : public ToolTipDisplay {
public:
    struct Shown {
        std::string text;
        std::int64_t x;
        std::int64_t y;

        friend bool operator==(const Shown&, const Shown&) = default;
    };

    bool enabled = true;
    std::vector<Shown> shown;

    bool showTT() const override { return enabled; }
    void showToolTip(const std::string& text, std::int64_t x, std::int64_t y) override
    {
        shown.push_back({text, x, y});
    }
};

} // namespace quendal::desk::testing
