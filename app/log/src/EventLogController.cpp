/*
 * Keeps the event log's state and routes each log action to the Log tab's pane and, while one is
 * attached, to the log window. Recording, clearing and the Edit menu's clear act on the main pane
 * first, then on the window, and end with logChanged, so listeners read the finished state. Saving
 * passes the main area's text to App::SaveLogFile, and its result decides whether the Save buttons
 * go off and whether a close may go on. pDirty is set by each recorded entry and reset only by
 * clearLog.
 */
#include "quendal/app/EventLogController.h"

#include "quendal/app/ClosePrompt.h"
#include "quendal/app/LogPane.h"
#include "quendal/app/LogTextArea.h"

#include <QAbstractButton>
#include <QCheckBox>

namespace quendal::app {

// The pane gets this controller as its QObject parent, so it lives as long as the controller does;
// the widgets stay owned by the window that lays them out.
EventLogController::EventLogController(App& app, MainLogControls controls, desk::ToolTipDisplay& toolTips,
                                       QObject* parent)
    : QObject(parent),
      pApp(app),
      pLogUserActions(&controls.logUserActions),
      pPane(new LogPane(controls.area, controls.saveButton, controls.clearButton, toolTips, this))
{
    controls.logUserActions.setText(QString::fromLatin1(kLogUserActionsCaption));
    controls.logUserActions.setChecked(false);
    connect(&controls.saveButton, &QAbstractButton::clicked, this, &EventLogController::SaveButtonLog_Action);
    connect(&controls.clearButton, &QAbstractButton::clicked, this, &EventLogController::ClearButtonLog_Action);
}

EventLogController::~EventLogController() = default;

void EventLogController::appendTextToLog(const std::string& text)
{
    appendTextToLog(QString::fromStdString(text));
}

void EventLogController::appendTextToLog(const QString& text)
{
    // Empty entries, and anything arriving while the box is unticked, are dropped before either
    // view or pDirty is touched.
    if (text.isEmpty() || !logUserActions()) {
        return;
    }
    pPane->appendTextToLog(text);
    if (pLogWindow != nullptr) {
        pLogWindow->appendTextToLog(text);
    }
    pDirty = true;
    emit logChanged();
}

void EventLogController::clearLog()
{
    pPane->clearLog();
    pDirty = false;
    if (pLogWindow != nullptr) {
        pLogWindow->clearLog();
    }
    emit logChanged();
}

bool EventLogController::logUserActions() const
{
    // The QPointer turns null if the check box is destroyed, and recording then stops rather than
    // reading a deleted widget.
    return pLogUserActions != nullptr && pLogUserActions->isChecked();
}

QString EventLogController::logText() const
{
    return pPane->area().logText();
}

bool EventLogController::holdsText() const
{
    return pPane->area().holdsText();
}

LogTextArea& EventLogController::mainArea() const
{
    return pPane->area();
}

void EventLogController::attachLogWindow(LogMirror* logWindow)
{
    pLogWindow = logWindow;
}

void EventLogController::SaveButtonLog_Action()
{
    // A cancelled dialog counts as done here: only a failed write keeps both Save buttons enabled,
    // so the user can try again.
    if (pApp.SaveLogFile(logText()) == LogSaveResult::failed) {
        return;
    }
    setSaveButtonEnabled(false);
    if (pLogWindow != nullptr) {
        pLogWindow->setSaveEnabled(false);
    }
}

void EventLogController::ClearButtonLog_Action()
{
    clearLog();
}

void EventLogController::setSaveButtonEnabled(bool enabled)
{
    pPane->setSaveEnabled(enabled);
    // Emitted here too, so listeners also see a change of button state.
    emit logChanged();
}

void EventLogController::EditCopy()
{
    pPane->area().copy();
}

void EventLogController::EditClear()
{
    pPane->clearText();
    if (pLogWindow != nullptr) {
        pLogWindow->clearText();
    }
    emit logChanged();
}

LogSaveResult EventLogController::FileSaveLog()
{
    return pApp.SaveLogFile(logText());
}

LogSaveResult EventLogController::FileSaveLogAs()
{
    // Dropping the remembered file makes SaveLogFile ask for a name again; a cancelled dialog then
    // leaves no file chosen, as the tests show.
    pApp.forgetLogFile();
    return pApp.SaveLogFile(logText());
}

bool EventLogController::allowClose(ClosePrompt& prompt)
{
    if (!pDirty) {
        return true;
    }
    switch (prompt.askToSaveLog()) {
    case CloseAnswer::cancel:
        return false;
    case CloseAnswer::dontSave:
        return true;
    case CloseAnswer::save:
        // A cancelled file dialog gives cancelled, not failed, so the close still goes on; only a
        // failed write keeps the program open.
        return pApp.SaveLogFile(logText()) != LogSaveResult::failed;
    }
    // Reached only for a value outside the three named answers, which keeps the program open.
    return false;
}

} // namespace quendal::app
