#include "quendal/app/midi/MidiProfile.h"

#include "MidiProfileWords.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace quendal::app::midi {

namespace {

constexpr int kLevers = 24;
constexpr int kLeversPerBank = 4;

struct Range {
    int first = 0;
    int last = 0;
    int size() const { return last - first + 1; }
};

// A fault at the node's line; thrown inside this file only, caught in parseProfile.
struct Fault {
    int line;
    std::string text;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    int lineOf(std::ptrdiff_t offset) const
    {
        const auto end = text_.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(text_));
        return 1 + static_cast<int>(std::count(text_.begin(), end, '\n'));
    }
    int lineOf(const pugi::xml_node& node) const { return lineOf(node.offset_debug()); }

    MidiProfile read(const pugi::xml_document& document) const;

private:
    void readControl(const pugi::xml_node& node, MidiProfile& profile,
                     std::map<std::tuple<MessageType, int, int>, int>& seen) const;
    std::optional<int> number(const char* text) const;
    Range range(const pugi::xml_node& node, const char* attribute, int low, int high) const;
    [[noreturn]] void fail(const pugi::xml_node& node, std::string text) const
    {
        throw Fault{lineOf(node), std::move(text)};
    }

    std::string_view text_;
};

std::optional<int> Reader::number(const char* text) const
{
    int value = 0;
    const char* end = text + std::char_traits<char>::length(text);
    const auto [at, error] = std::from_chars(text, end, value);
    if (error != std::errc() || at != end || at == text) {
        return std::nullopt;
    }
    return value;
}

Range Reader::range(const pugi::xml_node& node, const char* attribute, int low, int high) const
{
    const std::string text = node.attribute(attribute).value();
    const std::string what = std::string(attribute) + " \"" + text + "\"";
    const std::size_t dash = text.find('-', 1);
    const std::optional<int> first = number(text.substr(0, dash).c_str());
    const std::optional<int> last = dash == std::string::npos ? first : number(text.substr(dash + 1).c_str());
    if (!first || !last || *last < *first) {
        fail(node, what + " is not a number or a range such as 1-8");
    }
    if (*first < low || *last > high) {
        fail(node, what + " is outside " + std::to_string(low) + "-" + std::to_string(high));
    }
    return Range{*first, *last};
}

MidiProfile Reader::read(const pugi::xml_document& document) const
{
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "midi-profile") {
        throw Fault{root ? lineOf(root) : 1, "the document is not a <midi-profile>"};
    }
    MidiProfile profile;
    for (const pugi::xml_attribute& attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (name != "name" && name != "page") {
            fail(root, "unknown attribute \"" + std::string(name) + "\"");
        }
    }
    profile.name = root.attribute("name").value();
    if (profile.name.empty()) {
        fail(root, "the profile has no name");
    }
    if (root.attribute("page")) {
        const std::optional<int> page = number(root.attribute("page").value());
        if (!page || *page <= 0 || *page % kLeversPerBank != 0 || kLevers % *page != 0) {
            fail(root, "page \"" + std::string(root.attribute("page").value()) + "\" is not 4, 8, 12 or 24 faders");
        }
        profile.pageSize = *page;
    }
    std::map<std::tuple<MessageType, int, int>, int> seen;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (std::string_view(node.name()) != "control") {
            fail(node, "unknown element <" + std::string(node.name()) + ">");
        }
        readControl(node, profile, seen);
    }
    if (profile.bindings.empty()) {
        fail(root, "the profile maps no control");
    }
    return profile;
}

