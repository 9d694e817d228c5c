/*
 * Owns the MIDI backend and a MidiLink built over it, rebuilds both as settings change, and tells
 * the window of every change through statusChanged. apply is the entry point: when off it drops
 * everything; with no backend or a different api it opens one through openBackend and wraps its
 * received and portsChanged so each also calls changed(); it then reloads the profile library and
 * hands the settings and the found profile to the link. Status, ports and learning forward to the
 * link when there is one and fall back to the service's own text otherwise. The link holds the
 * backend by reference, so the link is always reset before the backend.
 */
#include "quendal/app/midi/MidiService.h"

#include "quendal/app/midi/RtMidiBackend.h"

namespace quendal::app::midi {

// The library searches the given profile folders and then the user folder, where learned profiles
// are saved.
MidiService::MidiService(MidiDeskPort& desk, const MonotonicClock& clock, TimerFactory& timers, LogLine log,
                         std::vector<std::filesystem::path> profileFolders, OpenBackend openBackend,
                         std::filesystem::path userFolder)
    : desk_(desk), clock_(clock), timers_(timers), log_(std::move(log)), userFolder_(std::move(userFolder)),
      library_(withUserFolder(std::move(profileFolders), userFolder_)), openBackend_(std::move(openBackend))
{
}

std::vector<std::filesystem::path> MidiService::withUserFolder(std::vector<std::filesystem::path> folders,
                                                               const std::filesystem::path& userFolder)
{
    // An empty user folder adds nothing, so the library searches only the given folders.
    if (!userFolder.empty()) {
        folders.push_back(userFolder);
    }
    return folders;
}

MidiService::~MidiService()
{
    // statusChanged is cleared first, so the wrapped backend callbacks can no longer reach the
    // window while teardown runs; the link goes before the backend it was built over.
    statusChanged = nullptr;
    link_.reset();
    backend_.reset();
}

MidiService::OpenBackend MidiService::rtMidi(const std::string& clientName)
{
    // Failure text is passed through as it is; a backend that opened is handed on as a plain
    // MidiBackend.
    return [clientName](const std::string& api) -> std::variant<std::unique_ptr<MidiBackend>, std::string> {
        auto opened = RtMidiBackend::open(api, clientName);
        if (auto* problem = std::get_if<std::string>(&opened)) {
            return *problem;
        }
        return std::unique_ptr<MidiBackend>(std::move(std::get<std::unique_ptr<RtMidiBackend>>(opened)));
    };
}

void MidiService::apply(const MidiSettings& settings)
{
    settings_ = settings;
    // Each apply forgets a stored learning message such as kLearnNeedsSurface.
    learnStatus_.clear();
    if (!settings.enabled) {
        link_.reset();
        backend_.reset();
        backendApi_.clear();
        problem_.clear();
        changed();
        return;
    }
    // An existing backend is kept when the api is unchanged, so a change of ports or profile alone
    // keeps the system connection.
    if (!backend_ || backendApi_ != settings.api) {
        // The link goes before the backend because it was built over *backend_.
        link_.reset();
        backend_.reset();
        auto opened = openBackend_(settings.api);
        if (auto* problem = std::get_if<std::string>(&opened)) {
            // The problem text becomes the status; backend_ stays null, so the next apply tries to
            // open again.
            problem_ = *problem;
            backendApi_.clear();
            changed();
            return;
        }
        backend_ = std::move(std::get<std::unique_ptr<MidiBackend>>(opened));
        backendApi_ = settings.api;
        problem_.clear();
        link_ = std::make_unique<MidiLink>(*backend_, desk_, clock_, timers_, log_);
        // Learned profiles are written into the user folder through the library.
        link_->saveProfile = [this](const MidiProfile& profile) {
            return library_.saveUserProfile(profile, userFolder_);
        };
        // The link takes the backend's calls; the settings hear of each after it.
        const auto received = backend_->received;
        // The previous callbacks are captured by value before they are replaced, so each wrapper
        // runs them first and then changed(); the wrappers hold this, and the destructor resets
        // the backend before the service goes.
        backend_->received = [this, received](std::span<const std::uint8_t> bytes) {
            received(bytes);
            changed();
        };
        const auto portsChanged = backend_->portsChanged;
        backend_->portsChanged = [this, portsChanged] {
            portsChanged();
            changed();
        };
    }
    // Reloaded on every apply, so profiles written to disk since are found; each reported fault
    // goes to the log.
    library_.reload();
    for (const std::string& fault : library_.faults()) {
        log_(fault);
    }
    link_->apply(settings, library_.find(settings.profile));
    changed();
}

void MidiService::deskChanged()
{
    if (link_) {
        link_->deskChanged();
    }
}

std::vector<std::string> MidiService::inputs() const
{
    return backend_ ? backend_->inputs() : std::vector<std::string>{};
}

std::vector<std::string> MidiService::outputs() const
{
    return backend_ ? backend_->outputs() : std::vector<std::string>{};
}

std::string MidiService::status() const
{
    // Order of precedence: disabled, then an open failure, then the link's own status.
    if (!settings_.enabled) {
        return "Off";
    }
    if (!problem_.empty()) {
        return problem_;
    }
    return link_ ? link_->status() : "Off";
}

std::string MidiService::toolTip() const
{
    return link_ ? link_->toolTip() : std::string();
}

// Without a link (off, or the backend failed to open) learning cannot start, and
// kLearnNeedsSurface is shown instead; the window is told either way.
void MidiService::startLearning()
{
    if (link_) {
        link_->startLearning();
    } else {
        learnStatus_ = kLearnNeedsSurface;
    }
    changed();
}

void MidiService::cancelLearning()
{
    // Cancels and picks only act while the link is learning, so a stray pick is ignored.
    if (link_ && link_->learning()) {
        link_->cancelLearning();
        changed();
    }
}

void MidiService::learnPicked(const DeskPick& pick)
{
    if (link_ && link_->learning()) {
        link_->picked(pick);
        changed();
    }
}

std::string MidiService::learnStatus() const
{
    // The link's learning text wins whenever it has one; otherwise the service's own, which lasts
    // until the next apply.
    return link_ && !link_->learnStatus().empty() ? link_->learnStatus() : learnStatus_;
}

void MidiService::changed()
{
    if (statusChanged) {
        statusChanged();
    }
}

} // namespace quendal::app::midi
