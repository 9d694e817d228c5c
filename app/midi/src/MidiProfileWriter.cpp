#include "quendal/app/midi/MidiProfile.h"

#include "MidiProfileWords.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <sstream>
#include <string>

namespace quendal::app::midi {

namespace {

template <typename Value, std::size_t N>
std::string word(const std::array<ProfileWord<Value>, N>& words, Value value)
{
    return std::string(wordOfValue(words, value));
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
    // A note-off stands for its note, as the reader takes it.
    const MessageType type = binding.type == MessageType::noteOff ? MessageType::noteOn : binding.type;
    control.append_attribute("message") = word(kMessageWords, type).c_str();
    control.append_attribute("channel") = binding.channel + 1;
    if (binding.type != MessageType::pitchBend) {
        control.append_attribute("number") = binding.number;
    }
    control.append_attribute("action") = word(kActionWords, binding.action).c_str();
    const bool wheelLike = binding.action == Action::wheel || binding.action == Action::ring;
    if (binding.action != Action::pageNext && binding.action != Action::pagePrevious) {
        const std::string target = wheelLike && binding.target == kGrandMaster ? "master" : std::to_string(binding.target);
        control.append_attribute("target") = target.c_str();
    }
    if (binding.action == Action::wheel) {
        control.append_attribute("encoding") = word(kEncodingWords, binding.encoding).c_str();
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
