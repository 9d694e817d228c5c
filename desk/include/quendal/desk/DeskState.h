#pragma once

#include "quendal/desk/DeskTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace quendal::desk {

// Everything that decides the levels and what the desk shows: where every lever stands,
// every lock, contactor, clutch and blackout switch, and the angle of every wheel. Nothing
// about windows or outputs. Slot 0 of each array is not used, so that indices read as the
// desk numbers them.
struct DimmerState {
    std::int64_t level = 0;
    bool locked = false;
    ContactorPosition contactor = ContactorPosition::dim;
    bool operator==(const DimmerState&) const = default;
};

struct BankState {
    ClutchGearing clutch = ClutchGearing::free;
    // The shaft's blackout switch: only on or off.
    ContactorPosition contactor = ContactorPosition::on;
    // Degrees, 0 up to (not including) 360, counter-clockwise from the right.
    double wheelAngle = 0;
    bool operator==(const BankState&) const = default;
};

struct DeskState {
    std::array<DimmerState, kDimmerCount + 1> dimmers{};
    std::array<BankState, kBankCount + 1> banks{};
    ContactorPosition master = ContactorPosition::on;
    double grandMasterAngle = 0;
    bool operator==(const DeskState&) const = default;

    DimmerState& dimmer(int n) { return dimmers.at(static_cast<std::size_t>(n)); }
    const DimmerState& dimmer(int n) const { return dimmers.at(static_cast<std::size_t>(n)); }
    BankState& bank(int b) { return banks.at(static_cast<std::size_t>(b)); }
    const BankState& bank(int b) const { return banks.at(static_cast<std::size_t>(b)); }
};

// A wheel's angle brought into 0..360, as a state holds it: keys and the mouse wheel turn
// a wheel without bound, but only its direction shows.
double normalisedAngle(double degrees);

// The first field out of its range, as a short description ("dimmer 7 level 300"), or
// empty when every field is one the desk can hold.
std::string firstFaultIn(const DeskState& state);

} // namespace quendal::desk
