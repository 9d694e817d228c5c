#include "RichTextDescription.h"
#include "quendal/richtext/RtfReader.h"
#include "quendal/richtext/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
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
            for (char c : run.text) {
                const auto byte = static_cast<unsigned char>(c);
                EXPECT_TRUE(byte >= 0x20 || c == '\t' || c == '\n') << int(byte);
            }
        }
    }
}

struct MalformedCase {
    const char* name;
    std::string rtf;
    const char* expected;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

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

TEST(RtfReaderLimits, NestingBeyondTheLimitIsFlattenedNotRecursed)
{
    const std::size_t depth = 200'000;
    std::string rtf = "{\\rtf1 " + std::string(depth, '{') + "\\b deep" + std::string(depth, '}') +
                      " after}";
    const RichText text = readRtf(rtf);
    EXPECT_TRUE(text.report.nestingTooDeep);
    EXPECT_FALSE(text.report.unbalancedBraces);
    EXPECT_EQ(text.plainText(), "deep after");
}

TEST(RtfReaderLimits, GroupsAtTheLimitStillRestoreTheirState)
{
    RtfLimits limits;
    limits.maxGroupDepth = 4;
    const RichText text = readRtf(R"({\rtf1{{\i{\b x}}}y})", limits);
    EXPECT_FALSE(text.report.nestingTooDeep);
    EXPECT_EQ(describe(text), "{b,i}x|y");
}

TEST(RtfReaderLimits, InputPastTheSizeLimitIsCutOff)
{
    RtfLimits limits;
    limits.maxInputBytes = 16;
    const RichText text = readRtf(R"({\rtf1 0123456789abcdef})", limits);
    EXPECT_TRUE(text.report.inputTruncated);
    EXPECT_EQ(text.plainText(), "012345678");
}

TEST(RtfReaderLimits, AFileFarLargerThanAManualReadsUpToTheDefaultLimit)
{
    const RtfLimits defaults;
    std::string rtf = "{\\rtf1 ";
    const std::string line = "{\\b Grand master} and shafts\\par\n";
    while (rtf.size() < defaults.maxInputBytes + 1'000'000)
        rtf += line;
    const RichText text = readRtf(rtf);
    EXPECT_TRUE(text.report.inputTruncated);
    EXPECT_TRUE(text.report.unbalancedBraces);
    EXPECT_LE(text.plainText().size(), defaults.maxInputBytes);
    EXPECT_EQ(text.paragraphs.size(), defaults.maxParagraphs);
    EXPECT_TRUE(text.report.paragraphLimitReached);
}

TEST(RtfReaderLimits, RunsPastTheLimitMergeIntoTheLastRun)
{
    RtfLimits limits;
    limits.maxRuns = 3;
    const RichText text = readRtf(R"({\rtf1 a\b b\b0 c\b d\b0 e\par f\b g})", limits);
    EXPECT_TRUE(text.report.runLimitReached);
    EXPECT_EQ(text.plainText(), "abcde\nfg");
    EXPECT_EQ(describe(text), "a|{b}b|cde / fg");
}

TEST(RtfReaderLimits, ParagraphsPastTheLimitBecomeLineBreaks)
{
    RtfLimits limits;
    limits.maxParagraphs = 3;
    const RichText text = readRtf(R"({\rtf1 a\par b\par c\par d\par e\par})", limits);
    EXPECT_TRUE(text.report.paragraphLimitReached);
    ASSERT_EQ(text.paragraphs.size(), 3u);
    EXPECT_EQ(text.plainText(), "a\nb\nc\nd\ne\n");
}

TEST(RtfReaderLimits, ColoursAndTabStopsPastTheirLimitsAreIgnored)
{
    RtfLimits limits;
    limits.maxColours = 2;
    limits.maxTabStops = 2;
    const RichText text = readRtf(
        R"({\rtf1{\colortbl;\red1\green1\blue1;\red2\green2\blue2;}\tx100\tx200\tx300\cf1 a\cf2 b\par})",
        limits);
    EXPECT_EQ(describe(text), "{#010101}a|b");
    EXPECT_EQ(text.paragraphs.at(0).style.tabStops.size(), 2u);
}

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
