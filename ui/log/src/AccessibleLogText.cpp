#include "quendal/ui/AccessibleLogText.h"

#include "quendal/ui/LogTextArea.h"

#include <QAccessible>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <utility>

namespace quendal::ui {

namespace {

QAccessibleInterface* logAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* area = qobject_cast<LogTextArea*>(object)) {
        return new AccessibleLogText(area);
    }
    return nullptr;
}

int accessibleOffset(qint64 offset)
{
    return int(std::clamp<qint64>(offset, -1, std::numeric_limits<int>::max()));
}

using Look = AccessibleLogText::Look;

struct Item {
    QString text;
    int start = -1;
    int end = -1;
};

Item piece(const QString& text, int start, int end)
{
    return Item{text.mid(std::max(start, 0), std::max(0, end - std::max(start, 0))), start, end};
}

// Lines end after their "\n"; the empty place after the last line end is a line of its own.
Item lineItem(const QString& text, Look look, int offset)
{
    const int length = int(text.size());
    if (look == Look::after) {
        offset = int(text.indexOf(QLatin1Char('\n'), std::min(offset, length - 1)));
        if (offset < 0) {
            return {};
        }
        ++offset;
    } else if (look == Look::before) {
        offset = int(text.lastIndexOf(QLatin1Char('\n'), std::max(offset - 1, 0)));
        if (offset < 0) {
            return {};
        }
    }
    const int start = offset > 0 ? int(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1 : 0;
    int end = int(text.indexOf(QLatin1Char('\n'), std::min(offset, length - 1))) + 1;
    if (end <= 0 || end > length) {
        end = length;
    }
    return piece(text, start, end);
}

bool atItemEdge(const QTextBoundaryFinder& finder)
{
    return (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
}

// From `finder`'s place toward the end, to the next edge of an item or the end of the text.
int nextEdge(QTextBoundaryFinder& finder, int length)
{
    for (;;) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) {
            return length;
        }
        if (next >= length || atItemEdge(finder)) {
            return int(next);
        }
    }
}

// The item of Qt's text interface: the characters, words or sentences that its default
// answers find in a whole string, and the same places. Those answers can loop for ever at
// the text's ends (Qt 6.4), where this one stops.
Item textItem(const QString& text, Look look, int offset, QAccessible::TextBoundaryType boundaryType)
{
    const int length = int(text.size());
    const bool outside = look == Look::before ? offset <= 0 || offset > length
                         : look == Look::after ? offset < 0 || offset >= length
                                               : offset < 0 || offset > length;
    if (text.isEmpty() || outside ||
        (look == Look::at && offset == length && boundaryType == QAccessible::CharBoundary)) {
        return {};
    }
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
        return lineItem(text, look, offset);
    }
    const QTextBoundaryFinder::BoundaryType kind = boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                   : boundaryType == QAccessible::SentenceBoundary
                                                       ? QTextBoundaryFinder::Sentence
                                                       : QTextBoundaryFinder::Grapheme;
    QTextBoundaryFinder finder(kind, text);
    finder.setPosition(offset);
    if (look == Look::after) {
        const int start = nextEdge(finder, length);
        const int end = start < length ? nextEdge(finder, length) : start;
        return start == end ? Item{} : piece(text, start, end);
    }
    // Back to the nearest edge at or before the offset.
    while (!atItemEdge(finder) && finder.toPreviousBoundary() > 0) {
    }
    const int edge = int(finder.position());
    if (look == Look::before) {
        while (finder.toPreviousBoundary() > 0 && !atItemEdge(finder)) {
        }
        return piece(text, int(finder.position()), edge);
    }
    if (edge < 0) {
        return {};
    }
    return piece(text, edge, edge < length ? nextEdge(finder, length) : length);
}

std::function<void(QAccessibleEvent&)>& testListener()
{
    static std::function<void(QAccessibleEvent&)> listener;
    return listener;
}

} // namespace

bool toolsListen()
{
    return QAccessible::isActive() || testListener() != nullptr;
}

void tellTools(QAccessibleEvent& event)
{
    if (testListener()) {
        testListener()(event);
    } else {
        QAccessible::updateAccessibility(&event);
    }
}

void listenInPlaceOfTools(std::function<void(QAccessibleEvent&)> listener)
{
    testListener() = std::move(listener);
}

void installLogAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(logAccessibleFactory);
        return true;
    }();
    (void)installed;
}

AccessibleLogText::AccessibleLogText(LogTextArea* area) : QAccessibleWidget(area, QAccessible::EditableText) {}

LogTextArea& AccessibleLogText::area() const
{
    return *static_cast<LogTextArea*>(widget());
}

