/*
 * Drives the event log controller through LogFixture's Log tab widgets: tick() ticks the box,
 * record() offers an entry to the log, and openSecondView() gives a second LogPane attached as the
 * log window. Saves go through the test app, whose chooser takes the queued t.chooser.answers and
 * counts timesAsked, and whose reported messages collect in t.messages.shown. The close cases
 * answer the question with AnsweringPrompt and run a table of answers and file outcomes.
 */
#include "LogFixture.h"

#include "quendal/app/ClosePrompt.h"
#include "quendal/app/LogFileFormat.h"
#include "quendal/testing/NamedCases.h"

#include <QApplication>
#include <QClipboard>

#include <string>
#include <vector>

namespace quendal::app {
namespace {

using quendal::testing::PrintTo;

using testing::readTextFile;
using testing::TestApp;

class EventLog : public LogFixture {};

TEST_F(EventLog, StartsUntickedEmptyCleanWithBothButtonsDisabled)
{
    EXPECT_EQ(logUserActions->text(), QStringLiteral("Log User Actions"));
    EXPECT_FALSE(logUserActions->isChecked());
    EXPECT_EQ(saveButton->text(), QStringLiteral("Save..."));
    EXPECT_EQ(clearButton->text(), QStringLiteral("Clear"));
    EXPECT_FALSE(saveButton->isEnabled());
    EXPECT_FALSE(clearButton->isEnabled());
    EXPECT_FALSE(log.pLogIsDirty());
    EXPECT_FALSE(log.holdsText());
}

// The box is still unticked, so the entry is dropped and neither the text nor the dirty flag
// changes.
TEST_F(EventLog, KeepsNothingWhileLogUserActionsIsUnticked)
{
    record("Dimmer 1 set to 4");
    EXPECT_EQ(area->logText(), QString());
    EXPECT_FALSE(log.pLogIsDirty());
    EXPECT_FALSE(saveButton->isEnabled());
}

TEST_F(EventLog, OnceTickedRecordsEachEntryOnItsOwnLineAndNeverAnEmptyOne)
{
    tick();
    ASSERT_TRUE(logUserActions->isChecked());
    record("Dimmer 1 set to 4");
    // The empty entry between the two leaves no blank line.
    record("");
    record("Red clutch up");
    EXPECT_EQ(area->logText(), QStringLiteral("Dimmer 1 set to 4\nRed clutch up\n"));
    EXPECT_TRUE(log.pLogIsDirty());
    EXPECT_TRUE(saveButton->isEnabled());
    EXPECT_TRUE(clearButton->isEnabled());
}

TEST_F(EventLog, EntriesReachTheLogWindowWhileItIsOpenAndNotAfter)
{
    tick();
    LogPane& window = openSecondView();
    record("first");
    EXPECT_EQ(window.area().logText(), QStringLiteral("first\n"));
    EXPECT_TRUE(window.saveButton().isEnabled());
    // Detaching stops the window's copy; later entries reach only the Log tab.
    log.attachLogWindow(nullptr);
    record("second");
    EXPECT_EQ(window.area().logText(), QStringLiteral("first\n"));
    EXPECT_EQ(area->logText(), QStringLiteral("first\nsecond\n"));
}

TEST_F(EventLog, ClearButtonEmptiesBothViewsDisablesTheirButtonsAndForgetsTheUnsavedState)
{
    tick();
    LogPane& window = openSecondView();
    record("entry");
    // A real click, so it goes through the connection the controller's constructor made.
    QTest::mouseClick(clearButton, Qt::LeftButton);
    EXPECT_FALSE(log.holdsText());
    EXPECT_FALSE(log.pLogIsDirty());
    EXPECT_FALSE(saveButton->isEnabled());
    EXPECT_FALSE(clearButton->isEnabled());
    EXPECT_FALSE(window.area().holdsText());
    EXPECT_FALSE(window.saveButton().isEnabled());
    EXPECT_FALSE(window.clearButton().isEnabled());
}

TEST_F(EventLog, EditClearEmptiesTheTextButLeavesButtonsAndTheUnsavedState)
{
    tick();
    LogPane& window = openSecondView();
    record("entry");
    log.EditClear();
    EXPECT_FALSE(log.holdsText());
    EXPECT_FALSE(window.area().holdsText());
    EXPECT_TRUE(log.pLogIsDirty());
    EXPECT_TRUE(saveButton->isEnabled());
    EXPECT_TRUE(clearButton->isEnabled());
    EXPECT_TRUE(window.saveButton().isEnabled());

    // Saving now writes the header alone.
    t.chooser.answers = {t.path(QStringLiteral("cleared.txt"))};
    // The area's text is what gets written, so after the Edit clear only the header reaches the
    // file.
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(readTextFile(t.path(QStringLiteral("cleared.txt"))),
              logFileHeader(TestApp::fixedTime(), QLocale::system()));
}

TEST_F(EventLog, EditCopyCopiesTheSelection)
{
    tick();
    record("Dimmer 12 set to 7");
    QTextCursor selection(area->document());
    selection.setPosition(0);
    // Selects the first nine characters, "Dimmer 12"; Copy must take that selection, not the whole
    // log.
    selection.setPosition(9, QTextCursor::KeepAnchor);
    area->setTextCursor(selection);
    log.EditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Dimmer 12"));
}

TEST_F(EventLog, SaveButtonWritesTheLogAndThenDisablesBothSaveButtons)
{
    tick();
    LogPane& window = openSecondView();
    record("entry");
    t.chooser.answers = {t.path(QStringLiteral("log.txt"))};
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(readTextFile(t.path(QStringLiteral("log.txt"))),
              logFileHeader(TestApp::fixedTime(), QLocale::system()) + QStringLiteral("entry\n"));
    // Both Save buttons go off together, while Clear stays on because the text is still there.
    EXPECT_FALSE(saveButton->isEnabled());
    EXPECT_FALSE(window.saveButton().isEnabled());
    EXPECT_TRUE(clearButton->isEnabled());
    // Saving leaves the log unsaved as far as closing is concerned.
    EXPECT_TRUE(log.pLogIsDirty());
}

TEST_F(EventLog, SaveButtonIsDisabledEvenWhenTheDialogWasCancelledUntilTheNextEntry)
{
    tick();
    record("entry");
    // No answer is queued, so the chooser counts as cancelled; the button still goes off, and the
    // next entry turns it back on.
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(t.chooser.timesAsked, 1);
    EXPECT_FALSE(saveButton->isEnabled());
    record("next");
    EXPECT_TRUE(saveButton->isEnabled());
}

TEST_F(EventLog, SaveButtonStaysEnabledAfterAFailedWriteSoTheUserCanTryAgain)
{
    tick();
    record("entry");
    // The folder does not exist, so the write fails: one message is reported, the button stays on
    // and no file is remembered.
    t.chooser.answers = {t.path(QStringLiteral("missing folder/log.txt"))};
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(t.messages.shown.size(), 1);
    EXPECT_TRUE(saveButton->isEnabled());
    EXPECT_FALSE(t.app.logFile().has_value());
}

TEST_F(EventLog, SaveLogReusesTheChosenFileWhileSaveLogAsAlwaysAsks)
{
    tick();
    record("entry");
    t.chooser.answers = {t.path(QStringLiteral("a.txt")), t.path(QStringLiteral("b.txt"))};
    // The first save asks and remembers a.txt; the second reuses it without asking, so timesAsked
    // stays 1.
    EXPECT_EQ(log.FileSaveLog(), LogSaveResult::saved);
    EXPECT_EQ(log.FileSaveLog(), LogSaveResult::saved);
    EXPECT_EQ(t.chooser.timesAsked, 1);
    // Save As forgets a.txt and asks again, taking b.txt, the last queued answer.
    EXPECT_EQ(log.FileSaveLogAs(), LogSaveResult::saved);
    EXPECT_EQ(t.chooser.timesAsked, 2);
    EXPECT_EQ(t.app.logFile(), t.path(QStringLiteral("b.txt")));
    // A cancelled "Save Log As..." leaves no file chosen.
    EXPECT_EQ(log.FileSaveLogAs(), LogSaveResult::cancelled);
    EXPECT_FALSE(t.app.logFile().has_value());
}

// The main window's close request, answered without a screen.
class AnsweringPrompt final : public ClosePrompt {
public:
    explicit AnsweringPrompt(CloseAnswer answer) : pAnswer(answer) {}
    CloseAnswer askToSaveLog() override
    {
        // Counting each question lets a test tell whether the prompt was shown at all.
        ++asked;
        return pAnswer;
    }
    int asked = 0;

private:
    CloseAnswer pAnswer;
};

TEST_F(EventLog, ClosingWithNothingRecordedAsksNothing)
{
    AnsweringPrompt prompt(CloseAnswer::cancel);
    // The prompt would answer cancel and keep the program open, so true here shows it was never
    // asked while nothing was recorded.
    EXPECT_TRUE(log.allowClose(prompt));
    EXPECT_EQ(prompt.asked, 0);
}

struct CloseCase {
    std::string name;
    CloseAnswer answer;
    std::optional<QString> chosenFile; // relative to the test folder; none cancels the dialog
    bool closes;
    // fileWritten and reported are the expected outcomes: whether the chosen file has content, and
    // whether exactly one message was shown.
    bool fileWritten;
    bool reported;
};

class ClosingWithUnsavedEntries : public LogFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithUnsavedEntries, ActsOnTheAnswer)
{
    const CloseCase& c = GetParam();
    tick();
    record("entry");
    // Without a chosen file the queue stays empty, so a Save answer meets a cancelled dialog.
    if (c.chosenFile) {
        t.chooser.answers = {t.path(*c.chosenFile)};
    }
    AnsweringPrompt prompt(c.answer);
    EXPECT_EQ(log.allowClose(prompt), c.closes);
    EXPECT_EQ(prompt.asked, 1);
    // With no file chosen the path "none" is read, and every such case expects it to be empty.
    EXPECT_EQ(!readTextFile(t.path(c.chosenFile.value_or(QStringLiteral("none")))).isEmpty(), c.fileWritten);
    EXPECT_EQ(t.messages.shown.size(), c.reported ? 1 : 0);
    // Whatever the answer, the log is intact.
    EXPECT_EQ(area->logText(), QStringLiteral("entry\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClosingWithUnsavedEntries,
    ::testing::Values(CloseCase{"CancelKeepsTheProgramRunning", CloseAnswer::cancel, std::nullopt, false, false, false},
                      CloseCase{"DontSaveCloses", CloseAnswer::dontSave, std::nullopt, true, false, false},
                      CloseCase{"SaveWritesTheLogAndCloses", CloseAnswer::save, QStringLiteral("saved.txt"), true,
                                true, false},
                      CloseCase{"SaveWithTheDialogCancelledStillClosesWithoutAFile", CloseAnswer::save, std::nullopt,
                                true, false, false},
                      CloseCase{"SaveThatCannotWriteKeepsTheProgramRunning", CloseAnswer::save,
                                QStringLiteral("missing folder/saved.txt"), false, false, true}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::app
