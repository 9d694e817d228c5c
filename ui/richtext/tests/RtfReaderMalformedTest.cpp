#include "RichTextDescription.h"
#include "quendal/richtext/RtfReader.h"
#include "quendal/richtext/TextEncoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include "quendal/testing/NamedCases.h"

namespace quendal::richtext {
namespace {

using testing::describe;
using namespace std::string_literals;

// Whatever the input, the text that comes out is well-formed UTF-8 without control
// characters other than tab and line break, and every run carries some text.
void expectSoundText(const RichText& text)
{
    for (const Paragraph& paragraph : text.paragraphs) {
        for (const Run& run : paragraph.runs) {
            EXPECT_FALSE(run.text.empty());
            EXPECT_TRUE(isValidUtf8(run.text)) << run.text;
            // One check per run, not per byte: runs past the limits hold megabytes.
            const auto control = std::find_if(run.text.begin(), run.text.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
            });
            EXPECT_EQ(control, run.text.end()) << int(static_cast<unsigned char>(*control));
        }
    }
}

struct MalformedCase {
    const char* name;
    std::string rtf;
    const char* expected;
};

using quendal::testing::PrintTo;

const MalformedCase kMalformed[] = {
    {"ExtraClosingBrace", R"({\rtf1 a}} b})", "a b"},
    {"MissingClosingBraces", R"({\rtf1 a{\b b{\i c)", "a|{b}b|{b,i}c"},
    {"TruncatedAfterBackslash", "{\\rtf1 text\\", "text"},
    {"TruncatedInsideControlWord", R"({\rtf1 text\fs2)", "text"},
    {"TruncatedInsideHexEscape", R"({\rtf1 text\'e)", "texte"},
    {"BadHexDigitsReadAsText", R"({\rtf1 a\'zzb})", "azzb"},
    {"TruncatedInsideSkippedDestination", R"({\rtf1 a{\fonttbl{\f0 Ar)", "a"},
    {"TruncatedInsideUnicodeFallback", R"({\rtf1\uc4 \u233 ab)", "é"},
    {"HugeFontSize", R"({\rtf1\fs99999999999999999999999 x})", "{400}x"},
    {"NegativeFontSize", R"({\rtf1\fs-8 x})", "{2}x"},
    {"HugeUnicodeValue", R"({\rtf1 \u99999999999?x})", "\uFFFDx"},
    {"HugeUnicodeFallbackCount", R"({\rtf1\uc999999 \u233 abcdefghijklmnopqrstuvwxyz})", "éqrstuvwxyz"},
    {"HugeBinaryLength", R"({\rtf1 a\bin99999999999 bcd})", "a"},
    {"NegativeBinaryLength", R"({\rtf1 a\bin-5 b})", "ab"},
    {"HugeColourComponents", R"({\rtf1{\colortbl;\red999\green-4\blue65536;}\cf1 x})",
     "{#FF00FF}x"},
    {"HugeColourIndex", R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf99999999999 x})", "x"},
    {"ControlCharactersDropped", "{\\rtf1 a\x01\x00\x1f\x7f" "b\\'00\\'07c\\u0?d}"s, "abcd"},
    {"RawTabIsATab", "{\\rtf1 a\tb}", "a\\tb"},
    {"NoRtfHeaderStillReadsText", "Hello {\\b plain} world", "Hello |{b}plain| world"},
    {"EmptyInput", "", ""},
    {"OverlongControlWord",
     R"({\rtf1 a\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop b})", "ab"},
};

class RtfReaderMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RtfReaderMalformed, KeepsTheReadableText)
{
    const RichText text = readRtf(GetParam().rtf);
    EXPECT_EQ(describe(text), GetParam().expected);
    expectSoundText(text);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RtfReaderMalformed, ::testing::ValuesIn(kMalformed),
                         quendal::testing::caseName);

TEST(RtfReaderMalformedReport, FlagsWhatWasRepaired)
{
    EXPECT_TRUE(readRtf(R"({\rtf1 a}})").report.unbalancedBraces);
    EXPECT_TRUE(readRtf(R"({\rtf1 a)").report.unbalancedBraces);
    EXPECT_TRUE(readRtf("plain").report.missingRtfHeader);
    EXPECT_EQ(readRtf(R"({\rtf1\fs99999999999999 x})").report.clampedNumbers, 2)
        << "the parameter saturates, then the font size is held to its range";
    EXPECT_EQ(readRtf(R"({\rtf1 \'zz\'4})").report.malformedEscapes, 2);
    EXPECT_EQ(readRtf(R"({\rtf1 \abcdefghijklmnopqrstuvwxyzabcdefghijklmnop x})")
                  .report.malformedEscapes,
              1);
}

// The repairs a limit can force, by their names in ReadReport, so that a case states every
// flag it expects raised and, by leaving it out, every one it expects clear.
std::string raisedLimitFlags(const ReadReport& report)
{
    std::string flags;
    const std::pair<bool ReadReport::*, const char*> named[] = {
        {&ReadReport::inputTruncated, "inputTruncated"},
        {&ReadReport::nestingTooDeep, "nestingTooDeep"},
        {&ReadReport::unbalancedBraces, "unbalancedBraces"},
        {&ReadReport::runLimitReached, "runLimitReached"},
        {&ReadReport::paragraphLimitReached, "paragraphLimitReached"},
    };
    for (const auto& [flag, name] : named) {
        if (report.*flag)
            flags += (flags.empty() ? "" : ",") + std::string(name);
    }
    return flags;
}

::testing::Matcher<const RichText&> describedAs(std::string expected)
{
    return ::testing::ResultOf([](const RichText& text) { return describe(text); },
                               ::testing::Eq(std::move(expected)));
}

