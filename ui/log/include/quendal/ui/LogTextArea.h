#pragma once

#include <QAbstractScrollArea>
#include <QString>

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
    void setSelection(LogPosition anchor, LogPosition cursor);
    void clearSelection();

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
    LogPosition positionAt(QPoint inViewport) const;
    void updateScrollRange();
    int rowsInView() const;

    const app::LogStore* store_ = nullptr;
    std::size_t first_ = 0;
    // One past the last line the view was told of: a view no longer told keeps what it shows.
    std::size_t end_ = 0;
    int pitch_ = 0;
    LogPosition anchor_;
    LogPosition cursor_;
};

} // namespace quendal::ui
