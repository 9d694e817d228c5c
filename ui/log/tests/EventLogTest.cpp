#include "LogFixture.h"

#include "quendal/app/ClosePrompt.h"
#include "quendal/app/LogFileFormat.h"
#include "quendal/testing/NamedCases.h"

#include <QApplication>
#include <QClipboard>

#include <string>
#include <vector>

namespace quendal::ui {

using app::CloseAnswer;
using app::ClosePrompt;
using app::logFileHeader;
using app::LogSaveResult;
namespace {

using quendal::testing::PrintTo;

using app::testing::readTextFile;
using app::testing::TestApp;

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
    EXPECT_EQ(window.textArea().logText(), QStringLiteral("first\n"));
    EXPECT_TRUE(window.saveButton().isEnabled());
    log.attachLogWindow(nullptr);
    record("second");
    EXPECT_EQ(window.textArea().logText(), QStringLiteral("first\n"));
    EXPECT_EQ(area->logText(), QStringLiteral("first\nsecond\n"));
}

TEST_F(EventLog, ClearButtonEmptiesBothViewsDisablesTheirButtonsAndForgetsTheUnsavedState)
{
    tick();
    LogPane& window = openSecondView();
    record("entry");
    QTest::mouseClick(clearButton, Qt::LeftButton);
    EXPECT_FALSE(log.holdsText());
    EXPECT_FALSE(log.pLogIsDirty());
    EXPECT_FALSE(saveButton->isEnabled());
    EXPECT_FALSE(clearButton->isEnabled());
    EXPECT_FALSE(window.textArea().holdsText());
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
    EXPECT_FALSE(window.textArea().holdsText());
    EXPECT_TRUE(log.pLogIsDirty());
    EXPECT_TRUE(saveButton->isEnabled());
    EXPECT_TRUE(clearButton->isEnabled());
    EXPECT_TRUE(window.saveButton().isEnabled());

    // Saving now writes the header alone.
    t.chooser.answers = {t.path(QStringLiteral("cleared.txt"))};
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(readTextFile(t.path(QStringLiteral("cleared.txt"))),
              logFileHeader(TestApp::fixedTime(), QLocale::system()));
}

TEST_F(EventLog, EditCopyCopiesTheSelection)
{
    tick();
    record("Dimmer 12 set to 7");
    area->setSelection(LogPosition{0, 0}, LogPosition{0, 9});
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
    EXPECT_EQ(log.FileSaveLog(), LogSaveResult::saved);
    EXPECT_EQ(log.FileSaveLog(), LogSaveResult::saved);
    EXPECT_EQ(t.chooser.timesAsked, 1);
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
    EXPECT_TRUE(log.allowClose(prompt));
    EXPECT_EQ(prompt.asked, 0);
}

struct CloseCase {
    std::string name;
    CloseAnswer answer;
    std::optional<QString> chosenFile; // relative to the test folder; none cancels the dialog
    bool closes;
    bool fileWritten;
    bool reported;
};

class ClosingWithUnsavedEntries : public LogFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithUnsavedEntries, ActsOnTheAnswer)
{
    const CloseCase& c = GetParam();
    tick();
    record("entry");
    if (c.chosenFile) {
        t.chooser.answers = {t.path(*c.chosenFile)};
    }
    AnsweringPrompt prompt(c.answer);
    EXPECT_EQ(log.allowClose(prompt), c.closes);
    EXPECT_EQ(prompt.asked, 1);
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

TEST_F(EventLog, NoLineIsLostThroughCopySaveAndClear)
{
    tick();
    LogPane& window = openSecondView();
    // Empty lines, carriage returns, text beyond ASCII, and far more lines than a view holds.
    const QStringList kinds = {QStringLiteral("Dimmer %1 set to 4"), QStringLiteral("a\n\nb %1"),
                               QStringLiteral("cr\r%1"), QString::fromUtf8("Grün → 50 %% — 😀 %1")};
    QString expected;
    for (int i = 0; i < 3000; ++i) {
        const QString entry = kinds[i % kinds.size()].arg(i);
        log.appendTextToLog(entry);
        expected += entry + QLatin1Char('\n');
    }
    EXPECT_EQ(log.logText(), expected);
    EXPECT_EQ(window.textArea().logText(), expected);

    // Everything selected and copied: the same, without the last line end.
    const std::size_t lines = area->shownLineCount();
    ASSERT_EQ(lines, std::size_t(expected.count(QLatin1Char('\n'))));
    const QString lastLine = expected.chopped(1).section(QLatin1Char('\n'), -1);
    area->setSelection(LogPosition{0, 0}, LogPosition{lines - 1, int(lastLine.size())});
    log.EditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), expected.chopped(1));

    t.chooser.answers = {t.path(QStringLiteral("all.txt"))};
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(readTextFile(t.path(QStringLiteral("all.txt"))),
              logFileHeader(TestApp::fixedTime(), QLocale::system()) + expected);

    // After a clear, the next lines alone, in both views.
    QTest::mouseClick(clearButton, Qt::LeftButton);
    record("after");
    record("the clear");
    EXPECT_EQ(log.logText(), QStringLiteral("after\nthe clear\n"));
    EXPECT_EQ(window.textArea().logText(), log.logText());
}

} // namespace
} // namespace quendal::ui
