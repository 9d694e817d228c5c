#pragma once

#include "quendal/app/LogMirror.h"
#include "quendal/app/LogTextArea.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

namespace quendal::desk {
class ToolTipDisplay;
}

namespace quendal::app {

// One view of the log: its text area and its "Save..." and "Clear" buttons, whose enabled
// states follow what the view shows. The Log tab and the log window each have one. It does
// not own the widgets; the window that lays them out does.
class LogPane final : public QObject, public LogMirror {
    Q_OBJECT

public:
    static constexpr const char* kSaveCaption = "Save...";
    static constexpr const char* kClearCaption = "Clear";
    static constexpr const char* kSaveToolTip = "Save log as text file";
    static constexpr const char* kClearToolTip = "Clear log text";

    // Gives the buttons their captions and tips, and disables both.
    LogPane(LogTextArea& area, QAbstractButton& saveButton, QAbstractButton& clearButton,
            desk::ToolTipDisplay& toolTips, QObject* parent = nullptr);

    LogTextArea& area() const { return *pArea; }
    QAbstractButton& saveButton() const { return *pSaveButton; }
    QAbstractButton& clearButton() const { return *pClearButton; }

    // An empty entry is not shown.
    void appendTextToLog(const QString& entry) override;
    void clearLog() override;
    void clearText() override;
    void setSaveEnabled(bool enabled) override;

    // Shows a copy of a whole log, as a newly opened view does; with text, both buttons
    // are enabled.
    void showCopyOf(const QString& logText);

private:
    QPointer<LogTextArea> pArea;
    QPointer<QAbstractButton> pSaveButton;
    QPointer<QAbstractButton> pClearButton;
};

} // namespace quendal::app
