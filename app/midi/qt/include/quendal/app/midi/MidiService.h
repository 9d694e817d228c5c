#pragma once

#include "quendal/app/midi/MidiBackend.h"
#include "quendal/app/midi/MidiLink.h"
#include "quendal/app/midi/MidiProfileLibrary.h"
#include "quendal/app/midi/MidiSettings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quendal::app::midi {

// A control surface in the running program: the MIDI system, ports and profile as the
// settings say, changed when they change. Lines for the log ("MIDI <port>: ...") go to `log`.
class MidiService {
public:
    using LogLine = MidiLink::LogLine;
    // Opens the MIDI system for an api ("auto", "alsa", "jack"), or says why it cannot.
    using OpenBackend = std::function<std::variant<std::unique_ptr<MidiBackend>, std::string>(const std::string& api)>;

    // The profiles are read from `profileFolders` and then from `userFolder`, where learned
    // profiles are kept; an empty `userFolder` keeps none.
    MidiService(MidiDeskPort& desk, const MonotonicClock& clock, TimerFactory& timers, LogLine log,
                std::vector<std::filesystem::path> profileFolders, OpenBackend openBackend,
                std::filesystem::path userFolder = {});
    ~MidiService();
    MidiService(const MidiService&) = delete;
    MidiService& operator=(const MidiService&) = delete;

    // RtMidi's ALSA or JACK, with the desk's ports under `clientName`.
    static OpenBackend rtMidi(const std::string& clientName);

    void apply(const MidiSettings& settings);
    const MidiSettings& settings() const { return settings_; }
    // After anything on the desk may have changed.
    void deskChanged();

    std::vector<std::string> inputs() const;
    std::vector<std::string> outputs() const;
    std::vector<std::string> profiles() const { return library_.names(); }
    std::string status() const;
    std::string toolTip() const;
    // "Learn…" in the surface's window: see MidiLink.
    void startLearning();
    void cancelLearning();
    void learnPicked(const DeskPick& pick);
    bool learning() const { return link_ && link_->learning(); }
    std::string learnStatus() const;
    // Called when status() or toolTip() may read differently.
    std::function<void()> statusChanged;

private:
    void changed();
    static std::vector<std::filesystem::path> withUserFolder(std::vector<std::filesystem::path> folders,
                                                             const std::filesystem::path& userFolder);

    MidiDeskPort& desk_;
    const MonotonicClock& clock_;
    TimerFactory& timers_;
    LogLine log_;
    std::filesystem::path userFolder_;
    MidiProfileLibrary library_;
    OpenBackend openBackend_;
    MidiSettings settings_;
    std::string backendApi_;
    std::string problem_;
    std::string learnStatus_; // while no link is there to learn with
    std::unique_ptr<MidiBackend> backend_;
    std::unique_ptr<MidiLink> link_;
};

} // namespace quendal::app::midi
