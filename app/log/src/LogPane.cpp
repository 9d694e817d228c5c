/*
 * Binds one log view's text area to its Save and Clear buttons and keeps the buttons' enabled
 * state in step with what the area shows. The controller drives it through appendTextToLog,
 * clearLog, clearText and setSaveEnabled; showCopyOf fills a newly opened view with the whole log
 * at once.
 */
#include "quendal/app/LogPane.h"

#include "quendal/app/HoverToolTip.h"
#include "quendal/app/LogTextArea.h"

#include <QAbstractButton>

namespace quendal::app {

LogPane::LogPane(LogTextArea& area, QAbstractButton& saveButton, QAbstractButton& clearButton,
                 desk::ToolTipDisplay& toolTips, QObject* parent)
    : QObject(parent), pArea(&area), pSaveButton(&saveButton), pClearButton(&clearButton)
{
    saveButton.setText(QString::fromLatin1(kSaveCaption));
    clearButton.setText(QString::fromLatin1(kClearCaption));
    saveButton.setEnabled(false);
    clearButton.setEnabled(false);
    new HoverToolTip(saveButton, QString::fromLatin1(kSaveToolTip), toolTips);
    new HoverToolTip(clearButton, QString::fromLatin1(kClearToolTip), toolTips);
}

void LogPane::appendTextToLog(const QString& entry)
{
    // An empty entry changes nothing, so it cannot enable the buttons either.
    if (entry.isEmpty()) {
        return;
    }
    pArea->appendEntry(entry);
    pSaveButton->setEnabled(true);
    pClearButton->setEnabled(true);
}

void LogPane::clearLog()
{
    pArea->clearLog();
    pSaveButton->setEnabled(false);
    pClearButton->setEnabled(false);
}

void LogPane::clearText()
{
    // Empties the area only; both buttons keep their state, which is what the Edit menu's clear
    // needs.
    pArea->clearLog();
}

void LogPane::setSaveEnabled(bool enabled)
{
    pSaveButton->setEnabled(enabled);
}

void LogPane::showCopyOf(const QString& logText)
{
    pArea->setLogText(logText);
    // An empty copy leaves the buttons as they were.
    if (!logText.isEmpty()) {
        pSaveButton->setEnabled(true);
        pClearButton->setEnabled(true);
    }
}

} // namespace quendal::app
