#pragma once

#include "quendal/app/App.h"
#include "quendal/desk/DeskPorts.h"

#include <QCheckBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

class QAbstractButton;

namespace quendal::app {

class ClosePrompt;
class LogMirror;
class LogPane;
class LogTextArea;

// The Log tab's controls, laid out by the main window.
struct MainLogControls {
    QCheckBox& logUserActions;
    LogTextArea& area;
    QAbstractButton& saveButton;
    QAbstractButton& clearButton;
};

// The event log. Its content is the text of the Log tab's area; entries are recorded only
// while "Log User Actions" is ticked, and reach the log window too while it is open.
// `pLogIsDirty` says whether entries were recorded since the start or the last clear;
// saving leaves it set, so closing still asks.
class EventLogController final : public QObject, public desk::EventLog {
    Q_OBJECT

public:
    static constexpr const char* kLogUserActionsCaption = "Log User Actions";

    // Takes over the controls: the box unticked, the buttons disabled and wired to the
    // Save and Clear actions below, with their tips.
    EventLogController(App& app, MainLogControls controls, desk::ToolTipDisplay& toolTips,
                       QObject* parent = nullptr);
    ~EventLogController() override;

    // ---- Recording.
    void appendTextToLog(const std::string& text) override;
    void appendTextToLog(const QString& text);
    // Empties both views, disables their buttons and clears pLogIsDirty.
    void clearLog();

    bool pLogIsDirty() const { return pDirty; }
    bool logUserActions() const;
    QString logText() const;
    bool holdsText() const;
    LogTextArea& mainArea() const;

    // The log window while it is open; null when it closes.
    void attachLogWindow(LogMirror* logWindow);

    // ---- The Log tab's buttons (the controller has connected them).
    // Saves the main log, then disables both views' "Save..." buttons, also when the
    // dialog was cancelled. After a failed write they stay enabled for another try.
    void SaveButtonLog_Action();
    void ClearButtonLog_Action();
    // The log window's own "Save..." disables the Log tab's.
    void setSaveButtonEnabled(bool enabled);

    // ---- The Edit menu while the Log tab's area has the focus.
    // Copies the selection.
    void EditCopy();
    // Empties the text of both views; buttons and pLogIsDirty stay as they are.
    void EditClear();

    // ---- The File menu. "Save Log" writes to the chosen file without asking;
    // "Save Log As..." forgets it first, so the dialog always shows.
    LogSaveResult FileSaveLog();
    LogSaveResult FileSaveLogAs();

    // ---- The main window's close request: true when the close may go on. Asks only when
    // there are unsaved entries. "Save" then saves; a cancelled file dialog still closes,
    // but a file that could not be written keeps the program open so the log is not lost.
    bool allowClose(ClosePrompt& prompt);

signals:
    // The log's text, pLogIsDirty or a button's state changed.
    void logChanged();

private:
    App& pApp;
    QPointer<QCheckBox> pLogUserActions;
    LogPane* pPane;
    LogMirror* pLogWindow = nullptr;
    bool pDirty = false;
};

} // namespace quendal::app
