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

class RecordingDeskOutput final : public DeskOutput {
public:
    bool lanBoxConnected = true;
    std::vector<OutputCall> calls;

    bool isLanBoxConnected() const override { return lanBoxConnected; }
    void setDMXvalue(std::int64_t channel, std::int64_t value) override;
    void setDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values) override;
    void setSacnDMXvalues(std::int64_t startChannel, std::span<const std::uint8_t> values) override;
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
