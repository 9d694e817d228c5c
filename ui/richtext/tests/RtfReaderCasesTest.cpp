#include "RichTextDescription.h"
#include "quendal/richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "quendal/testing/NamedCases.h"

namespace quendal::richtext {
namespace {

using testing::describe;

struct ReadCase {
    const char* name;
    const char* rtf;
    const char* expected; // see RichTextDescription.h
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kCases[] = {
    // Character styles and their scope.
    {"PlainText", R"({\rtf1\ansi Hello, desk.})", "Hello, desk."},
    {"BoldItalicUnderline", R"({\rtf1 a\b b\i c\ul d\b0 e\i0\ulnone f})",
     "a|{b}b|{b,i}c|{b,i,u}d|{i,u}e|f"},
    {"UnderlineZeroParameterEndsUnderline", R"({\rtf1 \ul x\ul0 y})", "{u}x|y"},
    {"GroupRestoresStyle", R"({\rtf1 a{\b\i b}c})", "a|{b,i}b|c"},
    {"PlainResetsCharacterStyle",
     R"({\rtf1{\colortbl;\red200\green0\blue0;}\b\i\fs40\cf1 a\plain b})",
     "{b,i,40,#C80000}a|b"},
    {"FontSizeInHalfPoints", R"({\rtf1 \fs36 Big\fs20 small})", "{36}Big|{20}small"},
    {"ColourFromTable",
     R"({\rtf1{\colortbl;\red0\green107\blue191;\red230\green56\blue54;}\cf1 blue\cf2 red\cf0 auto})",
     "{#006BBF}blue|{#E63836}red|auto"},
    {"ColourIndexPastTableIsAutomatic", R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf7 x})", "x"},
    {"ColourEntryWithoutComponentsIsAutomatic",
     R"({\rtf1{\colortbl\red9\green9\blue9;;}\cf0 a\cf1 b})", "{#090909}a|b"},

    // Paragraphs, alignment, breaks and tabs.
    {"ParagraphsAndAlignment", R"({\rtf1\pard\qc Title\par\pard\qr Right\par\qj Just\par\ql Left\par})",
     "<centre>Title / <right>Right / <justified>Just / Left"},
    {"PardResetsAlignment", R"({\rtf1\qc a\par\pard b\par})", "<centre>a / b"},
    {"EmptyParagraphsAreKept", R"({\rtf1 a\par\par b\par})", "a /  / b"},
    {"LastParagraphWithoutMark", R"({\rtf1 a\par b})", "a / b"},
    {"LineBreakAndTab", R"({\rtf1 key\tab wheel\line next})", "key\\twheel\\nnext"},
    {"RawLineEndsAreNotText", "{\\rtf1 one\r\ntwo\nthree}", "onetwothree"},
    {"BackslashNewlineIsParagraph", "{\\rtf1 one\\\ntwo}", "one / two"},
    {"TableCellsBecomeTabs", R"({\rtf1\trowd\intbl a\cell b\cell\row c\par})", "a\\tb\\t / c"},

    // Escapes and code page.
    {"EscapedSymbols", R"({\rtf1 \{x\} a\\b})", "{x} a\\b"},
    {"HexInWindows1252", R"({\rtf1 caf\'e9 \'80 \'93q\'94})", "café € “q”"},
    {"HexDigitsInEitherCase", R"({\rtf1 \'E9\'e9})", "éé"},
    {"EightBitTextIsWindows1252", "{\\rtf1 \xe9\x96}", "é–"},
    {"SpecialCharacters",
     R"({\rtf1 a\~b\-c\_d\endash e\emdash f\lquote g\rquote h\ldblquote i\rdblquote j\bullet})",
     "a\u00A0b\u00ADc\u2011d\u2013e\u2014f\u2018g\u2019h\u201Ci\u201Dj\u2022"},

    // Unicode and its fallback.
    {"UnicodeSkipsOneFallbackByDefault", R"({\rtf1 \u8364?x})", "€x"},
    {"UnicodeNegativeParameter", R"({\rtf1 \u-4064?})", "\uF020"},
    {"UnicodeFallbackCountFromUc", R"({\rtf1\uc2 \u8212--x})", "—x"},
    {"UnicodeFallbackOfZero", R"({\rtf1\uc0 \u8212-x})", "—-x"},
    {"UnicodeFallbackAsHexEscape", R"({\rtf1 \u233\'e9x})", "éx"},
    {"UnicodeFallbackCountsAControlWord", R"({\rtf1 \u233\endash x})", "éx"},
    {"UnicodeFallbackEndsAtBrace", R"({\rtf1\uc3 {\u233 a}b})", "éb"},
    {"UcIsScopedToGroup", R"({\rtf1 {\uc2 \u233 ab}\u233 cd})", "ééd"},
    {"SurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", "😀"},
    {"LoneHighSurrogate", R"({\rtf1 \u-10179?x})", "\uFFFDx"},