// Inputs are made when their case runs: the large ones would otherwise be built in every
// process of this test program, whichever test it runs.
using Input = std::function<std::string()>;

Input literal(const char* rtf)
{
    return [rtf] { return std::string(rtf); };
}

Input nestedGroups(std::size_t depth)
{
    return [depth] {
        return "{\\rtf1 " + std::string(depth, '{') + "\\b deep" + std::string(depth, '}') + " after}";
    };
}

// A long manual-like text, a megabyte past the default input limit.
Input pastTheDefaultSizeLimit()
{
    return [] {
        std::string rtf = "{\\rtf1 ";
        const std::string line = "{\\b Grand master} and shafts\\par\n";
        while (rtf.size() < RtfLimits{}.maxInputBytes + 1'000'000)
            rtf += line;
        return rtf;
    };
}

struct LimitCase {
    const char* name;
    RtfLimits limits;
    Input input;
    const char* flags; // raisedLimitFlags() of the report
    ::testing::Matcher<const RichText&> text;
};

const LimitCase kLimits[] = {
    // Groups past the limit share the deepest state, so the bold inside them ends with the
    // group at the limit and the text after the nest is plain again.
    {"NestingBeyondTheLimitIsFlattenedNotRecursed", {}, nestedGroups(200'000), "nestingTooDeep",
     ::testing::AllOf(::testing::Property(&RichText::plainText, "deep after"),
                      describedAs("{b}deep| after"))},
    {"GroupsAtTheLimitStillRestoreTheirState", {.maxGroupDepth = 4}, literal(R"({\rtf1{{\i{\b x}}}y})"), "",
     describedAs("{b,i}x|y")},
    {"InputPastTheSizeLimitIsCutOff", {.maxInputBytes = 16}, literal(R"({\rtf1 0123456789abcdef})"),
     "inputTruncated,unbalancedBraces", ::testing::Property(&RichText::plainText, "012345678")},
    {"AFileFarLargerThanAManualReadsUpToTheDefaultLimit", {}, pastTheDefaultSizeLimit(),
     "inputTruncated,unbalancedBraces,runLimitReached,paragraphLimitReached",
     ::testing::AllOf(
         ::testing::Property(&RichText::plainText, ::testing::SizeIs(::testing::Le(RtfLimits{}.maxInputBytes))),
         ::testing::Field(&RichText::paragraphs, ::testing::SizeIs(RtfLimits{}.maxParagraphs)))},
    {"RunsPastTheLimitMergeIntoTheLastRun", {.maxRuns = 3}, literal(R"({\rtf1 a\b b\b0 c\b d\b0 e\par f\b g})"),
     "runLimitReached",
     ::testing::AllOf(::testing::Property(&RichText::plainText, "abcde\nfg"),
                      describedAs("a|{b}b|cde / fg"))},
    {"ParagraphsPastTheLimitBecomeLineBreaks", {.maxParagraphs = 3},
     literal(R"({\rtf1 a\par b\par c\par d\par e\par})"), "paragraphLimitReached",
     ::testing::AllOf(::testing::Field(&RichText::paragraphs, ::testing::SizeIs(3u)),
                      ::testing::Property(&RichText::plainText, "a\nb\nc\nd\ne\n"))},
    {"ColoursAndTabStopsPastTheirLimitsAreIgnored", {.maxColours = 2, .maxTabStops = 2},
     literal(R"({\rtf1{\colortbl;\red1\green1\blue1;\red2\green2\blue2;}\tx100\tx200\tx300\cf1 a\cf2 b\par})"),
     "",
     ::testing::AllOf(
         describedAs("{#010101}a|b"),
         ::testing::Field(&RichText::paragraphs,
                          ::testing::ElementsAre(::testing::Field(
                              &Paragraph::style, ::testing::Field(&ParagraphStyle::tabStops,
                                                                  ::testing::SizeIs(2u))))))},
};

class RtfReaderLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RtfReaderLimits, HoldTheReaderWithinThemAndSayWhatTheyCut)
{
    const LimitCase& limitCase = GetParam();
    const RichText text = readRtf(limitCase.input(), limitCase.limits);
    EXPECT_EQ(raisedLimitFlags(text.report), limitCase.flags);
    EXPECT_THAT(text, limitCase.text);
    expectSoundText(text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderLimits, ::testing::ValuesIn(kLimits), quendal::testing::caseName);

TEST(RtfReaderNotRtf, RandomBytesGiveSoundText)
{
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string input(1 + random() % 2000, '\0');
        for (char& c : input)
            c = static_cast<char>(byte(random));
        const RichText text = readRtf(input);
        expectSoundText(text);
        EXPECT_TRUE(text.report.missingRtfHeader || input.starts_with("{\\rtf"));
    }
}

TEST(RtfReaderNotRtf, RtfSyntaxSoupGivesSoundText)
{
    // Random sequences of RTF tokens reach far more of the reader than random bytes.
    const char* tokens[] = {"{", "}", "\\", "\\b", "\\u-10179", "\\u233", "\\uc3 ", "\\'", "\\'e9",
                            "\\*", "\\bin3 ", "\\par", "\\fonttbl", "\\colortbl", "\\red9", ";",
                            "\\cf1", "x", " ", "\\tx-99999999999", "\\pict", "\\fs", "\x93"};
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        std::string input = "{\\rtf1 ";
        const int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i)
            input += tokens[random() % std::size(tokens)];
        expectSoundText(readRtf(input));
    }
}

} // namespace
} // namespace quendal::richtext
