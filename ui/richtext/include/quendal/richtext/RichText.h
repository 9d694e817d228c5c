#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the RTF reader makes of a file: paragraphs of styled runs, free of any toolkit, so
// that the reader can be tested and fuzzed on its own and a view only has to copy it.
namespace quendal::richtext {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

struct CharacterStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // In half-points, as RTF counts them: 24 is 12 points.
    int fontSizeHalfPoints = 24;
    // Absent for the automatic colour (colour table entry 0), so that the view's own text
    // colour applies.
    std::optional<Colour> colour;

    friend bool operator==(const CharacterStyle&, const CharacterStyle&) = default;
};

enum class Alignment { left, centre, right, justified };

enum class TabKind { left, centre, right };

struct TabStop {
    int positionTwips = 0;
    TabKind kind = TabKind::left;

    friend bool operator==(const TabStop&, const TabStop&) = default;
};

// Lengths are in twips (1/1440 inch), as in the file.
struct ParagraphStyle {
    Alignment alignment = Alignment::left;
    int leftIndentTwips = 0;
    int rightIndentTwips = 0;
    int firstLineIndentTwips = 0;
    int spaceBeforeTwips = 0;
    int spaceAfterTwips = 0;
    std::vector<TabStop> tabStops;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// Text is UTF-8. A tab is '\t' and a line break inside the paragraph is '\n'; no other
// control character occurs.
struct Run {
    std::string text;
    CharacterStyle style;
};

struct Paragraph {
    std::vector<Run> runs;
    ParagraphStyle style;
    // The character style in force at the paragraph mark, which gives an empty paragraph
    // its height.
    CharacterStyle markStyle;
};

// What the reader had to drop or repair. A well-formed file of ours leaves every count at
// zero and every flag false, apart from the destinations it skips on purpose.
struct ReadReport {
    bool missingRtfHeader = false;   // the input does not start with "{\rtf"
    bool inputTruncated = false;     // only the first RtfLimits::maxInputBytes were read
    bool nestingTooDeep = false;     // groups deeper than RtfLimits::maxGroupDepth were flattened
    bool unbalancedBraces = false;   // a '}' without its '{', or groups left open at the end
    bool runLimitReached = false;    // later style changes were merged into the last run
    bool paragraphLimitReached = false; // later paragraph marks became line breaks
    int clampedNumbers = 0;          // numeric parameters outside their range
    int malformedEscapes = 0;        // \'hh with a missing or bad digit, over-long words
    int unknownControlWords = 0;     // ignored control words
    std::vector<std::string> unknownWordNames; // the first few distinct ones, for diagnosis
    std::vector<std::string> skippedDestinations; // distinct names, in order of first sight
};

struct RichText {
    std::vector<Paragraph> paragraphs;
    ReadReport report;

    // The text without styles: paragraphs joined by '\n', line breaks as '\n', tabs kept.
    std::string plainText() const;
    std::size_t runCount() const;
};

} // namespace quendal::richtext
