#pragma once

#include <string_view>

// The control words the reader acts on or knowingly ignores. Anything else is unknown: it
// is ignored too, but counted, so that a text of ours that uses a word the reader does not
// understand is caught by the tests.
namespace quendal::richtext::detail {

enum class Word {
    // Ignored on purpose: they change nothing this reader renders.
    ignored,
    // Destinations whose content is not body text.
    skipDestination,
    colourTable,
    // Header and code page.
    rtf,
    // Character formatting.
    plain,
    bold,
    italic,
    underline,
    underlineNone,
    fontSize,
    colour,
    // Paragraph formatting.
    paragraphDefaults,
    alignLeft,
    alignCentre,
    alignRight,
    alignJustified,
    leftIndent,
    rightIndent,
    firstLineIndent,
    spaceBefore,
    spaceAfter,
    tabCentre,
    tabRight,
    tabPosition,
    // Colour table entries.
    red,
    green,
    blue,
    // Breaks.
    paragraph,
    line,
    tab,
    cell,
    // Characters.
    unicode,
    unicodeSkip,
    character,
    // Raw data to step over.
    binary,
};

struct WordInfo {
    Word word;
    // For Word::character, the code point it stands for.
    char32_t character = 0;
};

// Looks up a control word by its letters (without backslash or parameter).
const WordInfo* findControlWord(std::string_view letters);

} // namespace quendal::richtext::detail
