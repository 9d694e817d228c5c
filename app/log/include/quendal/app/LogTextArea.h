#pragma once

#include <QString>
#include <QTextEdit>

namespace quendal::app {

// The log as the user reads it, in the Log tab and in the log window: read-only plain
// text, one entry per line, "Geneva" 10 pixels with a line spacing of 1.2, a border and a
// vertical scroll bar only. Up and down arrows scroll it; the text can be selected with the
// mouse and copied.
class LogTextArea final : public QTextEdit {
    Q_OBJECT

public:
    explicit LogTextArea(QWidget* parent = nullptr);

    // Adds the entry and a line end after the last one and brings it into view. The
    // user's selection stays as it was.
    void appendEntry(const QString& entry);
    // Replaces everything with `text` (whole entries, each ending in a line end) and
    // brings its end into view.
    void setLogText(const QString& text);
    void clearLog();

    QString logText() const { return toPlainText(); }
    bool holdsText() const;
    bool hasSelection() const;

    // Brings the last line into view, as after each new entry.
    void scrollToEnd();

private:
    void insertAtEnd(const QString& text);
};

} // namespace quendal::app
