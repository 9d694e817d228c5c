#pragma once

#include "quendal/app/midi/MidiDecoder.h"
#include "quendal/app/midi/MidiDeskPort.h"
#include "quendal/app/midi/MidiFeedback.h"
#include "quendal/app/midi/MidiProfile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quendal::app::midi {

struct SurfaceCounts {
    DecoderCounts decoded;
    std::uint64_t unmapped = 0;  // well-formed messages the profile does not map
    std::uint64_t coalesced = 0; // fader values passed over for a newer one of the same read
    std::uint64_t feedback = 0;  // messages sent to the surface
};

// One control surface played through a profile: messages from it move the desk, and the
// desk's values go back to its faders, LEDs and rings. A surface with fewer faders than the
// desk pages through it; faders without motors pick up their lever before moving it.
//
// Runs on the UI thread alone: receive() with the bytes the port read, deskChanged() after
// anything on the desk may have changed, by any hand.
class MidiSurface {
public:
    MidiSurface(MidiProfile profile, MidiDeskPort& desk, const MonotonicClock& clock, TimerFactory& timers,
                MidiFeedback::Send send);
    MidiSurface(const MidiSurface&) = delete;
    MidiSurface& operator=(const MidiSurface&) = delete;

    // Bytes read from the port, whole messages or not. Of several values for one fader in
    // the same read only the last moves the desk: a flood costs the desk one move per read.
    void receive(std::span<const std::uint8_t> bytes);
    // Reads bytes as receive() does, running status and all, but hands the messages back
    // instead of playing them: nothing reaches the desk (while a control is being learned).
    std::vector<MidiMessage> overhear(std::span<const std::uint8_t> bytes);
    // Sends what changed since the last report to the controls that show it.
    void deskChanged();
    // Every control is sent the desk's value, as when the surface has just been plugged in.
    void sendEverything();

    int page() const { return page_; } // 0 is the first
    int pageCount() const { return profile_.pageCount(); }
    void setPage(int page);
    const MidiProfile& profile() const { return profile_; }
    // Faders without motors that were moved and have not yet met their lever.
    std::size_t fadersWaitingForPickup() const;
    SurfaceCounts counts() const;

private:
    struct Pickup {
        std::optional<std::uint16_t> lastValue; // the fader's last position heard
        bool pickedUp = false;
        std::int64_t levelSet = -1; // the level this fader last gave its lever
    };

    void handle(const MidiMessage& message);
    void moveLever(std::size_t index, std::uint16_t value);
    void turnWheel(std::size_t index, std::uint16_t value);
    void touch(const Binding& binding, bool touched);
    void offer(std::size_t index, const DeskLevels& levels);
    // The desk value a feedback control shows, to tell whether it changed.
    double valueOf(const Binding& binding, const DeskLevels& levels) const;
    int dimmerOf(const Binding& binding) const;
    int wheelOf(const Binding& binding) const;

    MidiProfile profile_;
    MidiDeskPort& desk_;
    MidiFeedback feedback_;
    MidiDecoder decoder_;
    std::vector<MidiMessage> read_;
    std::vector<bool> keep_;
    std::vector<Pickup> pickups_;                       // per binding
    std::vector<std::optional<std::uint16_t>> knobAt_;  // per binding: an absolute knob's last position
    DeskLevels lastLevels_; // as the last change report left the desk
    int page_ = 0;
    std::uint64_t unmapped_ = 0;
    std::uint64_t coalesced_ = 0;
};

// A fader's value as lever steps, and back; a fader is 7 bits, or 14 as a pitch bend.
std::int64_t leverLevelOf(const Binding& binding, std::uint16_t value);
std::uint16_t faderValueOf(const Binding& binding, std::int64_t level);
// The steps clockwise (negative: counter-clockwise) a relative encoder's value stands for.
int encoderSteps(Encoding encoding, std::uint16_t value);

} // namespace quendal::app::midi
