/*
 * Derives a plain-text copy and a run total from the paragraphs, walking them all in order.
 */
#include "quendal/richtext/RichText.h"

namespace quendal::richtext {

std::string RichText::plainText() const
{
    std::string text;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        // The separator goes before every paragraph but the first, so there is no trailing '\n';
        // no paragraphs give "".
        if (p > 0)
            text += '\n';
        for (const Run& run : paragraphs[p].runs)
            text += run.text;
    }
    return text;
}

std::size_t RichText::runCount() const
{
    std::size_t count = 0;
    for (const Paragraph& paragraph : paragraphs)
        count += paragraph.runs.size();
    return count;
}

} // namespace quendal::richtext
