#pragma once

#include "quendal/app/midi/MidiDecoder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quendal::app::midi {

// What a control on the surface does on the desk.
enum class Action : std::uint8_t {
    lever,        // a fader: the level of the page's dimmer `target`
    lock,         // a button: toggles the lock of the page's dimmer `target`; its LED shows it
    wheel,        // an encoder or knob: turns the page's bank `target` wheel, or the grand master
    touch,        // a motor fader's touch sensor, for the page's fader `target`
    ring,         // an encoder's LED ring, showing the page's bank `target` wheel (feedback only)
    pageNext,     // a button: the next page
    pagePrevious, // a button: the page before
};

// How a wheel control reports a turn.
enum class Encoding : std::uint8_t {
    twosComplement, // 1-63 clockwise steps, 65-127 counter-clockwise (128 - value)
    signMagnitude,  // bit 6 set: counter-clockwise; the low six bits count the steps
    binaryOffset,   // 64 is still; above clockwise, below counter-clockwise
    absolute,       // a knob with ends: the change from its last position is the turn
};

// The wheel number that stands for the grand master, as the desk numbers its wheels.
inline constexpr int kGrandMaster = 0;

// One surface control, as a message it sends (and, for feedback, is sent).
struct Binding {
    MessageType type = MessageType::controlChange; // noteOn stands for both note messages
    std::uint8_t channel = 0;                      // 0-15
    std::uint8_t number = 0;                       // 0 for pitch bend
    Action action = Action::lever;
    int target = 1;                                // on the page: dimmer, fader or bank; kGrandMaster
    Encoding encoding = Encoding::twosComplement;
    double degreesPerStep = 1.0;
    bool pickup = false;                           // a fader without a motor
    bool feedback = true;                          // the desk's value goes back to the control

    bool operator==(const Binding&) const = default;
};

struct MidiProfile {
    std::string name;
    // Faders on one page: a surface with fewer faders than the desk's 24 levers pages
    // through the desk, each page covering pageSize / 4 whole banks.
    int pageSize = 24;
    std::vector<Binding> bindings;

    int pageCount() const;
    // The binding a message comes from, or none.
    const Binding* find(const MidiMessage& message) const;

    bool operator==(const MidiProfile&) const = default;
};

// Why a profile text cannot be used: the line it is on (1 for the document as a whole) and
// what is wrong, in words for the person who wrote it.
struct ProfileFault {
    int line = 1;
    std::string fault;

    std::string describe(std::string_view fileName) const; // "nano.xml, line 4: ..."
    bool operator==(const ProfileFault&) const = default;
};

std::variant<MidiProfile, ProfileFault> parseProfile(std::string_view text);

// The profile as a text parseProfile reads back to an equal profile: one control a line, in
// the profile's order, with every attribute that applies to its kind of control.
std::string writeProfile(const MidiProfile& profile);

} // namespace quendal::app::midi
