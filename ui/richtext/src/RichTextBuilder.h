#pragma once

#include "quendal/richtext/RichText.h"
#include "quendal/richtext/RtfLimits.h"

#include <cstddef>
#include <string_view>

namespace quendal::richtext::detail {

// Collects the reader's text into paragraphs of styled runs, within the run and paragraph
// limits, and keeps the report that the reader fills in as it goes.
class RichTextBuilder {
public:
    explicit RichTextBuilder(const RtfLimits& limits) : limits_(limits) {}

    ReadReport& report() { return result_.report; }

    // Adds text in a style: to the last run when the style is the same, else to a new run.
    // Past the run limit the text joins the last run whatever its style.
    void appendText(std::string_view utf8, const CharacterStyle& style);

    // Ends the current paragraph. Past the paragraph limit the mark becomes a line break.
    void endParagraph(const ParagraphStyle& style, const CharacterStyle& mark);

    // Keeps a last paragraph that has text but no mark, and hands over the result.
    RichText finish(const ParagraphStyle& style, const CharacterStyle& mark);

private:
    Run lastRunCarriedOver() const;
    void pushParagraph(const ParagraphStyle& style, const CharacterStyle& mark);

    const RtfLimits& limits_;
    RichText result_;
    Paragraph current_;
    std::size_t runCount_ = 0;
};

} // namespace quendal::richtext::detail
