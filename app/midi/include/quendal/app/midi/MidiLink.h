#pragma once

#include "quendal/app/midi/MidiBackend.h"
#include "quendal/app/midi/MidiDeskPort.h"
#include "quendal/app/midi/MidiLearn.h"
#include "quendal/app/midi/MidiSettings.h"
#include "quendal/app/midi/MidiSurface.h"
#include "quendal/platform/Clock.h"
#include "quendal/platform/Timer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quendal::app::midi {

// One control surface on one MIDI system: its ports opened by name, closed when they go and
// opened again by name when they return, with one log line each way; the bytes it sends
// played on the desk through the surface, and the surface's feedback sent to its output.
class MidiLink {
public:
    using LogLine = std::function<void(const std::string& line)>;
    // Keeps a learned profile as the user's own: empty when it is kept, else why not.
    using SaveProfile = std::function<std::string(const MidiProfile& profile)>;

    MidiLink(MidiBackend& backend, MidiDeskPort& desk, const MonotonicClock& clock, TimerFactory& timers,
             LogLine log);
    ~MidiLink();
    MidiLink(const MidiLink&) = delete;
    MidiLink& operator=(const MidiLink&) = delete;

    // Takes the ports and profile the settings name; no profile, or settings that are off,
    // close everything.
    void apply(const MidiSettings& settings, std::optional<MidiProfile> profile);
    // The system's ports changed: a port that went is closed, one that returned is opened.
    void portsChanged();
    // After anything on the desk may have changed.
    void deskChanged();

    bool inputOpen() const { return inputOpen_; }
    bool outputOpen() const { return outputOpen_; }
    const MidiSurface* surface() const { return surface_.get(); }
    // "Learn…": the next desk control picked and surface control moved are mapped, in the
    // profile the surface plays at once and in the user's copy through `saveProfile`; until
    // then nothing the surface sends reaches the desk. False, and said in learnStatus(), when
    // no surface plays.
    bool startLearning();
    void cancelLearning();
    // The user picked a desk control while learning.
    void picked(const DeskPick& pick);
    bool learning() const { return learn_.armed(); }
    // What to do next while learning, or what the last learning did.
    const std::string& learnStatus() const { return learn_.status(); }
    SaveProfile saveProfile;

    // One line for the settings: "Off", what is connected, what is awaited, faders to pick up.
    std::string status() const;
    // What was set aside, for the status line's tool tip.
    std::string toolTip() const;

private:
    void openWhatIsThere();
    void makeSurface(MidiProfile profile);
    void take(MidiLearnSession::Learned learned);
    void received(std::span<const std::uint8_t> bytes);

    MidiBackend& backend_;
    MidiDeskPort& desk_;
    const MonotonicClock& clock_;
    TimerFactory& timers_;
    LogLine log_;
    MidiSettings settings_;
    std::unique_ptr<MidiSurface> surface_;
    MidiLearnSession learn_;
    bool inputOpen_ = false;
    bool outputOpen_ = false;
    // Whether the port was open once: its return is logged, its first opening is not news.
    bool inputWasOpen_ = false;
    bool outputWasOpen_ = false;
    // Tells a newly opened output everything once more when its connection has settled.
    std::unique_ptr<Timer> settled_;
};

// How long after a port opens the surface is told everything again: a few of JACK's longest
// cycles.
inline constexpr std::int64_t kOutputSettleMs = 250;

} // namespace quendal::app::midi
