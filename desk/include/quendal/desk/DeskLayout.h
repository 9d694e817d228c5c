#pragma once

#include "quendal/desk/DeskTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where the desk's widgets go, in window pixels, and how they look; the window builds its
// widgets from these and the model from the bank table.
namespace quendal::desk {

struct BankInfo {
    int number;
    int firstDimmer;
    int lastDimmer;
    RgbColor colour;
    std::int64_t originLeft;
    std::int64_t originTop;
    const char* logName;   // in log lines: "Aux 1"
    const char* tipName;   // in tool tips: "Aux1"
    const char* caption;   // of the clutch group box: "Aux. 1"
    const char* wheelName;
    const char* groupBoxName;
    int shaftContactor;
};

// Banks 1..6 at indices 0..5.
const std::array<BankInfo, kBankCount>& bankTable();
const BankInfo& bankInfo(int bank);

struct DimmerWidgetsLayout {
    int dimmer = 0;
    IntRect tab;
    RgbColor tabFill;
    IntRect dimmerLabel;
    std::string labelText;
    RgbColor labelTextColor;
    IntRect onSwitch;
    IntRect offSwitch;
    IntRect dimSwitch;
    IntRect slider;
    IntRect lock;
};

// The widgets of dimmers first..last of one bank, in ascending order.
std::vector<DimmerWidgetsLayout> buildDimmerBank(int first, int last, RgbColor colour,
                                                 std::int64_t left, std::int64_t top);

struct ContactorLayout {
    int index = 0;
    IntRect onSwitch;
    IntRect offSwitch;
};

// Shaft contactors 25..30 and the master 31, in that order.
const std::array<ContactorLayout, 7>& shaftAndMasterContactors();

struct BlackoutPlate {
    int number;                    // RectangleN
    const char* name;
    int contactor;
    IntRect bounds;
    std::optional<RgbColor> fill;  // none: the platform's standard fill colour
    const char* toolTip;
};

const std::array<BlackoutPlate, 7>& blackoutPlates();

struct WheelLayout {
    const char* name;
    IntRect bounds;
    std::optional<RgbColor> knobColor; // none: the wheel keeps its dark shadow colour
    const char* toolTip;
};

// Index 0 the grand master, then the shaft wheels by bank.
const std::array<WheelLayout, kWheelCount>& wheelLayouts();

// Left edge of the tab panel holding the Stage view, in window pixels.
inline constexpr std::int64_t kStageTabPanelLeft = 532;

struct LampLayout {
    int dimmer = 0;
    IntRect ring;
    IntRect lamp;
    IntRect label;
    std::string labelText;
    RgbColor outline;
};

LampLayout lampLayout(int dimmer, std::int64_t panelLeft = kStageTabPanelLeft);

} // namespace quendal::desk
