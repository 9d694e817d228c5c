#include "OscFixture.h"

#include "quendal/app/osc/OscAddressSpace.h"
#include "quendal/testing/NamedCases.h"

#include <lo/lo.h>

#include <set>

namespace quendal::app::osc::testing {
namespace {

std::set<std::string> pathsMatching(std::string_view pattern)
{
    std::set<std::string> paths;
    for (const OscAddress& address : matchAddresses(pattern).addresses) {
        paths.insert(pathOf(address));
    }
    return paths;
}

std::set<std::string> pathsLibloMatched(const std::string& pattern)
{
    std::set<std::string> paths;
    for (const OscAddress& address : allAddresses()) {
        if (lo_pattern_match(pathOf(address).c_str(), pattern.c_str())) {
            paths.insert(pathOf(address));
        }
    }
    return paths;
}

// Patterns as surfaces send them, within one part each: they name what liblo's matcher, used
// before, named.
TEST(OscPatternSyntax, NamesWhatLibloNamedForPatternsWithinAPart)
{
    for (const char* pattern :
         {"/quendal/dimmer/[1-4]/level", "/quendal/dimmer/{5,7}/contactor", "/quendal/dimmer/2?/level",
          "/quendal/bank/*/clutch", "/quendal/dimmer/1*/*", "/quendal/{dimmer,bank}/*/contactor",
          "/quendal/dimmer/[!2-9]/lock", "/quendal/dimmer/[12][0-9]/l*", "/quendal/wheel/{red,green,aux?}/turn",
          "/quendal/wheel/*e*/turn", "/quendal/wheel/aux[12]/t?rn", "/quendal/dimmer/1/{lev,level}",
          "/quendal/dimmer/1/lev{el,}", "/quendal/dimmer/[]1]/level", "/quendal/dimmer/[-1]/level",
          "/quendal/dimmer/1/le[v", "/quendal/dimmer/{1,2/level", "/quendal/*lackou?", "/q*/blackout",
          "/quendal/lamp/*", "/quendal/dimmer/*/level/*", "/quendal/dimmer/3/level "}) {
        EXPECT_EQ(pathsMatching(pattern), pathsLibloMatched(pattern)) << pattern;
    }
}

// Where they part: OSC matches an address part by part, so no wildcard reaches past a '/'.
// liblo's did, which is what let one pattern try every way of cutting a whole address.
TEST(OscPatternSyntax, WildcardsNeverReachPastASlash)
{
    EXPECT_EQ(pathsMatching("/quendal/*"),
              (std::set<std::string>{"/quendal/blackout", "/quendal/state", "/quendal/subscribe"}));
    EXPECT_EQ(pathsLibloMatched("/quendal/*").size(), allAddresses().size());
    EXPECT_TRUE(pathsMatching("/quendal/dimmer/1?level").empty());
    EXPECT_TRUE(pathsMatching("/quendal/dimmer/[/]/level").empty());
    EXPECT_TRUE(pathsMatching("/*").empty());
    EXPECT_EQ(pathsMatching("/*/*/*/*").size(), 24U * 3 + 7 + 6 * 2);
    // A plain path is looked up, never matched.
    const AddressMatch plain = matchAddresses("/quendal/dimmer/3/level");
    EXPECT_FALSE(plain.pattern);
    EXPECT_EQ(plain.addresses, (std::vector<OscAddress>{{Target::dimmerLevel, 3}}));
    EXPECT_EQ(plain.steps, 0U);
}

struct CostlyCase {
    const char* name;
    std::string pattern;
    std::size_t matched;
};

std::string repeated(const std::string& piece, std::size_t bytes)
{
    std::string text;
    while (text.size() + piece.size() <= bytes) {
        text += piece;
    }
    return text;
}

// Patterns built to make a backtracking matcher try every way of splitting the text, at the
// longest the desk reads and past it.
std::vector<CostlyCase> costlyCases()
{
    const std::string stars = repeated("*?", 240);
    return {
        {"StarsInOnePart36Bytes", "/" + repeated("*?", 34) + "Z", 0},
        {"StarsInOnePart", "/" + stars + "Z", 0},
        {"StarsInTheWidestPart", "/quendal/*/" + repeated("*?", 220) + "/*", 0},
        {"StarsInEveryPart", "/" + repeated("*?", 60) + "*/" + repeated("*?", 60) + "*/" + repeated("*?", 60) + "*/*e*", 0},
        {"StarsMatchingTheWidestPart", "/quendal/*/" + repeated("*", 200) + "?/*", 24 * 3 + 7 + 6 * 2},
        {"ManyWords", "/quendal/dimmer/{" + repeated("1,", 230) + "2}/*", 6},
        {"ManyEmptyWords", "/quendal/dimmer/1{" + repeated(",", 230) + "}/level", 1},
        {"LongSet", "/quendal/dimmer/[" + repeated("1-9", 200) + "]/level", 9},
        {"ManyParts", repeated("/*", 256), 0},
        {"OneByteTooLong", "/quendal/dimmer/*/level" + std::string(kMaxPatternBytes - 22, ' '), 0},
    };
}

class OscCostlyPatterns : public ::testing::TestWithParam<CostlyCase> {};

// The work is counted in the matcher's steps, not timed: at most a bounded number per byte of
// pattern, and never more than the bound for the longest pattern the desk reads.
TEST_P(OscCostlyPatterns, TakeStepsInProportionToTheirLength)
{
    const std::string& pattern = GetParam().pattern;
    const AddressMatch match = matchAddresses(pattern);

    EXPECT_EQ(match.addresses.size(), GetParam().matched);
    EXPECT_EQ(match.refused, pattern.size() > kMaxPatternBytes);
    EXPECT_LE(match.steps, maxPatternSteps());
    // The widest part of the space (the dimmers' and wheels' names) holds about a hundred
    // characters: each pattern byte meets each of them at most twice.
    EXPECT_LE(match.steps, 200 * (pattern.size() + 4));
}

INSTANTIATE_TEST_SUITE_P(Table, OscCostlyPatterns, ::testing::ValuesIn(costlyCases()), quendal::testing::caseName);

TEST(OscCostlyPatternBound, IsAFewTensOfThousandsOfSteps)
{
    EXPECT_LE(maxPatternSteps(), 60'000U);
}

// One bundle may carry many costly patterns: past the datagram's budget they are dropped
// unmatched, and the bundle with them.
TEST_F(OscFixture, ADatagramsPatternsShareOneBudget)
{
    std::vector<OscMessage> costly;
    for (int k = 0; k < 200; ++k) {
        costly.push_back(OscMessage("/quendal/*/" + repeated("*?", 220) + "/*").i(1));
    }
    const Bytes bundle = bundleOf(costly);
    receive(bundle);

    EXPECT_LE(input.patternSteps(), kPatternStepsPerDatagram + maxPatternSteps());
    EXPECT_GT(input.drops().of(DropReason::tooCostly), 150U);
    EXPECT_EQ(input.messagesApplied(), 0U);
    // The next datagram has a budget of its own.
    receive(OscMessage("/quendal/dimmer/[1-2]/level").i(7).bytes());
    EXPECT_EQ(d.desk.slider(2).value(), 7);
}

// So do the commands its patterns name: a bundle that asks for more is not applied at all.
TEST_F(OscFixture, ADatagramsCommandsShareOneBudget)
{
    const auto everyLever = [](int level, std::size_t times) {
        return bundleOf(std::vector<OscMessage>(times, OscMessage("/quendal/dimmer/*/level").i(level)));
    };
    constexpr std::size_t kFit = kCommandsPerDatagram / desk::kDimmerCount;
    receive(everyLever(9, kFit + 1));
    EXPECT_EQ(d.desk.slider(24).value(), 0);
    EXPECT_EQ(input.messagesApplied(), 0U);
    EXPECT_EQ(input.drops().of(DropReason::tooCostly), 1U);

    receive(everyLever(9, kFit));
    EXPECT_EQ(d.desk.slider(24).value(), 9);
    EXPECT_EQ(input.messagesApplied(), kFit * desk::kDimmerCount);
}

} // namespace
} // namespace quendal::app::osc::testing
