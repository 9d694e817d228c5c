#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::app::osc {

// What an OSC address names on the desk.
enum class Target {
    dimmerLevel,     // /quendal/dimmer/N/level
    dimmerContactor, // /quendal/dimmer/N/contactor
    dimmerLock,      // /quendal/dimmer/N/lock
    wheelTurn,       // /quendal/wheel/NAME/turn
    bankClutch,      // /quendal/bank/N/clutch
    bankContactor,   // /quendal/bank/N/contactor
    blackout,        // /quendal/blackout
    state,           // /quendal/state
    subscribe,       // /quendal/subscribe
};

// One address of the desk's OSC address space. index is the dimmer (1-24), the bank (1-6)
// or the wheel (0 the grand master, 1-6 the banks' shaft wheels); 0 where there is none.
struct OscAddress {
    Target target = Target::blackout;
    int index = 0;

    bool operator==(const OscAddress&) const = default;
};

// The wheel's name in addresses: "grandmaster", then the banks' colours.
std::string_view wheelName(int wheel);

// The address's path, e.g. "/quendal/dimmer/3/level".
const std::string& pathOf(const OscAddress& address);

// The address's place in allAddresses().
std::size_t slotOf(const OscAddress& address);

// Every address, in a fixed order: dimmers, wheels, banks, then the master's.
const std::vector<OscAddress>& allAddresses();

// The addresses a path names: one for a plain path, any number for a pattern ("*", "?",
// "[1-4]", "{a,b}", as OSC defines them), none for a path outside the space.
std::vector<OscAddress> addressesMatching(const char* pathOrPattern);

} // namespace quendal::app::osc
