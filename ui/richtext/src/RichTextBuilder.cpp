#include "RichTextBuilder.h"

#include <utility>

namespace quendal::richtext::detail {

void RichTextBuilder::appendText(std::string_view utf8, const CharacterStyle& style)
{
    if (utf8.empty())
        return;
    std::vector<Run>& runs = current_.runs;
    if (runs.empty() || !(runs.back().style == style)) {
        if (runCount_ < limits_.maxRuns) {
            runs.push_back(Run{{}, style});
            ++runCount_;
        } else {
            result_.report.runLimitReached = true;
            if (runs.empty())
                runs.push_back(lastRunCarriedOver());
        }
    }
    runs.back().text += utf8;
}

// Past the run limit a new paragraph has no run of its own; it continues in a copy of the
// style of the last run made, which costs no further run.
Run RichTextBuilder::lastRunCarriedOver() const
{
    for (auto it = result_.paragraphs.rbegin(); it != result_.paragraphs.rend(); ++it) {
        if (!it->runs.empty())
            return Run{{}, it->runs.back().style};
    }
    return Run{{}, CharacterStyle{}};
}

void RichTextBuilder::endParagraph(const ParagraphStyle& style, const CharacterStyle& mark)
{
    // One place is kept for the paragraph that finish() may still add.
    if (result_.paragraphs.size() + 1 >= limits_.maxParagraphs) {
        result_.report.paragraphLimitReached = true;
        appendText("\n", mark);
        return;
    }
    pushParagraph(style, mark);
}

RichText RichTextBuilder::finish(const ParagraphStyle& style, const CharacterStyle& mark)
{
    if (!current_.runs.empty())
        pushParagraph(style, mark);
    return std::move(result_);
}

void RichTextBuilder::pushParagraph(const ParagraphStyle& style, const CharacterStyle& mark)
{
    current_.style = style;
    current_.markStyle = mark;
    result_.paragraphs.push_back(std::move(current_));
    current_ = Paragraph{};
}

} // namespace quendal::richtext::detail
