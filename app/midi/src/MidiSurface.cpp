#include "quendal/app/midi/MidiSurface.h"

#include <algorithm>
#include <cmath>

namespace quendal::app::midi {

namespace {

constexpr int kLeversPerBank = 4;
// A single turn that a desk wheel takes as one: beyond it a wheel would read the shorter way round.
constexpr double kMostDegreesPerTurn = 90.0;
// An LED ring shows a wheel's angle as one of its eleven lamps (1-11; 0 is all dark).
constexpr int kRingLamps = 11;

std::uint16_t topOf(const Binding& binding)
{
    return binding.type == MessageType::pitchBend ? 16383 : 127;
}

bool pressed(const MidiMessage& message)
{
    return message.type != MessageType::noteOff && message.value > 0;
}

std::uint16_t ringValueOf(double degrees)
{
    const double turn = std::clamp(degrees, 0.0, 360.0) / 360.0;
    return static_cast<std::uint16_t>(1 + std::min(kRingLamps - 1, static_cast<int>(turn * kRingLamps)));
}

} // namespace

std::int64_t leverLevelOf(const Binding& binding, std::uint16_t value)
{
    const std::uint16_t top = topOf(binding);
    return std::llround(static_cast<double>(std::min(value, top)) * kLeverTop / top);
}

std::uint16_t faderValueOf(const Binding& binding, std::int64_t level)
{
    const std::uint16_t top = topOf(binding);
    return static_cast<std::uint16_t>(std::llround(static_cast<double>(std::clamp<std::int64_t>(level, 0, kLeverTop)) *
                                                   top / kLeverTop));
}

int encoderSteps(Encoding encoding, std::uint16_t value)
{
    const int v = value & 0x7F;
    switch (encoding) {
    case Encoding::twosComplement:
        // 64 would be 64 steps back; surfaces send 1-63 and 65-127, and 64 is taken as still.
        return v < 64 ? v : v == 64 ? 0 : v - 128;
    case Encoding::signMagnitude:
        return (v & 0x40) ? -(v & 0x3F) : (v & 0x3F);
    case Encoding::binaryOffset:
        return v - 64;
    case Encoding::absolute:
        break;
    }
    return 0;
}

MidiSurface::MidiSurface(MidiProfile profile, MidiDeskPort& desk, const MonotonicClock& clock, TimerFactory& timers,
                         MidiFeedback::Send send)
    : profile_(std::move(profile)), desk_(desk), feedback_(profile_, clock, timers, std::move(send)),
      decoder_([this](const MidiMessage& message) { read_.push_back(message); }),
      pickups_(profile_.bindings.size()), knobAt_(profile_.bindings.size()), lastLevels_(desk.levels())
{
}

void MidiSurface::receive(std::span<const std::uint8_t> bytes)
{
    read_.clear();
    decoder_.feed(bytes);
    // Later values of the same fader in this read stand for the earlier ones. A fader that
    // picks up keeps every value, since crossing its lever counts.
    keep_.assign(read_.size(), true);
    std::vector<bool> later(profile_.bindings.size(), false);
    for (std::size_t i = read_.size(); i-- > 0;) {
        const Binding* binding = profile_.find(read_[i]);
        if (!binding || binding->action != Action::lever || binding->pickup) {
            continue;
        }
        const auto index = static_cast<std::size_t>(binding - profile_.bindings.data());
        if (later[index]) {
            keep_[i] = false;
            ++coalesced_;
        }
        later[index] = true;
    }
    for (std::size_t i = 0; i < read_.size(); ++i) {
        if (keep_[i]) {
            handle(read_[i]);
        }
    }
    read_.clear();
}

std::vector<MidiMessage> MidiSurface::overhear(std::span<const std::uint8_t> bytes)
{
    read_.clear();
    decoder_.feed(bytes);
    std::vector<MidiMessage> heard;
    heard.swap(read_);
    return heard;
}

void MidiSurface::handle(const MidiMessage& message)
{
    const Binding* binding = profile_.find(message);
    if (!binding) {
        ++unmapped_;
        return;
    }
    const auto index = static_cast<std::size_t>(binding - profile_.bindings.data());
    switch (binding->action) {
    case Action::lever:
        moveLever(index, message.value);
        break;
    case Action::wheel:
        turnWheel(index, message.value);
        break;
    case Action::lock:
        if (pressed(message)) {
            const int dimmer = dimmerOf(*binding);
            desk_.setLock(dimmer, !desk_.levels().locks[static_cast<std::size_t>(dimmer)]);
        }
        break;
    case Action::touch:
        touch(*binding, pressed(message));
        break;
    case Action::pageNext:
        if (pressed(message)) {
            setPage(page_ + 1);
        }
        break;
    case Action::pagePrevious:
        if (pressed(message)) {
            setPage(page_ - 1);
        }
        break;
    case Action::ring:
        break;
    }
}

void MidiSurface::moveLever(std::size_t index, std::uint16_t value)
{
    const Binding& binding = profile_.bindings[index];
    const int dimmer = dimmerOf(binding);
    const std::int64_t level = leverLevelOf(binding, value);
    Pickup& pickup = pickups_[index];
    if (binding.pickup && !pickup.pickedUp) {
        const std::int64_t lever = desk_.levels().levers[static_cast<std::size_t>(dimmer)];
        // Reached when the fader stands where the lever is, as near as its steps can; crossed
        // when it went from one side of the lever to the other since its last value.
        const bool reached = faderValueOf(binding, lever) == value;
        const bool crossed = pickup.lastValue && (leverLevelOf(binding, *pickup.lastValue) - lever) * (level - lever) <= 0;
        pickup.lastValue = value;
        if (!reached && !crossed) {
            return;
        }
        pickup.pickedUp = true;
    }
    pickup.lastValue = value;
    pickup.levelSet = level;
    if (binding.feedback) {
        feedback_.heard(index, value);
    }
    desk_.setLever(dimmer, level);
}

void MidiSurface::turnWheel(std::size_t index, std::uint16_t value)
{
    const Binding& binding = profile_.bindings[index];
    int steps = 0;
    if (binding.encoding == Encoding::absolute) {
        std::optional<std::uint16_t>& at = knobAt_[index];
        // The first value only tells where the knob stands.
        steps = at ? static_cast<int>(value) - static_cast<int>(*at) : 0;
        at = value;
    } else {
        steps = encoderSteps(binding.encoding, value);
    }
    if (steps == 0) {
        return;
    }
    const double degrees = std::clamp(steps * binding.degreesPerStep, -kMostDegreesPerTurn, kMostDegreesPerTurn);
    desk_.turnWheel(wheelOf(binding), degrees);
}

void MidiSurface::touch(const Binding& sensor, bool touched)
{
    const DeskLevels levels = desk_.levels();
    for (std::size_t i = 0; i < profile_.bindings.size(); ++i) {
        const Binding& fader = profile_.bindings[i];
        if (fader.action != Action::lever || fader.target != sensor.target || !fader.feedback) {
            continue;
        }
        feedback_.hold(i, touched);
        if (!touched) {
            // Let go: the fader is sent the desk's value, wherever the hand left it.
            feedback_.forget(i);
            offer(i, levels);
        }
    }
}

void MidiSurface::setPage(int page)
{
    page = std::clamp(page, 0, pageCount() - 1);
    if (page == page_) {
        return;
    }
    page_ = page;
    for (Pickup& pickup : pickups_) {
        pickup = Pickup{};
    }
    for (auto& at : knobAt_) {
        at.reset();
    }
    sendEverything();
}

void MidiSurface::sendEverything()
{
    const DeskLevels levels = desk_.levels();
    lastLevels_ = levels;
    for (std::size_t i = 0; i < profile_.bindings.size(); ++i) {
        if (profile_.bindings[i].feedback) {
            feedback_.forget(i);
            offer(i, levels);
        }
    }
}

void MidiSurface::deskChanged()
{
    const DeskLevels levels = desk_.levels();
    for (std::size_t i = 0; i < profile_.bindings.size(); ++i) {
        const Binding& binding = profile_.bindings[i];
        if (binding.feedback && valueOf(binding, levels) != valueOf(binding, lastLevels_)) {
            offer(i, levels);
        }
        Pickup& pickup = pickups_[i];
        if (binding.pickup && pickup.pickedUp &&
            levels.levers[static_cast<std::size_t>(dimmerOf(binding))] != pickup.levelSet) {
            // Another hand moved the lever away from the fader: it has to pick it up again.
            pickup.pickedUp = false;
        }
    }
    lastLevels_ = levels;
}

double MidiSurface::valueOf(const Binding& binding, const DeskLevels& levels) const
{
    switch (binding.action) {
    case Action::lever:
        return static_cast<double>(levels.levers[static_cast<std::size_t>(dimmerOf(binding))]);
    case Action::lock:
        return levels.locks[static_cast<std::size_t>(dimmerOf(binding))] ? 1 : 0;
    case Action::ring:
        return levels.wheels[static_cast<std::size_t>(wheelOf(binding))];
    default:
        return 0;
    }
}

void MidiSurface::offer(std::size_t index, const DeskLevels& levels)
{
    const Binding& binding = profile_.bindings[index];
    const std::optional<std::uint16_t> shown = feedback_.shown(index);
    switch (binding.action) {
    case Action::lever: {
        const std::int64_t level = levels.levers[static_cast<std::size_t>(dimmerOf(binding))];
        // Compared as lever steps: a 14-bit fader's own value stands for its level, though
        // the level sent back would be a neighbouring value.
        feedback_.offer(index, faderValueOf(binding, level), shown && leverLevelOf(binding, *shown) == level);
        break;
    }
    case Action::lock: {
        const bool locked = levels.locks[static_cast<std::size_t>(dimmerOf(binding))];
        const std::uint16_t value = locked ? 127 : 0;
        feedback_.offer(index, value, shown == value);
        break;
    }
    case Action::ring: {
        const std::uint16_t value = ringValueOf(levels.wheels[static_cast<std::size_t>(wheelOf(binding))]);
        feedback_.offer(index, value, shown == value);
        break;
    }
    default:
        break;
    }
}

int MidiSurface::dimmerOf(const Binding& binding) const
{
    return page_ * profile_.pageSize + binding.target;
}

int MidiSurface::wheelOf(const Binding& binding) const
{
    if (binding.target == kGrandMaster) {
        return kGrandMaster;
    }
    return page_ * (profile_.pageSize / kLeversPerBank) + binding.target;
}

std::size_t MidiSurface::fadersWaitingForPickup() const
{
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < pickups_.size(); ++i) {
        if (profile_.bindings[i].pickup && pickups_[i].lastValue && !pickups_[i].pickedUp) {
            ++waiting;
        }
    }
    return waiting;
}

SurfaceCounts MidiSurface::counts() const
{
    return SurfaceCounts{decoder_.counts(), unmapped_, coalesced_, feedback_.messagesSent()};
}

} // namespace quendal::app::midi
