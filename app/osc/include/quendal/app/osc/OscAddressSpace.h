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

// A pattern longer than this is refused unread. The longest useful one, every dimmer named
// in braces, is under 100 bytes; the cap keeps one message's matching far under a millisecond.
inline constexpr std::size_t kMaxPatternBytes = 256;

// What a path names, and the work it took to find out.
struct AddressMatch {
    std::vector<OscAddress> addresses;
    bool pattern = false; // the path holds one of the characters that make a pattern
    bool refused = false; // a pattern over kMaxPatternBytes: not looked at, names nothing
    std::size_t steps = 0; // the matcher's table cells and compared characters
};

// Whether the path holds one of the characters liblo takes as the sign of a pattern.
bool isPattern(std::string_view path);

// The addresses a path names: one for a plain path, any number for a pattern ("*", "?",
// "[1-4]", "{a,b}", matched part by part as OSC 1.0 defines it, so no wildcard reaches past
// a '/'), none for a path outside the space. Each distinct part of the space's addresses is
// matched once per pattern part, so the work is at most proportional to the pattern's length
// (see maxPatternSteps()).
AddressMatch matchAddresses(std::string_view pathOrPattern);
std::vector<OscAddress> addressesMatching(const char* pathOrPattern);

// The most steps matchAddresses() can take for a pattern of at most kMaxPatternBytes.
std::size_t maxPatternSteps();

} // namespace quendal::app::osc
