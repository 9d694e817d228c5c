#pragma once

#include "quendal/richtext/RichText.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <string_view>

class QTextDocument;

namespace quendal::richtext {

// The document's lengths are in pixels at 96 per inch; RTF counts 1440 twips per inch.
inline constexpr double kTwipsPerPixel = 15.0;

// Replaces the document's content with the text: one block per paragraph, one fragment per
// run. Sizes and colours are set only where the text gives them, so the automatic colour
// follows the view's palette.
void fillTextDocument(QTextDocument& document, const RichText& text);

// Reads the RTF and fills the document with the result; returns what the reader reported.
ReadReport fillTextDocumentFromRtf(QTextDocument& document, std::string_view rtf);

QTextCharFormat characterFormat(const CharacterStyle& style);
QTextBlockFormat blockFormat(const ParagraphStyle& style);

} // namespace quendal::richtext
