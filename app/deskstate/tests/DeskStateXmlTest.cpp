#include "quendal/app/DeskStateXml.h"

#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <stdexcept>
#include <sstream>

namespace quendal::app {
namespace {

using desk::ClutchGearing;
using desk::ContactorPosition;
using desk::DeskState;
using quendal::testing::PrintTo;

// Every kind of field away from its initial value, including a wheel angle that is not a
// whole number.
DeskState playedState()
{
    DeskState s;
    s.dimmer(1) = {255, true, ContactorPosition::dim};
    s.dimmer(7) = {180, false, ContactorPosition::on};
    s.dimmer(24) = {3, true, ContactorPosition::off};
    s.bank(1) = {ClutchGearing::up, ContactorPosition::on, 316};
    s.bank(6) = {ClutchGearing::down, ContactorPosition::off, 123.456789012345};
    s.master = ContactorPosition::off;
    s.grandMasterAngle = 359.5;
    return s;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

DeskState readBack(const std::string& text)
{
    auto read = readDeskStateXml(text);
    if (const auto* fault = std::get_if<DeskStateFault>(&read)) {
        ADD_FAILURE() << fault->description;
        return {};
    }
    return std::get<DeskState>(read);
}

TEST(DeskStateXml, ReadsBackEveryFieldExactly)
{
    for (const DeskState& state : {DeskState{}, playedState()}) {
        EXPECT_EQ(readBack(deskStateXml(state)), state);
    }
}

// One element to a line, in desk order: a person can read the file, and a diff of two
// states names what moved and nothing else.
TEST(DeskStateXml, OneLinePerElementSoADiffShowsWhatMoved)
{
    const std::string text = deskStateXml(playedState());
    EXPECT_NE(text.find("<deskState version=\"1\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<master contactor=\"off\" wheel=\"359.5\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("<bank number=\"1\" name=\"Red\" clutch=\"up\" contactor=\"on\" wheel=\"316\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<dimmer number=\"7\" level=\"180\" contactor=\"on\" lock=\"no\" />"), std::string::npos)
        << text;

    DeskState moved = playedState();
    moved.dimmer(12).level = 99;
    const std::vector<std::string> before = linesOf(text);
    const std::vector<std::string> after = linesOf(deskStateXml(moved));
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            changed.push_back(after[i]);
        }
    }
    EXPECT_EQ(changed, std::vector<std::string>{"  <dimmer number=\"12\" level=\"99\" contactor=\"dim\" lock=\"no\" />"});
}

struct BadText {
    const char* name;
    std::function<std::string(std::string)> spoil;
    const char* fault;
};

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        throw std::logic_error("case does not apply: " + from);
    }
    return text.replace(at, from.size(), to);
}

std::string withoutLine(const std::string& text, const std::string& start)
{
    return std::regex_replace(text, std::regex("[ ]*" + start + "[^\n]*\n"), "");
}

class DeskStateXmlFault : public ::testing::TestWithParam<BadText> {};

TEST_P(DeskStateXmlFault, NamesTheFault)
{
    const std::string text = GetParam().spoil(deskStateXml(playedState()));
    auto read = readDeskStateXml(text);
    ASSERT_TRUE(std::holds_alternative<DeskStateFault>(read)) << text;
    EXPECT_EQ(std::get<DeskStateFault>(read).description.rfind(GetParam().fault, 0), 0u)
        << std::get<DeskStateFault>(read).description;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DeskStateXmlFault,
    ::testing::Values(
        BadText{"Empty", [](std::string) { return std::string(); }, "it is not well-formed XML"},
        BadText{"Truncated", [](std::string xml) { return xml.substr(0, xml.size() / 2); }, "it is not well-formed XML"},
        BadText{"NotXml", [](std::string) { return std::string("level 1 = 255\n"); }, "it is not well-formed XML"},
        BadText{"OtherDocument", [](std::string) { return std::string("<prefs version=\"1.0\"/>"); },
                "it is not a desk state"},
        BadText{"LevelOf300",
                [](std::string xml) { return replaced(xml, "number=\"7\" level=\"180\"", "number=\"7\" level=\"300\""); },
                "dimmer 7 level 300 is out of range (0 to 255)"},
        BadText{"LevelNotANumber",
                [](std::string xml) { return replaced(xml, "number=\"7\" level=\"180\"", "number=\"7\" level=\"18O\""); },
                "dimmer 7 level 18O is out of range"},
        BadText{"MissingDimmer", [](std::string xml) { return withoutLine(xml, "<dimmer number=\"13\""); },
                "dimmer 13 is missing"},
        BadText{"DimmerTwice",
                [](std::string xml) { return replaced(xml, "<dimmer number=\"2\"", "<dimmer number=\"3\""); },
                "dimmer 3 appears twice"},
        BadText{"MissingBank", [](std::string xml) { return withoutLine(xml, "<bank number=\"4\""); },
                "bank 4 is missing"},
        BadText{"MissingMaster", [](std::string xml) { return withoutLine(xml, "<master"); }, "the master is missing"},
        BadText{"NewerVersion", [](std::string xml) { return replaced(xml, "version=\"1\"", "version=\"2\""); },
                "it was written by a newer version of Quendal (state version 2"},
        BadText{"UnknownVersion", [](std::string xml) { return replaced(xml, "version=\"1\"", "version=\"1.0beta\""); },
                "its version '1.0beta' is not one this program knows"},
        BadText{"NoVersion", [](std::string xml) { return replaced(xml, " version=\"1\"", ""); },
                "deskState has no version"},
        BadText{"ShaftOnDim",
                [](std::string xml) { return replaced(xml, "clutch=\"up\" contactor=\"on\"", "clutch=\"up\" contactor=\"dim\""); },
                "bank 1 contactor 'dim' is not on or off"},
        BadText{"ClutchUnknown", [](std::string xml) { return replaced(xml, "clutch=\"up\"", "clutch=\"sideways\""); },
                "bank 1 clutch 'sideways' is not up, free or down"},
        BadText{"WheelAFullTurn", [](std::string xml) { return replaced(xml, "wheel=\"316\"", "wheel=\"360\""); },
                "bank 1 wheel 360 is out of range"},
        BadText{"WheelNotANumber", [](std::string xml) { return replaced(xml, "wheel=\"359.5\"", "wheel=\"nan\""); },
                "master wheel nan is out of range"},
        BadText{"LockUnknown",
                [](std::string xml) { return replaced(xml, "contactor=\"on\" lock=\"no\"", "contactor=\"on\" lock=\"1\""); },
                "dimmer 7 lock '1' is not yes or no"}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::app