void Reader::readControl(const pugi::xml_node& node, MidiProfile& profile,
                         std::map<std::tuple<MessageType, int, int>, int>& seen) const
{
    static const std::set<std::string_view> known{"message", "channel", "number", "action", "target",
                                                  "encoding", "step", "pickup", "feedback"};
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        if (!known.contains(attribute.name())) {
            fail(node, "unknown attribute \"" + std::string(attribute.name()) + "\"");
        }
    }
    // A word from the table; `otherwise` when the attribute is left out, or a fault without one.
    const auto word = [&](const auto& table, const char* attribute, auto otherwise, bool required) {
        const pugi::xml_attribute value = node.attribute(attribute);
        if (!value) {
            if (required) {
                fail(node, std::string("the control has no ") + attribute);
            }
            return otherwise;
        }
        const auto* found = valueOfWord(table, value.value());
        if (!found) {
            fail(node, std::string(attribute) + " \"" + value.value() + "\" is not known");
        }
        return *found;
    };
    const auto yesNo = [&](const char* attribute, bool otherwise) {
        const std::string_view value = node.attribute(attribute).value();
        if (!node.attribute(attribute)) {
            return otherwise;
        }
        if (value != "yes" && value != "no") {
            fail(node, std::string(attribute) + " \"" + std::string(value) + "\" is not yes or no");
        }
        return value == "yes";
    };

    Binding binding;
    binding.type = word(kMessageWords, "message", MessageType::controlChange, true);
    binding.action = word(kActionWords, "action", Action::lever, true);
    const Action action = binding.action;
    const bool wheelLike = action == Action::wheel || action == Action::ring;
    const bool paging = action == Action::pageNext || action == Action::pagePrevious;

    const Range channels = node.attribute("channel") ? range(node, "channel", 1, 16) : Range{1, 1};
    Range numbers{0, 0};
    if (binding.type == MessageType::pitchBend) {
        if (node.attribute("number")) {
            fail(node, "a pitch-bend message has no number");
        }
        if (action != Action::lever) {
            fail(node, "a pitch-bend message can only move a lever");
        }
    } else {
        if (!node.attribute("number")) {
            fail(node, "the control has no number");
        }
        numbers = range(node, "number", 0, 127);
    }
    if (channels.size() > 1 && numbers.size() > 1) {
        fail(node, "either the channel or the number may be a range, not both");
    }
    const int count = std::max(channels.size(), numbers.size());

    if (action == Action::touch && binding.type != MessageType::noteOn) {
        fail(node, "a touch sensor sends notes");
    }
    if (action == Action::lock || paging) {
        if (binding.type == MessageType::pitchBend) {
            fail(node, "a button sends notes or controller changes");
        }
    }
    if (action == Action::wheel && binding.type != MessageType::controlChange) {
        fail(node, "a wheel control sends controller changes");
    }

    Range targets{0, 0};
    if (paging) {
        if (node.attribute("target")) {
            fail(node, "a page button has no target");
        }
        if (count != 1) {
            fail(node, "a page button is one control");
        }
    } else if (!node.attribute("target")) {
        fail(node, "the control has no target");
    } else if (wheelLike && std::string_view(node.attribute("target").value()) == "master") {
        if (action == Action::ring) {
            fail(node, "the grand master has no ring");
        }
        targets = Range{kGrandMaster, kGrandMaster};
    } else {
        const int most = wheelLike ? profile.pageSize / kLeversPerBank : profile.pageSize;
        targets = range(node, "target", 1, most);
    }
    if (!paging && targets.size() != count && !(wheelLike && targets.size() == 1)) {
        fail(node, "the target \"" + std::string(node.attribute("target").value()) + "\" names " +
                       std::to_string(targets.size()) + " controls for " + std::to_string(count) + " messages");
    }

    if (node.attribute("encoding") && action != Action::wheel) {
        fail(node, "only a wheel control has an encoding");
    }
    binding.encoding = word(kEncodingWords, "encoding", Encoding::twosComplement, false);
    if (node.attribute("step")) {
        if (action != Action::wheel) {
            fail(node, "only a wheel control has a step");
        }
        const double step = node.attribute("step").as_double(-1);
        if (!(step > 0 && step <= 90)) {
            fail(node, "step \"" + std::string(node.attribute("step").value()) + "\" is not above 0 and at most 90");
        }
        binding.degreesPerStep = step;
    }
    if (node.attribute("pickup") && action != Action::lever) {
        fail(node, "only a lever's fader picks up");
    }
    binding.pickup = yesNo("pickup", false);
    const bool answers = action == Action::lever || action == Action::lock || action == Action::ring;
    if (node.attribute("feedback") && !answers) {
        fail(node, "only a fader, a lock button or a ring is sent feedback");
    }
    binding.feedback = answers && yesNo("feedback", !binding.pickup);
    if (binding.pickup && binding.feedback) {
        fail(node, "a fader that picks up has no motor to send feedback to");
    }

    for (int i = 0; i < count; ++i) {
        Binding one = binding;
        one.channel = static_cast<std::uint8_t>(channels.first - 1 + (channels.size() > 1 ? i : 0));
        one.number = static_cast<std::uint8_t>(numbers.first + (numbers.size() > 1 ? i : 0));
        one.target = targets.first + (targets.size() > 1 ? i : 0);
        if (action == Action::ring) {
            // Feedback only: nothing comes from a ring, so it shares its message with nothing.
            profile.bindings.push_back(one);
            continue;
        }
        const auto key = std::make_tuple(one.type, int(one.channel), int(one.number));
        if (const auto it = seen.find(key); it != seen.end()) {
            fail(node, "the message is mapped already on line " + std::to_string(it->second));
        }
        seen.emplace(key, lineOf(node));
        profile.bindings.push_back(one);
    }
}

} // namespace

int MidiProfile::pageCount() const
{
    return pageSize > 0 ? kLevers / pageSize : 1;
}

const Binding* MidiProfile::find(const MidiMessage& message) const
{
    const MessageType type = message.type == MessageType::noteOff ? MessageType::noteOn : message.type;
    const std::uint8_t number = type == MessageType::pitchBend ? 0 : message.number;
    for (const Binding& binding : bindings) {
        if (binding.action != Action::ring && binding.type == type && binding.channel == message.channel &&
            binding.number == number) {
            return &binding;
        }
    }
    return nullptr;
}

std::string ProfileFault::describe(std::string_view fileName) const
{
    return std::string(fileName) + ", line " + std::to_string(line) + ": " + fault;
}

std::variant<MidiProfile, ProfileFault> parseProfile(std::string_view text)
{
    const Reader reader(text);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default,
                                                               pugi::encoding_utf8);
    if (!parsed) {
        return ProfileFault{reader.lineOf(parsed.offset), std::string("not well-formed XML: ") + parsed.description()};
    }
    try {
        return reader.read(document);
    } catch (const Fault& fault) {
        return ProfileFault{fault.line, fault.text};
    }
}

} // namespace quendal::app::midi
