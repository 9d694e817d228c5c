#include "quendal/app/midi/MidiLearn.h"

#include "quendal/app/midi/MidiSurface.h"
#include "quendal/desk/DeskLayout.h"

#include <algorithm>
#include <cstdlib>

namespace quendal::app::midi {

namespace {

constexpr int kLeversPerBank = 4;
// A relative encoder turned by hand reports a few steps at a time; a larger value is a
// knob with ends telling where it stands.
constexpr int kMostEncoderSteps = 15;

MessageType kindOf(const MidiMessage& message)
{
    return message.type == MessageType::noteOff ? MessageType::noteOn : message.type;
}

bool sameMessage(const Binding& binding, MessageType type, std::uint8_t channel, std::uint8_t number)
{
    return binding.action != Action::ring && binding.type == type && binding.channel == channel &&
           binding.number == number;
}

const Binding* firstOf(const MidiProfile& profile, Action action, std::optional<MessageType> type = std::nullopt)
{
    const auto it = std::find_if(profile.bindings.begin(), profile.bindings.end(), [&](const Binding& binding) {
        return binding.action == action && (!type || binding.type == *type);
    });
    return it == profile.bindings.end() ? nullptr : &*it;
}

// A wheel control's encoding, told from the one value it sent: the profile's relative encoding
// (two's complement when it has none) when the value reads as a few steps in it, else a knob
// with ends. A profile whose wheels are all knobs with ends gets another.
Encoding encodingOf(const MidiProfile& profile, std::uint16_t value)
{
    const Binding* wheel = firstOf(profile, Action::wheel);
    if (wheel && wheel->encoding == Encoding::absolute) {
        return Encoding::absolute;
    }
    const Encoding relative = wheel ? wheel->encoding : Encoding::twosComplement;
    const int steps = std::abs(encoderSteps(relative, value));
    return steps >= 1 && steps <= kMostEncoderSteps ? relative : Encoding::absolute;
}

std::string range(const char* what, int first, int last)
{
    return std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last);
}

} // namespace

std::string controlName(const DeskPick& pick)
{
    switch (pick.action) {
    case Action::lever:
        return "Dimmer " + std::to_string(pick.number) + " lever";
    case Action::lock:
        return "Dimmer " + std::to_string(pick.number) + " lock";
    default:
        break;
    }
    if (pick.number == kGrandMaster) {
        return "Grand master wheel";
    }
    return std::string(desk::bankInfo(pick.number).logName) + " shaft wheel";
}

std::vector<DeskPick> learnableControls()
{
    std::vector<DeskPick> controls;
    for (const Action action : {Action::lever, Action::lock}) {
        for (int dimmer = 1; dimmer <= desk::kDimmerCount; ++dimmer) {
            controls.push_back(DeskPick{action, dimmer});
        }
    }
    for (int wheel = kGrandMaster; wheel <= desk::kBankCount; ++wheel) {
        controls.push_back(DeskPick{Action::wheel, wheel});
    }
    return controls;
}

std::string messageName(const MidiMessage& message)
{
    const std::string channel = " on channel " + std::to_string(message.channel + 1);
    switch (kindOf(message)) {
    case MessageType::pitchBend:
        return "pitch bend" + channel;
    case MessageType::controlChange:
        return "CC " + std::to_string(message.number) + channel;
    default:
        return "note " + std::to_string(message.number) + channel;
    }
}

