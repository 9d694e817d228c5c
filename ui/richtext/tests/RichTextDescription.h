#pragma once

#include "quendal/richtext/RichText.h"

#include <cstdio>
#include <string>

// A compact, readable account of a read result, so that a case can state what it expects
// in one string. Paragraphs are separated by " / ", runs by "|". A run with a style other
// than the default starts with its tags in braces: b, i, u, the size in half-points when it
// is not 24, and the colour as #RRGGBB. A paragraph whose alignment is not left starts
// with <centre>, <right> or <justified>. Tabs show as "\t" and line breaks as "\n".
namespace quendal::richtext::testing {

inline std::string describe(const CharacterStyle& style)
{
    std::string tags;
    auto add = [&tags](const std::string& tag) { tags += (tags.empty() ? "" : ",") + tag; };
    if (style.bold)
        add("b");
    if (style.italic)
        add("i");
    if (style.underline)
        add("u");
    if (style.fontSizeHalfPoints != 24)
        add(std::to_string(style.fontSizeHalfPoints));
    if (style.colour) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", style.colour->red, style.colour->green,
                      style.colour->blue);
        add(hex);
    }
    return tags.empty() ? std::string() : "{" + tags + "}";
}

inline std::string escapeControls(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

inline std::string describe(const RichText& text)
{
    std::string out;
    for (std::size_t p = 0; p < text.paragraphs.size(); ++p) {
        const Paragraph& paragraph = text.paragraphs[p];
        if (p > 0)
            out += " / ";
        switch (paragraph.style.alignment) {
        case Alignment::left:
            break;
        case Alignment::centre:
            out += "<centre>";
            break;
        case Alignment::right:
            out += "<right>";
            break;
        case Alignment::justified:
            out += "<justified>";
            break;
        }
        for (std::size_t r = 0; r < paragraph.runs.size(); ++r) {
            if (r > 0)
                out += "|";
            out += describe(paragraph.runs[r].style) + escapeControls(paragraph.runs[r].text);
        }
    }
    return out;
}

} // namespace quendal::richtext::testing
