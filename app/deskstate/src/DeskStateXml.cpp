#include "quendal/app/DeskStateXml.h"

#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

namespace quendal::app {

namespace {

using desk::ClutchGearing;
using desk::ContactorPosition;
using desk::DeskState;

constexpr std::array<const char*, desk::kBankCount + 1> kBankNames = {"", "Red", "Green", "Blue", "White", "Aux 1",
                                                                       "Aux 2"};

const char* contactorWord(ContactorPosition p)
{
    switch (p) {
    case ContactorPosition::on: return "on";
    case ContactorPosition::dim: return "dim";
    case ContactorPosition::off: return "off";
    }
    return "";
}

const char* clutchWord(ClutchGearing g)
{
    switch (g) {
    case ClutchGearing::up: return "up";
    case ClutchGearing::free: return "free";
    case ClutchGearing::down: return "down";
    }
    return "";
}

std::string angleText(double degrees)
{
    // The shortest text that reads back as the same double: "90" for a key-turned wheel.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees);
    return std::string(buffer.data(), result.ptr);
}

// Reading: each step either fills in a field or throws the fault, which the entry point
// turns into its answer.
struct Fault {
    std::string description;
};

std::string describe(const pugi::xml_node& element)
{
    std::string name = element.name();
    if (const pugi::xml_attribute number = element.attribute("number")) {
        name += std::string(" ") + number.value();
    }
    return name;
}

const char* required(const pugi::xml_node& element, const char* attribute)
{
    const pugi::xml_attribute found = element.attribute(attribute);
    if (!found) {
        throw Fault{describe(element) + " has no " + attribute};
    }
    return found.value();
}

template <typename Number>
std::optional<Number> wholeNumber(const char* text)
{
    Number value{};
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, value);
    if (error != std::errc() || ptr != end || ptr == text) {
        return std::nullopt;
    }
    return value;
}

std::int64_t integerIn(const pugi::xml_node& element, const char* attribute, std::int64_t low, std::int64_t high)
{
    const char* text = required(element, attribute);
    const std::optional<std::int64_t> value = wholeNumber<std::int64_t>(text);
    if (!value || *value < low || *value > high) {
        throw Fault{describe(element) + " " + attribute + " " + text + " is out of range (" + std::to_string(low)
                    + " to " + std::to_string(high) + ")"};
    }
    return *value;
}

double angleIn(const pugi::xml_node& element)
{
    const char* text = required(element, "wheel");
    const std::optional<double> value = wholeNumber<double>(text);
    if (!value || !(*value >= 0.0 && *value < 360.0)) {
        throw Fault{describe(element) + " wheel " + text + " is out of range (0 up to 360 degrees)"};
    }
    return *value;
}

ContactorPosition contactorIn(const pugi::xml_node& element, bool hasDim)
{
    const std::string word = required(element, "contactor");
    if (word == "on") {
        return ContactorPosition::on;
    }
    if (word == "off") {
        return ContactorPosition::off;
    }
    if (hasDim && word == "dim") {
        return ContactorPosition::dim;
    }
    throw Fault{describe(element) + " contactor '" + word + "' is not " + (hasDim ? "on, dim or off" : "on or off")};
}

ClutchGearing clutchIn(const pugi::xml_node& element)
{
    const std::string word = required(element, "clutch");
    if (word == "up") {
        return ClutchGearing::up;
    }
    if (word == "free") {
        return ClutchGearing::free;
    }
    if (word == "down") {
        return ClutchGearing::down;
    }
    throw Fault{describe(element) + " clutch '" + word + "' is not up, free or down"};
}

bool lockIn(const pugi::xml_node& element)
{
    const std::string word = required(element, "lock");
    if (word == "yes" || word == "no") {
        return word == "yes";
    }
    throw Fault{describe(element) + " lock '" + word + "' is not yes or no"};
}

void checkVersion(const pugi::xml_node& root)
{
    const char* text = required(root, "version");
    const std::optional<int> version = wholeNumber<int>(text);
    if (!version) {
        throw Fault{std::string("its version '") + text + "' is not one this program knows"};
    }
    if (*version > kDeskStateVersion) {
        throw Fault{"it was written by a newer version of Quendal (state version " + std::string(text)
                    + "; this one reads version " + std::to_string(kDeskStateVersion) + ")"};
    }
    if (*version != kDeskStateVersion) {
        throw Fault{std::string("its version '") + text + "' is not one this program knows"};
    }
}

DeskState readDocument(const pugi::xml_node& root)
{
    checkVersion(root);
    DeskState state;
    std::array<bool, desk::kDimmerCount + 1> seenDimmer{};
    std::array<bool, desk::kBankCount + 1> seenBank{};
    bool seenMaster = false;
    for (const pugi::xml_node& element : root.children()) {
        const std::string name = element.name();
        if (name == "dimmer") {
            const auto n = static_cast<int>(integerIn(element, "number", 1, desk::kDimmerCount));
            if (seenDimmer[static_cast<std::size_t>(n)]) {
                throw Fault{"dimmer " + std::to_string(n) + " appears twice"};
            }
            seenDimmer[static_cast<std::size_t>(n)] = true;
            desk::DimmerState& d = state.dimmer(n);
            d.level = integerIn(element, "level", 0, desk::kFullLevel);
            d.contactor = contactorIn(element, true);
            d.locked = lockIn(element);
        } else if (name == "bank") {
            const auto b = static_cast<int>(integerIn(element, "number", 1, desk::kBankCount));
            if (seenBank[static_cast<std::size_t>(b)]) {
                throw Fault{"bank " + std::to_string(b) + " appears twice"};
            }
            seenBank[static_cast<std::size_t>(b)] = true;
            desk::BankState& bank = state.bank(b);
            bank.clutch = clutchIn(element);
            bank.contactor = contactorIn(element, false);
            bank.wheelAngle = angleIn(element);
        } else if (name == "master") {
            if (seenMaster) {
                throw Fault{"master appears twice"};
            }
            seenMaster = true;
            state.master = contactorIn(element, false);
            state.grandMasterAngle = angleIn(element);
        }
    }
    if (!seenMaster) {
        throw Fault{"the master is missing"};
    }
    for (int b = 1; b <= desk::kBankCount; ++b) {
        if (!seenBank[static_cast<std::size_t>(b)]) {
            throw Fault{"bank " + std::to_string(b) + " is missing"};
        }
    }
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        if (!seenDimmer[static_cast<std::size_t>(n)]) {
            throw Fault{"dimmer " + std::to_string(n) + " is missing"};
        }
    }
    return state;
}

} // namespace

