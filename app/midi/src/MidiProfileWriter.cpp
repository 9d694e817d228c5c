#include "quendal/app/midi/MidiProfile.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <sstream>

namespace quendal::app::midi {

namespace {

const char* messageWord(MessageType type)
{
    switch (type) {
    case MessageType::noteOff:
    case MessageType::noteOn:
        return "note";
    case MessageType::pitchBend:
        return "pitch-bend";
    case MessageType::controlChange:
        break;
    }
    return "cc";
}

const char* actionWord(Action action)
{
    switch (action) {
    case Action::lever:
        return "lever";
    case Action::lock:
        return "lock";
    case Action::wheel:
        return "wheel";
    case Action::touch:
        return "touch";
    case Action::ring:
        return "ring";
    case Action::pageNext:
        return "page-next";
    case Action::pagePrevious:
        return "page-previous";
    }
    return "lever";
}

const char* encodingWord(Encoding encoding)
{
    switch (encoding) {
    case Encoding::signMagnitude:
        return "sign-magnitude";
    case Encoding::binaryOffset:
        return "binary-offset";
    case Encoding::absolute:
        return "absolute";
    case Encoding::twosComplement:
        break;
    }
    return "twos-complement";
}

// The shortest text that reads back to the same double.
std::string shortest(double value)
{
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::to_string(value);
}

void writeControl(pugi::xml_node control, const Binding& binding)
{
    control.append_attribute("message") = messageWord(binding.type);
    control.append_attribute("channel") = binding.channel + 1;
    if (binding.type != MessageType::pitchBend) {
        control.append_attribute("number") = binding.number;
    }
    control.append_attribute("action") = actionWord(binding.action);
    const bool wheelLike = binding.action == Action::wheel || binding.action == Action::ring;
    if (binding.action != Action::pageNext && binding.action != Action::pagePrevious) {
        const std::string target = wheelLike && binding.target == kGrandMaster ? "master" : std::to_string(binding.target);
        control.append_attribute("target") = target.c_str();
    }
    if (binding.action == Action::wheel) {
        control.append_attribute("encoding") = encodingWord(binding.encoding);
        if (binding.degreesPerStep != 1.0) {
            control.append_attribute("step") = shortest(binding.degreesPerStep).c_str();
        }
    }
    if (binding.action == Action::lever && binding.pickup) {
        control.append_attribute("pickup") = "yes";
    }
    // Said whichever way it goes, so that the file reads the same whatever the defaults become.
    if (binding.action == Action::lever || binding.action == Action::lock || binding.action == Action::ring) {
        control.append_attribute("feedback") = binding.feedback ? "yes" : "no";
    }
}

} // namespace

std::string writeProfile(const MidiProfile& profile)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_comment)
        .set_value(" Written by Quendal's Learn: one control a line. It may be edited like any profile. ");
    pugi::xml_node root = document.append_child("midi-profile");
    root.append_attribute("name") = profile.name.c_str();
    if (profile.pageSize != 24) {
        root.append_attribute("page") = profile.pageSize;
    }
    for (const Binding& binding : profile.bindings) {
        writeControl(root.append_child("control"), binding);
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

} // namespace quendal::app::midi