void* AccessibleLogText::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleLogText::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void AccessibleLogText::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (selectionIndex == 0 && area().hasSelection()) {
        *startOffset = accessibleOffset(area().offsetOf(area().selectionStart()));
        *endOffset = accessibleOffset(area().offsetOf(area().selectionEnd()));
    }
}

int AccessibleLogText::selectionCount() const
{
    return area().hasSelection() ? 1 : 0;
}

void AccessibleLogText::addSelection(int startOffset, int endOffset)
{
    // The view holds one selection.
    setSelection(0, startOffset, endOffset);
}

void AccessibleLogText::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0) {
        area().clearSelection();
    }
}

void AccessibleLogText::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0) {
        return;
    }
    area().setSelection(area().positionOf(startOffset), area().positionOf(endOffset));
}

int AccessibleLogText::cursorPosition() const
{
    return accessibleOffset(area().offsetOf(area().caret()));
}

void AccessibleLogText::setCursorPosition(int position)
{
    area().setCaret(area().positionOf(position));
    area().scrollToShow(area().caret().line);
}

QString AccessibleLogText::text(int startOffset, int endOffset) const
{
    const qint64 length = area().textLength();
    const qint64 from = std::clamp<qint64>(startOffset, 0, length);
    // An end of -1 is the end of the text, as tools ask for all of it.
    const qint64 to = endOffset < 0 ? length : std::clamp<qint64>(endOffset, 0, length);
    if (from >= to) {
        return {};
    }
    return area().textBetween(area().positionOf(from), area().positionOf(to));
}

int AccessibleLogText::characterCount() const
{
    return accessibleOffset(area().textLength());
}

QString AccessibleLogText::boundedText(Look look, int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    LogTextArea& view = area();
    const qint64 length = view.textLength();
    if (offset == -2) {
        offset = cursorPosition();
    } else if (offset == -1) {
        offset = accessibleOffset(length);
    }
    if (offset < 0 || offset > length) {
        return {};
    }
    if (boundaryType == QAccessible::NoBoundary) {
        // The whole text, as asked; Qt's own answer before and after it is nothing.
        if (look != Look::at || length == 0) {
            return {};
        }
        *startOffset = 0;
        *endOffset = accessibleOffset(length);
        return text(0, *endOffset);
    }
    const std::size_t first = view.firstLine();
    const std::size_t end = first + view.shownLineCount();
    const std::size_t line = view.positionOf(offset).line;
    // The lines around the offset, widened while an answer reaches an edge of them that is
    // not an edge of the text, where the whole text might have answered differently.
    std::size_t before = 2;
    std::size_t after = 2;
    for (;;) {
        const LogPosition from{line - std::min(before, line - first), 0};
        const LogPosition to{std::min(line + after + 1, end), 0};
        const qint64 base = view.offsetOf(from);
        const qint64 limit = view.offsetOf(to);
        const Item found = textItem(view.textBetween(from, to), look, int(offset - base), boundaryType);
        const int start = found.start;
        const int stop = found.end;
        const bool cutBefore = look != Look::after && base > 0 && start <= 0;
        const bool cutAfter = look != Look::before && limit < length && (stop < 0 || stop >= limit - base);
        if (!cutBefore && !cutAfter) {
            // Qt's "none" (-1) passes through as it is, at either end.
            *startOffset = start < 0 ? start : accessibleOffset(base + start);
            *endOffset = stop < 0 ? stop : accessibleOffset(base + stop);
            return found.text;
        }
        before = cutBefore ? before * 2 : before;
        after = cutAfter ? after * 2 : after;
    }
}

QString AccessibleLogText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    return boundedText(Look::before, offset, boundaryType, startOffset, endOffset);
}

QString AccessibleLogText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const
{
    return boundedText(Look::after, offset, boundaryType, startOffset, endOffset);
}

QString AccessibleLogText::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    return boundedText(Look::at, offset, boundaryType, startOffset, endOffset);
}

QRect AccessibleLogText::characterRect(int offset) const
{
    const QRect cell = area().characterRect(area().positionOf(offset));
    return QRect(area().viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int AccessibleLogText::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = area().viewport()->mapFromGlobal(point);
    if (!area().viewport()->rect().contains(inViewport)) {
        return -1;
    }
    return accessibleOffset(area().offsetOf(area().positionAt(inViewport)));
}

void AccessibleLogText::scrollToSubstring(int startIndex, int /*endIndex*/)
{
    // Lines are not wrapped, so the start's line shows the substring, or as much of it as
    // fits.
    area().scrollToShow(area().positionOf(startIndex).line);
}

QString AccessibleLogText::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    // One face and colour throughout.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace quendal::ui