std::string deskStateXml(const DeskState& state)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("deskState");
    root.append_attribute("version") = kDeskStateVersion;

    pugi::xml_node master = root.append_child("master");
    master.append_attribute("contactor") = contactorWord(state.master);
    master.append_attribute("wheel") = angleText(state.grandMasterAngle).c_str();
    for (int b = 1; b <= desk::kBankCount; ++b) {
        const desk::BankState& bank = state.bank(b);
        pugi::xml_node element = root.append_child("bank");
        element.append_attribute("number") = b;
        element.append_attribute("name") = kBankNames[static_cast<std::size_t>(b)];
        element.append_attribute("clutch") = clutchWord(bank.clutch);
        element.append_attribute("contactor") = contactorWord(bank.contactor);
        element.append_attribute("wheel") = angleText(bank.wheelAngle).c_str();
    }
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        const desk::DimmerState& d = state.dimmer(n);
        pugi::xml_node element = root.append_child("dimmer");
        element.append_attribute("number") = n;
        element.append_attribute("level") = static_cast<long long>(d.level);
        element.append_attribute("contactor") = contactorWord(d.contactor);
        element.append_attribute("lock") = d.locked ? "yes" : "no";
    }
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

std::variant<DeskState, DeskStateFault> readDeskStateXml(std::string_view text)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        return DeskStateFault{std::string("it is not well-formed XML (") + parsed.description() + " at byte "
                              + std::to_string(parsed.offset) + ")"};
    }
    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "deskState") {
        return DeskStateFault{"it is not a desk state (no deskState element)"};
    }
    try {
        DeskState state = readDocument(root);
        if (const std::string fault = desk::firstFaultIn(state); !fault.empty()) {
            return DeskStateFault{fault + " is out of range"};
        }
        return state;
    } catch (const Fault& fault) {
        return DeskStateFault{fault.description};
    }
}

} // namespace quendal::app
