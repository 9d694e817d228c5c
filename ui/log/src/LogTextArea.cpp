#include "quendal/ui/LogTextArea.h"

#include "quendal/app/LogStore.h"
#include "quendal/ui/AccessibleLogText.h"
#include "quendal/ui/DeskFonts.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendal::ui {

namespace {

constexpr int kFontPixels = 10;
constexpr double kLineSpacing = 1.2;
// The text's distance from the frame, as a text document keeps it.
constexpr int kLeftMargin = 4;
constexpr int kTopMargin = 2;
// The longest removal told to assistive tools with its text; a larger one (a long log
// cleared) is told by the caret's move alone, so that clearing never builds a string of
// the whole log to hand to the accessibility bus.
constexpr qint64 kLongestToldRemoval = 1 << 20;

int accessibleOffset(qint64 offset)
{
    return int(std::min<qint64>(offset, std::numeric_limits<int>::max()));
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

LogTextArea::LogTextArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFont(genevaFont(kFontPixels));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
    pitch_ = int(std::lround(fontMetrics().lineSpacing() * kLineSpacing));
    installLogAccessibility();
}

void LogTextArea::showLog(const app::LogStore& store)
{
    store_ = &store;
    offsets_.attach(&store);
    first_ = 0;
    end_ = store.lineCount();
    clearSelection();
    caret_ = LogPosition{end_, 0};
    updateScrollRange();
    scrollToEnd();
    viewport()->update();
}

void LogTextArea::hideLinesBefore(std::size_t line)
{
    const bool tell = toolsListen() && line > first_;
    const qint64 removed = tell ? offsetOf(LogPosition{line, 0}) : 0;
    const QString gone = tell && removed <= kLongestToldRemoval
                             ? textBetween(LogPosition{first_, 0}, clamped(LogPosition{line, 0}))
                             : QString();
    first_ = line;
    end_ = std::max(end_, first_);
    bool selectionChanged = false;
    if (std::min(anchor_, cursor_).line < first_) {
        selectionChanged = select(LogPosition{}, LogPosition{});
    }
    if (caret_.line < first_) {
        caret_ = LogPosition{first_, 0};
    }
    updateScrollRange();
    viewport()->update();
    if (tell) {
        announceRemoval(gone, selectionChanged);
    }
}

void LogTextArea::linesAdded()
{
    const std::size_t oldEnd = endLine();
    // A caret after the last line stays after it, as at the end of a growing document.
    const bool caretAtEnd = caret() == LogPosition{oldEnd, 0};
    end_ = store_ != nullptr ? store_->lineCount() : 0;
    if (caretAtEnd) {
        caret_ = LogPosition{endLine(), 0};
    }
    updateScrollRange();
    scrollToEnd();
    viewport()->update();
    if (toolsListen() && endLine() > oldEnd) {
        const LogPosition from{oldEnd, 0};
        QAccessibleTextInsertEvent inserted(this, accessibleOffset(offsetOf(from)),
                                            textBetween(from, LogPosition{endLine(), 0}));
        inserted.setCursorPosition(accessibleOffset(offsetOf(caret())));
        tellTools(inserted);
        if (caretAtEnd) {
            announceCaret();
        }
        toldLength_ = textLength();
    }
}

void LogTextArea::storeCleared()
{
    // The store is empty already: the length gone is the one last reckoned.
    const qint64 removed = toldLength_;
    first_ = 0;
    end_ = 0;
    offsets_.reset();
    const bool selectionChanged = select(LogPosition{}, LogPosition{});
    caret_ = LogPosition{};
    updateScrollRange();
    viewport()->update();
    if (toolsListen() && removed > 0) {
        // As Qt's own text views tell a removal whose text is gone: as many spaces.
        announceRemoval(removed <= kLongestToldRemoval ? QString(qsizetype(removed), QLatin1Char(' ')) : QString(),
                        selectionChanged);
    }
}

void LogTextArea::announceRemoval(const QString& gone, bool selectionChanged)
{
    if (!gone.isEmpty()) {
        QAccessibleTextRemoveEvent removal(this, 0, gone);
        removal.setCursorPosition(accessibleOffset(offsetOf(caret())));
        tellTools(removal);
    }
    if (selectionChanged) {
        announceSelection();
    }
    announceCaret();
    toldLength_ = textLength();
}

void LogTextArea::announceSelection()
{
    if (!toolsListen()) {
        return;
    }
    const qint64 caretAt = offsetOf(caret());
    const qint64 from = hasSelection() ? offsetOf(selectionStart()) : caretAt;
    const qint64 to = hasSelection() ? offsetOf(selectionEnd()) : caretAt;
    QAccessibleTextSelectionEvent selection(this, accessibleOffset(from), accessibleOffset(to));
    selection.setCursorPosition(accessibleOffset(caretAt));
    tellTools(selection);
}

void LogTextArea::announceCaret()
{
    if (!toolsListen()) {
        return;
    }
    QAccessibleTextCursorEvent moved(this, accessibleOffset(offsetOf(caret())));
    tellTools(moved);
}

std::size_t LogTextArea::shownLineCount() const
{
    // Never beyond what the store holds, should it have been cleared without this view.
    const std::size_t end = store_ == nullptr ? 0 : std::min(end_, store_->lineCount());
    return end < first_ ? 0 : end - first_;
}

bool LogTextArea::holdsText() const
{
    return shownLineCount() > 0;
}

QString LogTextArea::logText() const
{
    if (store_ == nullptr) {
        return {};
    }
    QByteArray utf8;
    store_->writeText(first_, first_ + shownLineCount(), [&utf8](std::string_view piece) {
        utf8.append(piece.data(), qsizetype(piece.size()));
        return true;
    });
    return QString::fromUtf8(utf8);
}

QString LogTextArea::lineText(std::size_t line) const
{
    return fromUtf8(store_->line(line));
}

QString LogTextArea::displayed(std::size_t line) const
{
    // A carriage return or other control character kept in an entry shows as a space, so
    // that the columns drawn are the columns selected.
    QString text = lineText(line);
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

int LogTextArea::rowsInView() const
{
    return std::max(1, (viewport()->height() - kTopMargin) / std::max(1, pitch_));
}

void LogTextArea::updateScrollRange()
{
    const auto lines = qint64(shownLineCount());
    const int rows = rowsInView();
    QScrollBar* bar = verticalScrollBar();
    // The scroll area answers each range change with a queued call that decides whether to
    // show the scroll bars; ours never change, and a call queued per entry would pile up
    // in memory while entries arrive faster than the event loop runs.
    const QSignalBlocker quiet(bar);
    bar->setPageStep(rows);
    bar->setRange(0, int(std::clamp<qint64>(lines - rows, 0, std::numeric_limits<int>::max())));
}

void LogTextArea::scrollToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

bool LogTextArea::select(LogPosition anchor, LogPosition cursor)
{
    if (anchor == anchor_ && cursor == cursor_) {
        return false;
    }
    anchor_ = anchor;
    cursor_ = cursor;
    viewport()->update();
    emit selectionChanged();
    return true;
}

void LogTextArea::setSelection(LogPosition anchor, LogPosition cursor)
{
    if (select(anchor, cursor)) {
        announceSelection();
    }
    moveCaret(cursor);
}

void LogTextArea::clearSelection()
{
    if (select(LogPosition{}, LogPosition{})) {
        announceSelection();
    }
}

void LogTextArea::moveCaret(LogPosition to)
{
    const LogPosition before = caret();
    caret_ = to;
    if (caret() != before) {
        announceCaret();
    }
}

void LogTextArea::setCaret(LogPosition at)
{
    moveCaret(clamped(at));
}

QString LogTextArea::selectedText() const
{
    return hasSelection() ? textBetween(anchor_, cursor_) : QString();
}

QString LogTextArea::textBetween(LogPosition a, LogPosition b) const
{
    if (store_ == nullptr) {
        return {};
    }
    const LogPosition from = std::min(a, b);
    const LogPosition to = std::max(a, b);
    QString text;
    for (std::size_t line = from.line; line <= to.line && line < store_->lineCount(); ++line) {
        const QString whole = lineText(line);
        const int begin = line == from.line ? std::min(from.column, int(whole.size())) : 0;
        const int end = line == to.line ? std::min(to.column, int(whole.size())) : int(whole.size());
        text += whole.mid(begin, std::max(0, end - begin));
        if (line != to.line) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

int LogTextArea::lineLength(std::size_t line) const
{
    return int(LogTextOffsets::utf16Length(store_->line(line)));
}

LogPosition LogTextArea::clamped(LogPosition at) const
{
    const std::size_t end = endLine();
    if (at.line < first_) {
        return LogPosition{first_, 0};
    }
    if (at.line >= end) {
        return LogPosition{end, 0};
    }
    return LogPosition{at.line, std::clamp(at.column, 0, lineLength(at.line))};
}

qint64 LogTextArea::textLength() const
{
    toldLength_ = store_ == nullptr ? 0 : qint64(offsets_.startOf(endLine()) - offsets_.startOf(first_));
    return toldLength_;
}

qint64 LogTextArea::offsetOf(LogPosition at) const
{
    if (store_ == nullptr) {
        return 0;
    }
    const LogPosition place = clamped(at);
    return qint64(offsets_.startOf(place.line) - offsets_.startOf(first_)) + place.column;
}

LogPosition LogTextArea::positionOf(qint64 offset) const
{
    if (store_ == nullptr) {
        return {};
    }
    const std::uint64_t base = offsets_.startOf(first_);
    const LogTextOffsets::LinePlace place = offsets_.lineAt(base + std::uint64_t(std::max<qint64>(offset, 0)));
    if (place.line >= endLine()) {
        return LogPosition{endLine(), 0};
    }
    return LogPosition{place.line, int(base + std::uint64_t(std::max<qint64>(offset, 0)) - place.start)};
}

QRect LogTextArea::characterRect(LogPosition at) const
{
    const LogPosition place = clamped(at);
    const QFontMetrics metrics = fontMetrics();
    const QString text = place.line < endLine() ? displayed(place.line) : QString();
    const int left = kLeftMargin + metrics.horizontalAdvance(text.left(place.column));
    const int width = place.column < text.size() ? metrics.horizontalAdvance(text.mid(place.column, 1))
                                                 : metrics.horizontalAdvance(QLatin1Char(' '));
    const qint64 row = qint64(place.line - first_) - verticalScrollBar()->value();
    return QRect(left, kTopMargin + int(row) * pitch_, width, pitch_);
}

void LogTextArea::scrollToShow(std::size_t line)
{
    if (line < first_) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const qint64 row = qint64(line - first_);
    if (row < bar->value()) {
        bar->setValue(int(row));
    } else if (row >= bar->value() + rowsInView()) {
        bar->setValue(int(std::min<qint64>(row - rowsInView() + 1, bar->maximum())));
    }
}

LogPosition LogTextArea::positionAt(QPoint inViewport) const
{
    const std::size_t shown = shownLineCount();
    if (shown == 0) {
        return {};
    }
    const qint64 row = std::clamp<qint64>(verticalScrollBar()->value() + (inViewport.y() - kTopMargin) / pitch_ -
                                              (inViewport.y() < kTopMargin ? 1 : 0),
                                          0, qint64(shown) - 1);
    const std::size_t line = first_ + std::size_t(row);
    const QString text = displayed(line);
    const QFontMetrics metrics = fontMetrics();
    const int x = inViewport.x() - kLeftMargin;
    // The column whose left half holds the point.
    int column = 0;
    int left = 0;
    while (column < text.size()) {
        const int right = metrics.horizontalAdvance(text.left(column + 1));
        if (x < (left + right) / 2) {
            break;
        }
        left = right;
        ++column;
    }
    return LogPosition{line, column};
}

void LogTextArea::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const std::size_t shown = shownLineCount();
    if (shown == 0) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const QPalette& colours = palette();
    const LogPosition from = std::min(anchor_, cursor_);
    const LogPosition to = std::max(anchor_, cursor_);
    const int top = verticalScrollBar()->value();
    // One row more than fits, for the part of a line the bottom edge cuts.
    const std::size_t last = std::min<std::size_t>(shown, std::size_t(top) + std::size_t(rowsInView()) + 1);
    painter.setPen(colours.color(QPalette::Text));
    for (std::size_t row = std::size_t(top); row < last; ++row) {
        const std::size_t line = first_ + row;
        const QString text = displayed(line);
        const int y = kTopMargin + int(row - std::size_t(top)) * pitch_;
        const QRect band(0, y, viewport()->width(), pitch_);
        // The leading goes above the text, as a proportional line height puts it.
        const int baseline = y + pitch_ - metrics.descent() - (pitch_ - metrics.height()) / 2;
        painter.drawText(kLeftMargin, baseline, text);
        if (hasSelection() && line >= from.line && line <= to.line) {
            const int begin = line == from.line ? std::min(from.column, int(text.size())) : 0;
            const int end = line == to.line ? std::min(to.column, int(text.size())) : int(text.size());
            int left = kLeftMargin + metrics.horizontalAdvance(text.left(begin));
            int right = kLeftMargin + metrics.horizontalAdvance(text.left(end));
            // A selected line end shows as a little room after the text.
            if (line != to.line) {
                right += metrics.horizontalAdvance(QLatin1Char(' '));
            }
            const QRect selected(left, band.top(), right - left, band.height());
            painter.fillRect(selected, colours.color(QPalette::Highlight));
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(kLeftMargin, baseline, text);
            painter.restore();
        }
    }
}

void LogTextArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    updateScrollRange();
    if (atEnd) {
        scrollToEnd();
    }
}

void LogTextArea::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        pitch_ = int(std::lround(fontMetrics().lineSpacing() * kLineSpacing));
        updateScrollRange();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void LogTextArea::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    const LogPosition at = caret();
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        // The column the caret came from is kept for the lines it passes.
        if (at.line > first_) {
            moveCaret(LogPosition{at.line - 1, std::max(at.column, caret_.column)});
        }
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (at.line < endLine()) {
            moveCaret(LogPosition{at.line + 1, std::max(at.column, caret_.column)});
        }
        break;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Left:
        moveCaret(positionOf(offsetOf(at) - 1));
        break;
    case Qt::Key_Right:
        moveCaret(positionOf(offsetOf(at) + 1));
        break;
    case Qt::Key_Home:
        moveCaret(control ? LogPosition{first_, 0} : LogPosition{at.line, 0});
        if (control) {
            bar->setValue(0);
        }
        break;
    case Qt::Key_End:
        if (control) {
            moveCaret(LogPosition{endLine(), 0});
            scrollToEnd();
        } else if (at.line < endLine()) {
            moveCaret(LogPosition{at.line, lineLength(at.line)});
        }
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void LogTextArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const LogPosition at = positionAt(event->position().toPoint());
    if (event->modifiers().testFlag(Qt::ShiftModifier) && hasSelection()) {
        setSelection(anchor_, at);
    } else {
        setSelection(at, at);
    }
}

void LogTextArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // Dragging past the top or bottom edge scrolls, so a selection can reach beyond the view.
    if (at.y() < 0) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (at.y() > viewport()->height()) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    setSelection(anchor_, positionAt(at));
}

void LogTextArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || shownLineCount() == 0) {
        return;
    }
    // The whole entry.
    const LogPosition at = positionAt(event->position().toPoint());
    setSelection(LogPosition{at.line, 0}, LogPosition{at.line, int(lineText(at.line).size())});
}

} // namespace quendal::ui