std::variant<Binding, std::string> learnedBinding(const MidiProfile& profile, int page, const DeskPick& pick,
                                                  const MidiMessage& message)
{
    const MessageType type = kindOf(message);
    const std::string what = messageName(message);
    Binding binding;
    binding.type = type;
    binding.channel = message.channel;
    binding.number = type == MessageType::pitchBend ? 0 : message.number;
    binding.action = pick.action;

    if (pick.action == Action::wheel) {
        if (type != MessageType::controlChange) {
            return "The " + what + " is not a knob: a wheel needs a knob that sends controller changes";
        }
        const int banksOnPage = profile.pageSize / kLeversPerBank;
        if (pick.number == kGrandMaster) {
            binding.target = kGrandMaster;
        } else if (pick.number <= page * banksOnPage || pick.number > (page + 1) * banksOnPage) {
            return "The " + controlName(pick) + " is not on the surface's page " + std::to_string(page + 1) + " (" +
                   range("banks", page * banksOnPage + 1, (page + 1) * banksOnPage) + "): page the surface there first";
        } else {
            binding.target = pick.number - page * banksOnPage;
        }
        binding.encoding = encodingOf(profile, message.value);
        binding.feedback = false;
        return binding;
    }

    if (pick.action == Action::lever && type == MessageType::noteOn) {
        return "The " + what + " is a button: a lever needs a fader or a knob";
    }
    if (pick.action == Action::lock && type == MessageType::pitchBend) {
        return "The " + what + " is a fader: a lock needs a button";
    }
    if (pick.number <= page * profile.pageSize || pick.number > (page + 1) * profile.pageSize) {
        return "Dimmer " + std::to_string(pick.number) + " is not on the surface's page " + std::to_string(page + 1) +
               " (" + range("dimmers", page * profile.pageSize + 1, (page + 1) * profile.pageSize) +
               "): page the surface there first";
    }
    binding.target = pick.number - page * profile.pageSize;
    if (pick.action == Action::lever) {
        // As the surface's other faders: with motors they are sent the level, without they pick it up.
        const Binding* like = firstOf(profile, Action::lever, type);
        if (!like) {
            like = firstOf(profile, Action::lever);
        }
        binding.pickup = like && like->pickup;
        binding.feedback = like ? like->feedback : true;
    }
    return binding;
}

MidiProfile withBinding(MidiProfile profile, const Binding& binding)
{
    std::erase_if(profile.bindings, [&](const Binding& other) {
        return sameMessage(other, binding.type, binding.channel, binding.number);
    });
    profile.bindings.push_back(binding);
    return profile;
}

void MidiLearnSession::arm()
{
    armed_ = true;
    pick_.reset();
    message_.reset();
    status_ = "Click a desk control or choose it under Desk control, then move a surface control";
}

void MidiLearnSession::cancel()
{
    if (!armed_) {
        return;
    }
    armed_ = false;
    pick_.reset();
    message_.reset();
    status_ = "Learning cancelled";
}

std::optional<MidiLearnSession::Learned> MidiLearnSession::picked(const DeskPick& pick, const MidiProfile& profile,
                                                                  int page)
{
    if (!armed_) {
        return std::nullopt;
    }
    pick_ = pick;
    if (message_) {
        return pair(profile, page, true);
    }
    status_ = "Now move the surface control for " + controlName(pick);
    return std::nullopt;
}

std::optional<MidiLearnSession::Learned> MidiLearnSession::heard(const MidiMessage& message,
                                                                 const MidiProfile& profile, int page)
{
    // A button let go says nothing its press did not.
    if (!armed_ || message.type == MessageType::noteOff || (message.type == MessageType::noteOn && message.value == 0)) {
        return std::nullopt;
    }
    message_ = message;
    if (pick_) {
        return pair(profile, page, false);
    }
    status_ = "Now click or choose the desk control for " + messageName(message);
    return std::nullopt;
}

std::optional<MidiLearnSession::Learned> MidiLearnSession::pair(const MidiProfile& profile, int page,
                                                                bool pickCameLast)
{
    auto binding = learnedBinding(profile, page, *pick_, *message_);
    if (auto* refusal = std::get_if<std::string>(&binding)) {
        if (pickCameLast) {
            status_ = *refusal + ". Click another desk control.";
            pick_.reset();
        } else {
            status_ = *refusal + ". Move another surface control.";
            message_.reset();
        }
        return std::nullopt;
    }
    armed_ = false;
    Learned learned{*pick_, *message_, withBinding(profile, std::get<Binding>(binding))};
    status_ = "Learned " + messageName(learned.message) + " for " + controlName(learned.pick);
    pick_.reset();
    message_.reset();
    return learned;
}

} // namespace quendal::app::midi
