/*
 * Checks that filling a QTextDocument from RTF carries character styles, paragraph formats, line
 * breaks, Unicode text and emptiness through to the document, reading the results back through
 * Qt's own accessors. Each test fills a fresh document; one fills the same document twice to check
 * replacement.
 */
#include "quendal/richtext/TextDocumentFill.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace quendal::richtext {
namespace {

// The character format of the document's text at the first occurrence of a word.
QTextCharFormat formatOf(const QTextDocument& document, const QString& word)
{
    // find() gives a null cursor when the word is absent; the failure then names the word.
    const QTextCursor found = document.find(word);
    EXPECT_FALSE(found.isNull()) << word.toStdString();
    QTextCursor at(found);
    // A cursor's charFormat is that of the character just before it, so one past the match's start
    // reads the word's first letter.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

TEST(TextDocumentFill, StylesReachTheDocument)
{
    QTextDocument document;
    // Colour table entry 0 is empty, the automatic colour, and entry 1 is the blue; \fs36 is 36
    // half-points.
    fillTextDocumentFromRtf(document, R"({\rtf1{\colortbl;\red0\green107\blue191;}
plain {\b bold} {\i italic} {\ul under} {\fs36 large} {\cf1 blue}\par})");

    EXPECT_EQ(formatOf(document, "plain").fontWeight(), QFont::Normal);
    EXPECT_EQ(formatOf(document, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, "italic").fontItalic());
    EXPECT_FALSE(formatOf(document, "bold").fontItalic());
    EXPECT_TRUE(formatOf(document, "under").fontUnderline());
    EXPECT_DOUBLE_EQ(formatOf(document, "large").fontPointSize(), 18.0);
    // With no \fs the default of 24 half-points applies, giving 12 points.
    EXPECT_DOUBLE_EQ(formatOf(document, "plain").fontPointSize(), 12.0);
    EXPECT_EQ(formatOf(document, "blue").foreground().color(), QColor(0, 107, 191));
    EXPECT_FALSE(formatOf(document, "plain").hasProperty(QTextFormat::ForegroundBrush))
        << "the automatic colour leaves the view's own text colour in charge";
}

TEST(TextDocumentFill, OneBlockPerParagraphWithItsFormat)
{
    QTextDocument document;
    // Four \par give four blocks; \qj is set without \pard and so applies to the third paragraph
    // alone. In the fourth, \li720 is 48 px, \fi-360 is -24 px, \sb120 is 8 px, \sa60 is 4 px, and
    // \tx1440 and \tqr\tx4320 give a left stop at 96 px and a right stop at 288 px.
    fillTextDocumentFromRtf(document,
                            R"({\rtf1\pard\qc Title\par\pard\qr R\par\qj J\par\pard\li720\fi-360\sb120\sa60\tx1440\tqr\tx4320 a\tab b\par})");
    ASSERT_EQ(document.blockCount(), 4);
    QTextBlock block = document.begin();
    EXPECT_EQ(block.text(), "Title");
    // Only the horizontal bits of the alignment are compared.
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    block = block.next();
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    block = block.next();
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    block = block.next();
    const QTextBlockFormat format = block.blockFormat();
    EXPECT_EQ(block.text(), "a\tb");
    EXPECT_DOUBLE_EQ(format.leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(format.textIndent(), -24.0);
    EXPECT_DOUBLE_EQ(format.topMargin(), 8.0);
    EXPECT_DOUBLE_EQ(format.bottomMargin(), 4.0);
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_DOUBLE_EQ(tabs[0].position, 96.0);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_DOUBLE_EQ(tabs[1].position, 288.0);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
}

TEST(TextDocumentFill, LineBreakStaysInsideItsParagraph)
{
    QTextDocument document;
    fillTextDocumentFromRtf(document, R"({\rtf1 first\line second\par})");
    // \line must not open a second block.
    ASSERT_EQ(document.blockCount(), 1);
    EXPECT_EQ(document.begin().text(), QString("first") + QChar(QChar::LineSeparator) + "second");
}

TEST(TextDocumentFill, EmptyParagraphTakesTheSizeOfItsMark)
{
    QTextDocument document;
    // The middle paragraph has no text; its mark carries \fs48, 24 points, which the block's char
    // format must hold.
    fillTextDocumentFromRtf(document, R"({\rtf1 a\par\fs48\par b\par})");
    ASSERT_EQ(document.blockCount(), 3);
    EXPECT_DOUBLE_EQ(document.begin().next().charFormat().fontPointSize(), 24.0);
}

TEST(TextDocumentFill, FillingAgainReplacesTheContent)
{
    QTextDocument document;
    fillTextDocumentFromRtf(document, R"({\rtf1 old one\par old two\par})");
    // The second fill must leave neither the old text nor an undo step behind.
    const ReadReport report = fillTextDocumentFromRtf(document, R"({\rtf1 new\par})");
    EXPECT_EQ(document.toPlainText(), "new");
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_FALSE(report.unbalancedBraces);
}

TEST(TextDocumentFill, UnicodeTextArrivesIntact)
{
    QTextDocument document;
    fillTextDocumentFromRtf(document, R"({\rtf1 caf\'e9 \u8212? \u-10179?\u-8704?\par})");
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("café — 😀"));
}

TEST(TextDocumentFill, EmptyTextGivesAnEmptyDocument)
{
    QTextDocument document;
    document.setPlainText("left over");
    // Empty input yields no paragraphs, so the fill must still remove the old text.
    fillTextDocumentFromRtf(document, "");
    EXPECT_TRUE(document.isEmpty());
}

} // namespace
} // namespace quendal::richtext
