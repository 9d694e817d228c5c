#include "quendal/app/midi/MidiProfileLibrary.h"

#include "quendal/app/files/FileReplacement.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quendal::app::midi {

namespace {

// A profile is a few kilobytes; anything much larger is not one, and is not read whole.
constexpr std::uintmax_t kMostProfileBytes = 256 * 1024;
// New files for a name already taken by a file that is not that profile: "Generic 2.xml", ...
constexpr int kMostSameNamedFiles = 100;

// The profile's name as a file name: what could name another folder or hide the file is "_".
std::string fileNameOf(const std::string& name)
{
    std::string file;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ' ' || c == '-' || c == '_' || c == '(' || c == ')' || c == '.';
        file += plain ? c : '_';
    }
    if (file.empty() || file.front() == '.') {
        file.insert(file.begin(), '_');
    }
    return file;
}

} // namespace

MidiProfileLibrary::MidiProfileLibrary(std::vector<std::filesystem::path> folders) : folders_(std::move(folders))
{
    reload();
}

void MidiProfileLibrary::reload()
{
    profiles_.clear();
    files_.clear();
    faults_.clear();
    for (const std::filesystem::path& folder : folders_) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() == ".xml" && it->is_regular_file(error)) {
                files.push_back(it->path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            const std::string shown = file.filename().string();
            if (std::filesystem::file_size(file, error) > kMostProfileBytes || error) {
                faults_.push_back("MIDI profile " + shown + ": too large to be a profile, or unreadable");
                continue;
            }
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            auto parsed = parseProfile(text.str());
            if (const auto* fault = std::get_if<ProfileFault>(&parsed)) {
                faults_.push_back("MIDI profile " + fault->describe(shown));
                continue;
            }
            MidiProfile profile = std::get<MidiProfile>(std::move(parsed));
            files_.insert_or_assign(profile.name, file);
            std::string name = profile.name;
            profiles_.insert_or_assign(std::move(name), std::move(profile));
        }
    }
}

std::vector<std::string> MidiProfileLibrary::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, profile] : profiles_) {
        names.push_back(name);
    }
    return names;
}

std::optional<MidiProfile> MidiProfileLibrary::find(const std::string& name) const
{
    const auto it = profiles_.find(name);
    if (it == profiles_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::filesystem::path> MidiProfileLibrary::fileOf(const std::string& name) const
{
    const auto it = files_.find(name);
    if (it == files_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string MidiProfileLibrary::saveUserProfile(const MidiProfile& profile, const std::filesystem::path& userFolder)
{
    if (userFolder.empty()) {
        return "there is no settings folder to keep it in";
    }
    std::optional<std::filesystem::path> file = fileOf(profile.name);
    if (!file || file->parent_path() != userFolder) {
        file.reset();
        // A file of that name that is not this profile (a broken one, another profile's) stays.
        for (int number = 1; number <= kMostSameNamedFiles && !file; ++number) {
            const std::string suffix = number == 1 ? "" : " " + std::to_string(number);
            std::filesystem::path candidate = userFolder / (fileNameOf(profile.name) + suffix + ".xml");
            // What cannot be looked at is left to the write, which says why it fails.
            std::error_code error;
            if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
                file = std::move(candidate);
            }
        }
        if (!file) {
            return "no free file name in " + userFolder.string();
        }
    }
    if (!files::replaceFileAtomically(*file, writeProfile(profile), files::FileAccess::ownerOnly)) {
        return "could not write " + file->string();
    }
    reload();
    return {};
}

} // namespace quendal::app::midi
