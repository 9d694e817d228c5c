/*
 * Turns a RichText into a QTextDocument: each paragraph becomes one block formatted by
 * blockFormat, and each run is inserted with the format made by characterFormat. Lengths go from
 * twips to pixels through pixels(), and the reader's alignment and tab enums map onto their Qt
 * counterparts. fillTextDocument clears the document and writes everything through one cursor
 * inside one edit block. fillTextDocumentFromRtf first runs readRtf with the default limits, then
 * fills, and hands back the reader's report.
 */
#include "quendal/richtext/TextDocumentFill.h"

#include "quendal/richtext/RtfReader.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace quendal::richtext {

namespace {

// For example, 720 twips / 15 gives 48 pixels, which is half an inch at 96 per inch.
qreal pixels(int twips) { return twips / kTwipsPerPixel; }

Qt::Alignment qtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::centre:
        return Qt::AlignHCenter;
    case Alignment::right:
        return Qt::AlignRight;
    case Alignment::justified:
        return Qt::AlignJustify;
    case Alignment::left:
        break;
    }
    // Alignment::left, and any value outside the enum, fall out of the switch to Qt::AlignLeft.
    return Qt::AlignLeft;
}

QTextOption::TabType qtTabType(TabKind kind)
{
    switch (kind) {
    case TabKind::centre:
        return QTextOption::CenterTab;
    case TabKind::right:
        return QTextOption::RightTab;
    case TabKind::left:
        break;
    }
    // TabKind::left, and any value outside the enum, give QTextOption::LeftTab.
    return QTextOption::LeftTab;
}

// A line break stays inside its block as Qt's line separator; a plain '\n' would be taken
// for a new paragraph by insertText.
QString blockText(const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Every '\n' becomes U+2028, so a run with an internal line break adds no block.
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return text;
}

} // namespace

QTextCharFormat characterFormat(const CharacterStyle& style)
{
    QTextCharFormat format;
    // Weight, italic, underline and size are set on every format, so each fragment carries them
    // itself; only the foreground is left out when there is no colour.
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic);
    format.setFontUnderline(style.underline);
    // 24 half-points give 12.0 points; an odd size such as 25 gives 12.5.
    format.setFontPointSize(style.fontSizeHalfPoints / 2.0);
    if (style.colour)
        format.setForeground(QColor(style.colour->red, style.colour->green, style.colour->blue));
    return format;
}

QTextBlockFormat blockFormat(const ParagraphStyle& style)
{
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(style.alignment));
    format.setLeftMargin(pixels(style.leftIndentTwips));
    format.setRightMargin(pixels(style.rightIndentTwips));
    format.setTextIndent(pixels(style.firstLineIndentTwips));
    format.setTopMargin(pixels(style.spaceBeforeTwips));
    format.setBottomMargin(pixels(style.spaceAfterTwips));
    QList<QTextOption::Tab> tabs;
    for (const TabStop& stop : style.tabStops)
        tabs.append(QTextOption::Tab(pixels(stop.positionTwips), qtTabType(stop.kind)));
    // The list is set even when empty, so a block carries no tab stops beyond the paragraph's own.
    format.setTabPositions(tabs);
    return format;
}

void fillTextDocument(QTextDocument& document, const RichText& text)
{
    // A read-only text needs no undo history, and keeping one would double the work.
    document.setUndoRedoEnabled(false);
    // clear() leaves one empty block, which the first paragraph reuses below.
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const Paragraph& paragraph : text.paragraphs) {
        const QTextBlockFormat block = blockFormat(paragraph.style);
        const QTextCharFormat mark = characterFormat(paragraph.markStyle);
        // The first paragraph formats the block the cleared document already has; inserting a
        // block here would leave an empty first block.
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(mark);
            first = false;
        } else {
            // Each later paragraph opens a new block with its formats; the mark's char format sets
            // the height of an empty block.
            cursor.insertBlock(block, mark);
        }
        for (const Run& run : paragraph.runs)
            cursor.insertText(blockText(run.text), characterFormat(run.style));
    }
    cursor.endEditBlock();
}

ReadReport fillTextDocumentFromRtf(QTextDocument& document, std::string_view rtf)
{
    RichText text = readRtf(rtf);
    fillTextDocument(document, text);
    // The local text is no longer used, so its report is moved out rather than copied.
    return std::move(text.report);
}

} // namespace quendal::richtext