    // Destinations that are not body text.
    {"FontTableAndStyleSheetSkipped",
     R"({\rtf1{\fonttbl{\f0\fswiss Helvetica;}}{\stylesheet{\s1 Heading;}}Body})", "Body"},
    {"InfoSkipped", R"({\rtf1{\info{\title T}{\author A}}Body})", "Body"},
    {"PictureSkippedWithBinaryData",
     "{\\rtf1 a{\\pict\\pngblip\\bin4 }}{x}b}", "ab"},
    {"IgnorableDestinationSkipped", R"({\rtf1{\*\generator Writer 1.0;}a{\*\unknown x{y}z}b})",
     "ab"},
    {"IgnorableMarkBeforeTextSkipsGroup", R"({\rtf1 a{\* b}c})", "ac"},
    {"HeaderAndFooterSkipped", R"({\rtf1{\header H}{\footer F}Body})", "Body"},
    {"FieldShowsResultOnly",
     R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", "shown"},
    {"UnknownControlWordIgnored", R"({\rtf1 a\frobnicate42 b})", "ab"},
    {"UnknownControlSymbolIgnored", R"({\rtf1 a\!b})", "ab"},
};

class RtfReaderCase : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RtfReaderCase, ReadsAsDescribed)
{
    const RichText text = readRtf(GetParam().rtf);
    EXPECT_EQ(describe(text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Snippets, RtfReaderCase, ::testing::ValuesIn(kCases),
                         quendal::testing::caseName);

TEST(RtfReaderReport, WellFormedInputLeavesAnEmptyReport)
{
    const RichText text = readRtf(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\b Bold\b0\par})");
    const ReadReport& r = text.report;
    EXPECT_FALSE(r.missingRtfHeader || r.inputTruncated || r.nestingTooDeep ||
                 r.unbalancedBraces || r.runLimitReached || r.paragraphLimitReached);
    EXPECT_EQ(r.clampedNumbers, 0);
    EXPECT_EQ(r.malformedEscapes, 0);
    EXPECT_EQ(r.unknownControlWords, 0);
    EXPECT_EQ(r.skippedDestinations, std::vector<std::string>{"fonttbl"});
}

TEST(RtfReaderReport, NamesUnknownWordsAndSkippedDestinations)
{
    const RichText text =
        readRtf(R"({\rtf1{\*\generator g;}{\info x}\frob a\frob b\zap c{\*\mystery z}})");
    EXPECT_EQ(text.report.unknownControlWords, 3);
    EXPECT_EQ(text.report.unknownWordNames, (std::vector<std::string>{"frob", "zap"}));
    EXPECT_EQ(text.report.skippedDestinations,
              (std::vector<std::string>{"generator", "info", "mystery"}));
}

TEST(RtfReaderParagraphStyle, IndentsSpacingAndTabStopsInTwips)
{
    const RichText text =
        readRtf(R"({\rtf1\pard\li720\ri360\fi-360\sb120\sa60\tx1440\tqc\tx2880\tqr\tx4320 a\par})");
    ASSERT_EQ(text.paragraphs.size(), 1u);
    const ParagraphStyle& style = text.paragraphs[0].style;
    EXPECT_EQ(style.leftIndentTwips, 720);
    EXPECT_EQ(style.rightIndentTwips, 360);
    EXPECT_EQ(style.firstLineIndentTwips, -360);
    EXPECT_EQ(style.spaceBeforeTwips, 120);
    EXPECT_EQ(style.spaceAfterTwips, 60);
    EXPECT_EQ(style.tabStops, (std::vector<TabStop>{{1440, TabKind::left},
                                                    {2880, TabKind::centre},
                                                    {4320, TabKind::right}}));
}

TEST(RtfReaderParagraphStyle, MarkStyleGivesAnEmptyParagraphItsSize)
{
    const RichText text = readRtf(R"({\rtf1\fs48\b\par})");
    ASSERT_EQ(text.paragraphs.size(), 1u);
    EXPECT_TRUE(text.paragraphs[0].runs.empty());
    EXPECT_EQ(text.paragraphs[0].markStyle.fontSizeHalfPoints, 48);
    EXPECT_TRUE(text.paragraphs[0].markStyle.bold);
}

TEST(RtfReaderPlainText, JoinsParagraphsWithNewlines)
{
    const RichText text = readRtf(R"({\rtf1 a\tab b\par c\line d\par})");
    EXPECT_EQ(text.plainText(), "a\tb\nc\nd");
    EXPECT_EQ(text.runCount(), 2u);
}

} // namespace
} // namespace quendal::richtext
