#include "quendal/app/LogTextArea.h"

#include "quendal/ui/DeskFonts.h"

#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace quendal::app {

namespace {

constexpr int kFontPixels = 10;
constexpr qreal kLineSpacingPercent = 120;

} // namespace

LogTextArea::LogTextArea(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFont(ui::genevaFont(kFontPixels));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control rather than being kept by a text that cannot take it.
    setTabChangesFocus(true);
}

void LogTextArea::insertAtEnd(const QString& text)
{
    // A cursor of its own, so the user's selection (which "Copy" uses) is left alone.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat spacing = cursor.blockFormat();
    if (spacing.lineHeightType() != QTextBlockFormat::ProportionalHeight) {
        spacing.setLineHeight(kLineSpacingPercent, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(spacing);
    }
    // New lines take the block format of the line they split from.
    cursor.insertText(text);
}

void LogTextArea::appendEntry(const QString& entry)
{
    insertAtEnd(entry + QLatin1Char('\n'));
    scrollToEnd();
}

void LogTextArea::setLogText(const QString& text)
{
    clear();
    insertAtEnd(text);
    scrollToEnd();
}

void LogTextArea::clearLog()
{
    clear();
}

bool LogTextArea::holdsText() const
{
    return !document()->isEmpty();
}

bool LogTextArea::hasSelection() const
{
    return textCursor().hasSelection();
}

void LogTextArea::scrollToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace quendal::app
