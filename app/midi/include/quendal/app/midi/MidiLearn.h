#pragma once

#include "quendal/app/midi/MidiDecoder.h"
#include "quendal/app/midi/MidiProfile.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quendal::app::midi {

// Said when "Learn…" is asked for with no surface playing.
inline constexpr const char* kLearnNeedsSurface =
    "Learning needs a surface: allow MIDI and choose its input and profile";

// A desk control the user picked to learn: a dimmer's lever or lock (number 1-24), or a
// wheel (kGrandMaster, or a bank's shaft wheel 1-6).
struct DeskPick {
    Action action = Action::lever;
    int number = 1;

    bool operator==(const DeskPick&) const = default;
};

// "Dimmer 3 lever", "Red shaft wheel", "Grand master wheel": as the desk's controls are named.
std::string controlName(const DeskPick& pick);
// Every desk control that can be learned: the dimmers' levers, then their locks, then the
// grand master wheel and the banks' shaft wheels, each in the desk's numbering.
std::vector<DeskPick> learnableControls();
// "CC 7 on channel 1", "note 36 on channel 10", "pitch bend on channel 2".
std::string messageName(const MidiMessage& message);

// The binding by which `message`'s control works `pick` on the surface's `page`, as the
// profile's other controls of its kind do; or, in words for the user, why it cannot.
std::variant<Binding, std::string> learnedBinding(const MidiProfile& profile, int page, const DeskPick& pick,
                                                  const MidiMessage& message);
// The profile with `binding` added in place of whatever the same message did: a surface
// control does one thing. Everything else stays as it was.
MidiProfile withBinding(MidiProfile profile, const Binding& binding);

// One round of "Learn…": armed, it keeps the next desk control picked and the next surface
// control moved, in either order, until the two go together; then it is over. A pair that
// cannot go together refuses the one that came second and keeps the first.
class MidiLearnSession {
public:
    struct Learned {
        DeskPick pick;
        MidiMessage message;
        MidiProfile profile; // the surface's profile with the new binding
    };

    void arm();
    void cancel();
    bool armed() const { return armed_; }

    // The user picked a desk control, or the surface sent a message, while the surface plays
    // `profile` on `page`. The learned profile once both are there.
    std::optional<Learned> picked(const DeskPick& pick, const MidiProfile& profile, int page);
    std::optional<Learned> heard(const MidiMessage& message, const MidiProfile& profile, int page);

    // What to do next, or what happened last; empty before the first "Learn…".
    const std::string& status() const { return status_; }
    void setStatus(std::string status) { status_ = std::move(status); }

private:
    std::optional<Learned> pair(const MidiProfile& profile, int page, bool pickCameLast);

    bool armed_ = false;
    std::optional<DeskPick> pick_;
    std::optional<MidiMessage> message_;
    std::string status_;
};

} // namespace quendal::app::midi
