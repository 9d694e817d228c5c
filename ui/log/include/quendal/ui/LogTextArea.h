#pragma once

#include "quendal/ui/LogTextOffsets.h"

#include <QAbstractScrollArea>
#include <QString>

#include <algorithm>
#include <compare>
#include <cstddef>

namespace quendal::app {
class LogStore;
}

namespace quendal::ui {

// A place in the log: a line of the store and a character (UTF-16 unit) in it.
struct LogPosition {
    std::size_t line = 0;
    int column = 0;
    friend bool operator==(const LogPosition&, const LogPosition&) = default;
    friend auto operator<=>(const LogPosition&, const LogPosition&) = default;
};

// The log as the user reads it, in the Log tab and in the log window: one entry per line,
// "Geneva" 10 pixels with a line spacing of 1.2, a border and a vertical scroll bar only.
// It draws the lines of the log's store that are in view and nothing else, so a log of a
// million lines opens, scrolls and grows as fast as a short one. Lines are not wrapped: one
// wider than the area is cut at its edge, and copying and saving take it whole. Up and down arrows scroll it;
// the text can be selected with the mouse and copied.
//
// For assistive tools it is read-only multi-line text (see AccessibleLogText) with a caret
// that is not drawn: a click or a selection puts it at the selection's moving end, up and
// down arrows move it a line as they scroll, Home and End to the line's ends, Ctrl+Home and
// Ctrl+End to the log's, and left and right a character when the desk leaves them to it
// (in the program they turn the grand master). It starts after the last line and stays at
// the end as lines arrive. Moving it leaves the selection as it is.
class LogTextArea final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LogTextArea(QWidget* parent = nullptr);

    // Draws `store` from its first line to its last; the store must outlive the area.
    void showLog(const app::LogStore& store);
    // Lines before `line` are no longer shown: this view alone was cleared.
    void hideLinesBefore(std::size_t line);
    // The store has new lines at its end: brings the last into view. The user's selection
    // stays as it was.
    void linesAdded();
    // The store was emptied.
    void storeCleared();

    // The text shown, each line followed by "\n".
    QString logText() const;
    bool holdsText() const;
    std::size_t shownLineCount() const;
    // The store's line this view starts at.
    std::size_t firstLine() const { return first_; }
    // The distance from one line's top to the next's.
    int linePitch() const { return pitch_; }

    bool hasSelection() const { return anchor_ != cursor_; }
    QString selectedText() const;
    // Selects from `anchor` to `cursor` and puts the caret at `cursor`.
    void setSelection(LogPosition anchor, LogPosition cursor);
    void clearSelection();
    LogPosition selectionStart() const { return std::min(anchor_, cursor_); }
    LogPosition selectionEnd() const { return std::max(anchor_, cursor_); }

    // The text as assistive tools read it is logText(); an offset counts UTF-16 units in it.
    // Each answer reads the lines it needs, never the whole log.
    qint64 textLength() const;
    qint64 offsetOf(LogPosition at) const;
    // Offsets beyond either end give that end.
    LogPosition positionOf(qint64 offset) const;
    // The text between two places, in either order.
    QString textBetween(LogPosition from, LogPosition to) const;
    // The place nearest to `at` that is in the text: after the last line is {line count, 0}.
    LogPosition clamped(LogPosition at) const;
    // What the offsets have cost so far, in lines measured.
    std::size_t linesMeasured() const { return offsets_.linesMeasured(); }

    LogPosition caret() const { return clamped(caret_); }
    void setCaret(LogPosition at);

    // A character's cell in the viewport; past its line's end, a space's width.
    QRect characterRect(LogPosition at) const;
    // The nearest place to a point in the viewport.
    LogPosition positionAt(QPoint inViewport) const;
    // Scrolls no more than needed to show `line`.
    void scrollToShow(std::size_t line);

    // Brings the last line into view, as after each new entry.
    void scrollToEnd();

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString displayed(std::size_t line) const;
    QString lineText(std::size_t line) const;
    int lineLength(std::size_t line) const;
    std::size_t endLine() const { return first_ + shownLineCount(); }
    void updateScrollRange();
    int rowsInView() const;
    // Keeps the selection and the caret; true when either changed.
    bool select(LogPosition anchor, LogPosition cursor);
    void moveCaret(LogPosition to);
    // Tells assistive tools that the text's start went: `gone`, or nothing when it was too
    // long to be told; then where the selection and the caret are now.
    void announceRemoval(const QString& gone, bool selectionChanged);
    void announceSelection();
    void announceCaret();

    const app::LogStore* store_ = nullptr;
    std::size_t first_ = 0;
    // One past the last line the view was told of: a view no longer told keeps what it shows.
    std::size_t end_ = 0;
    int pitch_ = 0;
    LogPosition anchor_;
    LogPosition cursor_;
    LogPosition caret_;
    mutable LogTextOffsets offsets_;
    // The text's length when last reckoned, for telling how much a cleared store took.
    mutable qint64 toldLength_ = 0;
};

} // namespace quendal::ui
