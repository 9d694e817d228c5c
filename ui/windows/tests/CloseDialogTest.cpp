#include "ShellFixture.h"

#include "quendal/ui/CloseDialog.h"
#include "quendal/testing/NamedCases.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;

// Runs `act` once the dialog is showing modally, from inside its own event loop.
void whenShown(CloseDialog& dialog, std::function<void()> act)
{
    QTimer::singleShot(0, &dialog, [&dialog, act = std::move(act)] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        act();
    });
}

TEST(CloseDialogLayout, AsksTheQuestionWithThreeButtonsAndNoCloseBox)
{
    CloseDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(354, 90));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.StaticText1().text(), QStringLiteral("Save contents of log window before closing?"));
    EXPECT_EQ(dialog.CancelButton().text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.DontSaveButton().text(), QStringLiteral("Don't Save"));
    EXPECT_EQ(dialog.SaveButton().text(), QStringLiteral("Save"));
    EXPECT_TRUE(dialog.SaveButton().isDefault());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
}

struct AnswerCase {
    std::string name;
    std::function<void(CloseDialog&)> user;
    app::CloseAnswer answer;
};

class CloseDialogAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(CloseDialogAnswers, GiveTheirNumberAndEndTheModalDisplay)
{
    CloseDialog dialog;
    whenShown(dialog, [&dialog] { GetParam().user(dialog); });
    EXPECT_EQ(dialog.askToSaveLog(), GetParam().answer);
    EXPECT_EQ(dialog.answer(), GetParam().answer);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CloseDialogAnswers,
    ::testing::Values(
        AnswerCase{"EnterIsSave", [](CloseDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, app::CloseAnswer::save},
        AnswerCase{"EscapeIsCancel", [](CloseDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
                   app::CloseAnswer::cancel},
        AnswerCase{"DontSaveIsOne", [](CloseDialog& d) { QTest::mouseClick(&d.DontSaveButton(), Qt::LeftButton); },
                   app::CloseAnswer::dontSave},
        AnswerCase{"SaveIsTwo", [](CloseDialog& d) { QTest::mouseClick(&d.SaveButton(), Qt::LeftButton); },
                   app::CloseAnswer::save},
        AnswerCase{"CancelIsZero", [](CloseDialog& d) { QTest::mouseClick(&d.CancelButton(), Qt::LeftButton); },
                   app::CloseAnswer::cancel},
        AnswerCase{"EnterWithTheFocusOnCancelIsStillSave",
                   [](CloseDialog& d) {
                       d.CancelButton().setFocus();
                       QTest::keyClick(&d.CancelButton(), Qt::Key_Enter);
                   },
                   app::CloseAnswer::save}),
    quendal::testing::caseName);

TEST(CloseDialogReuse, TheSameDialogAnswersAgainWithTheLatestChoice)
{
    CloseDialog dialog;
    whenShown(dialog, [&dialog] { QTest::mouseClick(&dialog.SaveButton(), Qt::LeftButton); });
    EXPECT_EQ(dialog.askToSaveLog(), app::CloseAnswer::save);
    whenShown(dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.askToSaveLog(), app::CloseAnswer::cancel);
}

// The main window's close request with the real dialog, answered by clicks.
class ClosePromptTest : public ShellFixture {
protected:
    bool closeWith(std::function<void()> user)
    {
        whenShown(dialog, std::move(user));
        return log.allowClose(dialog);
    }
    CloseDialog dialog;
};

TEST_F(ClosePromptTest, CancelKeepsTheProgramRunningWithTheLogIntact)
{
    record(QStringLiteral("entry"));
    EXPECT_FALSE(closeWith([this] { QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton); }));
    EXPECT_EQ(log.logText(), QStringLiteral("entry\n"));
    EXPECT_TRUE(log.pLogIsDirty());
}

TEST_F(ClosePromptTest, DontSaveClosesWithoutAFile)
{
    record(QStringLiteral("entry"));
    EXPECT_TRUE(closeWith([this] { QTest::mouseClick(&dialog.DontSaveButton(), Qt::LeftButton); }));
    EXPECT_EQ(t.chooser.timesAsked, 0);
}

TEST_F(ClosePromptTest, SaveWritesTheLogThenCloses)
{
    record(QStringLiteral("entry"));
    t.chooser.answers = {t.path(QStringLiteral("closing.txt"))};
    EXPECT_TRUE(closeWith([this] { QTest::mouseClick(&dialog.SaveButton(), Qt::LeftButton); }));
    EXPECT_TRUE(app::testing::readTextFile(t.path(QStringLiteral("closing.txt"))).endsWith(QStringLiteral("entry\n")));
}

TEST_F(ClosePromptTest, SaveFollowedByACancelledFileDialogStillClosesWithoutWriting)
{
    record(QStringLiteral("entry"));
    EXPECT_TRUE(closeWith([this] { QTest::mouseClick(&dialog.SaveButton(), Qt::LeftButton); }));
    EXPECT_EQ(t.chooser.timesAsked, 1);
    EXPECT_FALSE(t.app.logFile().has_value());
    EXPECT_TRUE(QDir(t.folder()).entryList({QStringLiteral("*.txt")}).isEmpty());
}

TEST_F(ClosePromptTest, AsksEvenAfterTheLogWasSaved)
{
    record(QStringLiteral("entry"));
    t.chooser.answers = {t.path(QStringLiteral("saved.txt"))};
    ASSERT_EQ(log.FileSaveLogAs(), app::LogSaveResult::saved);
    bool asked = false;
    EXPECT_TRUE(closeWith([this, &asked] {
        asked = true;
        QTest::mouseClick(&dialog.DontSaveButton(), Qt::LeftButton);
    }));
    EXPECT_TRUE(asked);
}

TEST_F(ClosePromptTest, NothingRecordedAsksNothing)
{
    EXPECT_TRUE(log.allowClose(dialog));
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace quendal::ui
