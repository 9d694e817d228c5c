#include "quendal/desk/DeskLayout.h"

#include <stdexcept>

namespace quendal::desk {

namespace {

constexpr RgbColor kRed{255, 100, 100};
constexpr RgbColor kGreen{100, 255, 100};
constexpr RgbColor kBlue{100, 100, 255};
constexpr RgbColor kWhite{255, 255, 255};
constexpr RgbColor kBlack{0, 0, 0};

constexpr std::int64_t kSwitchSide = 25;
constexpr std::int64_t kColumnPitch = 24;

} // namespace

const std::array<BankInfo, kBankCount>& bankTable()
{
    static const std::array<BankInfo, kBankCount> banks = {{
        {1, 1, 4, kRed, 4, 4, "Red", "Red", "Red", "redWheel", "GroupBoxRed", 25},
        {2, 5, 8, kGreen, 4, 206, "Green", "Green", "Green", "greenWheel", "GroupBoxGreen", 26},
        {3, 9, 12, kBlue, 4, 408, "Blue", "Blue", "Blue", "blueWheel", "GroupBoxBlue", 27},
        {4, 13, 16, kWhite, 410, 4, "White", "White", "White", "whiteWheel", "GroupBoxWhite", 28},
        {5, 17, 20, kBlack, 410, 206, "Aux 1", "Aux1", "Aux. 1", "Aux1Wheel", "GroupBoxAux1", 29},
        {6, 21, 24, kBlack, 410, 408, "Aux 2", "Aux2", "Aux. 2", "Aux2Wheel", "GroupBoxAux2", 30},
    }};
    return banks;
}

const BankInfo& bankInfo(int bank)
{
    if (!isBank(bank)) {
        throw std::out_of_range("bank number");
    }
    return bankTable()[static_cast<std::size_t>(bank - 1)];
}

std::vector<DimmerWidgetsLayout> buildDimmerBank(int first, int last, RgbColor colour,
                                                 std::int64_t left, std::int64_t top)
{
    std::vector<DimmerWidgetsLayout> widgets;
    for (int n = first; n <= last; ++n) {
        const std::int64_t x = left + kColumnPitch * (n - first);
        DimmerWidgetsLayout w;
        w.dimmer = n;
        w.tab = {x, top + 178, 25, 15};
        w.tabFill = colour;
        w.dimmerLabel = {x + 1, top + 179, 23, 13};
        w.labelText = std::to_string(n);
        // Numbers stay readable on the black Aux tabs.
        w.labelTextColor = colour == kBlack ? kWhite : kBlack;
        w.onSwitch = {x, top, kSwitchSide, kSwitchSide};
        w.offSwitch = {x, top + 48, kSwitchSide, kSwitchSide};
        w.dimSwitch = {x, top + 24, kSwitchSide, kSwitchSide};
        w.slider = {x, top + 75, 25, 80};
        w.lock = {x + 3, top + 156, 19, 19};
        widgets.push_back(w);
    }
    return widgets;
}

const std::array<ContactorLayout, 7>& shaftAndMasterContactors()
{
    static const std::array<ContactorLayout, 7> contactors = [] {
        struct Place {
            int index;
            std::int64_t left;
            std::int64_t onTop;
        };
        constexpr Place places[] = {{25, 205, 217}, {26, 205, 278}, {27, 205, 339}, {28, 281, 217},
                                    {29, 281, 278}, {30, 281, 339}, {31, 243, 278}};
        std::array<ContactorLayout, 7> result{};
        for (std::size_t i = 0; i < result.size(); ++i) {
            const Place& p = places[i];
            result[i] = {p.index, {p.left, p.onTop, kSwitchSide, kSwitchSide},
                         {p.left, p.onTop + 24, kSwitchSide, kSwitchSide}};
        }
        return result;
    }();
    return contactors;
}

const std::array<BlackoutPlate, 7>& blackoutPlates()
{
    static const std::array<BlackoutPlate, 7> plates = {{
        {1, "Rectangle1", 25, {203, 215, 29, 53}, kRed, "Red Shaft BO Switch"},
        {2, "Rectangle2", 26, {203, 276, 29, 53}, kGreen, "Green Shaft BO Switch"},
        {3, "Rectangle3", 27, {203, 337, 29, 53}, kBlue, "Blue Shaft BO Switch"},
        {4, "Rectangle4", 28, {279, 215, 29, 53}, kWhite, "White Shaft BO Switch"},
        {5, "Rectangle5", 29, {279, 276, 29, 53}, kBlack, "Aux1 Shaft BO Switch"},
        {6, "Rectangle6", 30, {279, 337, 29, 53}, kBlack, "Aux2 Shaft BO Switch"},
        {7, "Rectangle7", 31, {241, 276, 29, 53}, std::nullopt, "Master BO Switch"},
    }};
    return plates;
}

const std::array<WheelLayout, kWheelCount>& wheelLayouts()
{
    static const std::array<WheelLayout, kWheelCount> wheels = {{
        {"GMwheel", {205, 454, 100, 100}, std::nullopt, "Grand Master"},
        {"redWheel", {117, 16, 62, 62}, kRed, "Red Shaft Master"},
        {"greenWheel", {117, 217, 62, 62}, kGreen, "Green Shaft Master"},
        {"blueWheel", {117, 419, 62, 62}, kBlue, "Blue Shaft Master"},
        {"whiteWheel", {332, 16, 62, 62}, kWhite, "White Shaft Master"},
        {"Aux1Wheel", {332, 217, 62, 62}, kBlack, "Aux1 Shaft Master"},
        {"Aux2Wheel", {332, 419, 62, 62}, kBlack, "Aux2 Shaft Master"},
    }};
    return wheels;
}

LampLayout lampLayout(int dimmer, std::int64_t panelLeft)
{
    if (!isDimmer(dimmer)) {
        throw std::out_of_range("dimmer number");
    }
    const std::int64_t row = (dimmer - 1) / kDimmersPerBank;
    const std::int64_t column = (dimmer - 1) % kDimmersPerBank;
    const std::int64_t x = panelLeft + 66 * column;
    LampLayout lamp;
    lamp.dimmer = dimmer;
    lamp.ring = {x + 103, 85 * row + 84, 44, 44};
    lamp.lamp = {x + 105, 85 * row + 86, 40, 40};
    lamp.label = {x + 103, 85 * row + 126, 44, 32};
    lamp.labelText = std::to_string(dimmer);
    lamp.outline = bankInfo(bankOfDimmer(dimmer)).colour;
    return lamp;
}

} // namespace quendal::desk
