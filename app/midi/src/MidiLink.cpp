#include "quendal/app/midi/MidiLink.h"

#include <algorithm>

namespace quendal::app::midi {

namespace {

bool has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

MidiLink::MidiLink(MidiBackend& backend, MidiDeskPort& desk, const MonotonicClock& clock, TimerFactory& timers,
                   LogLine log)
    : backend_(backend), desk_(desk), clock_(clock), timers_(timers), log_(std::move(log)),
      settled_(timers.createTimer())
{
    backend_.received = [this](std::span<const std::uint8_t> bytes) { received(bytes); };
    backend_.portsChanged = [this] { portsChanged(); };
    settled_->setCallback([this] {
        if (surface_ && outputOpen_) {
            surface_->sendEverything();
        }
    });
}

MidiLink::~MidiLink()
{
    backend_.received = nullptr;
    backend_.portsChanged = nullptr;
    backend_.closeInput();
    backend_.closeOutput();
}

void MidiLink::apply(const MidiSettings& settings, std::optional<MidiProfile> profile)
{
    backend_.closeInput();
    backend_.closeOutput();
    inputOpen_ = outputOpen_ = inputWasOpen_ = outputWasOpen_ = false;
    surface_.reset();
    learn_.cancel();
    settings_ = settings;
    if (!settings.enabled || !profile) {
        return;
    }
    makeSurface(std::move(*profile));
    openWhatIsThere();
}

void MidiLink::makeSurface(MidiProfile profile)
{
    surface_ = std::make_unique<MidiSurface>(std::move(profile), desk_, clock_, timers_,
                                             [this](std::span<const std::uint8_t> message) {
                                                 if (outputOpen_) {
                                                     backend_.send(message);
                                                 }
                                             });
}

void MidiLink::openWhatIsThere()
{
    if (!settings_.input.empty() && !inputOpen_ && has(backend_.inputs(), settings_.input) &&
        backend_.openInput(settings_.input)) {
        inputOpen_ = true;
        log_("MIDI " + settings_.input + ": " + (inputWasOpen_ ? "input back" : "input opened with the profile " + surface_->profile().name));
        inputWasOpen_ = true;
    }
    if (!settings_.output.empty() && !outputOpen_ && has(backend_.outputs(), settings_.output) &&
        backend_.openOutput(settings_.output)) {
        outputOpen_ = true;
        log_("MIDI " + settings_.output + ": " + (outputWasOpen_ ? "output back" : "output opened"));
        outputWasOpen_ = true;
        // A surface just plugged in shows whatever it showed before: every control is told.
        // JACK makes a new connection at the start of one of its cycles, and what was sent in
        // the cycles before is lost; so every control is told again once the connection has
        // settled. Told the value it already shows, a control does not move.
        surface_->sendEverything();
        settled_->startSingleShot(kOutputSettleMs);
    }
}

void MidiLink::portsChanged()
{
    if (!surface_) {
        return;
    }
    if (inputOpen_ && !has(backend_.inputs(), settings_.input)) {
        backend_.closeInput();
        inputOpen_ = false;
        log_("MIDI " + settings_.input + ": input gone, opened again when it returns");
    }
    if (outputOpen_ && !has(backend_.outputs(), settings_.output)) {
        backend_.closeOutput();
        outputOpen_ = false;
        log_("MIDI " + settings_.output + ": output gone, opened again when it returns");
    }
    openWhatIsThere();
}

void MidiLink::received(std::span<const std::uint8_t> bytes)
{
    if (!surface_ || !inputOpen_) {
        return;
    }
    if (!learn_.armed()) {
        surface_->receive(bytes);
        return;
    }
    for (const MidiMessage& message : surface_->overhear(bytes)) {
        // The rest of the read is the same hand on the control just learned: it is not played.
        if (!learn_.armed()) {
            break;
        }
        if (auto learned = learn_.heard(message, surface_->profile(), surface_->page())) {
            take(std::move(*learned));
        }
    }
}

bool MidiLink::startLearning()
{
    if (!surface_) {
        learn_.cancel();
        learn_.setStatus(kLearnNeedsSurface);
        return false;
    }
    learn_.arm();
    return true;
}

void MidiLink::cancelLearning()
{
    learn_.cancel();
}

void MidiLink::picked(const DeskPick& pick)
{
    if (!surface_) {
        return;
    }
    if (auto learned = learn_.picked(pick, surface_->profile(), surface_->page())) {
        take(std::move(*learned));
    }
}

void MidiLink::take(MidiLearnSession::Learned learned)
{
    const std::string what = messageName(learned.message) + " for " + controlName(learned.pick);
    const std::string problem = saveProfile ? saveProfile(learned.profile) : "nowhere to keep it";
    // The surface plays the learned profile at once, on the page it was learned on; a save
    // that failed loses nothing until the settings change.
    const int page = surface_->page();
    makeSurface(std::move(learned.profile));
    if (page != surface_->page()) {
        surface_->setPage(page);
    } else {
        surface_->sendEverything();
    }
    if (problem.empty()) {
        log_("MIDI " + settings_.input + ": learned " + what);
        return;
    }
    log_("MIDI " + settings_.input + ": learned " + what + ", not saved: " + problem);
    learn_.setStatus("Learned " + what + " until the settings change, but not saved: " + problem);
}

void MidiLink::deskChanged()
{
    if (surface_) {
        surface_->deskChanged();
    }
}

std::string MidiLink::status() const
{
    if (!settings_.enabled) {
        return "Off";
    }
    if (!surface_) {
        return "No usable profile \"" + settings_.profile + "\"";
    }
    std::string text;
    if (settings_.input.empty()) {
        text = "No input chosen";
    } else if (inputOpen_) {
        text = "Playing from " + settings_.input;
    } else {
        text = "Waiting for " + settings_.input;
    }
    if (surface_->pageCount() > 1) {
        text += ", page " + std::to_string(surface_->page() + 1) + " of " + std::to_string(surface_->pageCount());
    }
    if (const std::size_t waiting = surface_->fadersWaitingForPickup()) {
        text += ", " + std::to_string(waiting) + (waiting == 1 ? " fader" : " faders") + " to pick up";
    }
    return text;
}

std::string MidiLink::toolTip() const
{
    if (!surface_) {
        return {};
    }
    const SurfaceCounts counts = surface_->counts();
    const std::uint64_t setAside = counts.unmapped + counts.decoded.sysex + counts.decoded.broken + counts.decoded.other;
    std::string text = "MIDI messages played: " + std::to_string(counts.decoded.messages - counts.unmapped);
    if (setAside == 0) {
        return text + "; none set aside";
    }
    return text + "; set aside: " + std::to_string(counts.unmapped) + " not in the profile, " +
           std::to_string(counts.decoded.sysex) + " system exclusive, " + std::to_string(counts.decoded.broken) +
           " broken, " + std::to_string(counts.decoded.other) + " other";
}

} // namespace quendal::app::midi
