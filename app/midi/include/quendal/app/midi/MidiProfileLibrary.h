#pragma once

#include "quendal/app/midi/MidiProfile.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quendal::app::midi {

// The profiles the user can choose: every *.xml in the folders, the shipped ones first and
// the user's after, so that a user's profile of the same name stands in for a shipped one.
// A file that is not a usable profile is left out and named, with its line and fault.
class MidiProfileLibrary {
public:
    explicit MidiProfileLibrary(std::vector<std::filesystem::path> folders);

    // Reads the folders again; a folder that is missing holds no profiles.
    void reload();
    std::vector<std::string> names() const;
    std::optional<MidiProfile> find(const std::string& name) const;
    // The file a profile was read from.
    std::optional<std::filesystem::path> fileOf(const std::string& name) const;
    // Keeps `profile` as the user's own in `userFolder` (one of the folders, the last): in the
    // file it was read from when that is there, else in a new file named after it, which
    // stands in for a shipped profile of the same name; then reads the folders again. Written
    // whole or not at all, readable by the user alone. Empty when written, else why not.
    std::string saveUserProfile(const MidiProfile& profile, const std::filesystem::path& userFolder);
    // "MIDI profile mine.xml, line 4: action \"fade\" is not known", one per bad file.
    const std::vector<std::string>& faults() const { return faults_; }

private:
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, MidiProfile> profiles_;
    std::map<std::string, std::filesystem::path> files_;
    std::vector<std::string> faults_;
};

} // namespace quendal::app::midi
