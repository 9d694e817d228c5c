#include "ApplicationFixture.h"

#include "quendal/app/LogTextArea.h"
#include "quendal/app/cQZpreferencesManager.h"

#include <QWindow>

#include <functional>

namespace quendal::application {
namespace {

using ClosePath = ApplicationFixture;

TEST_F(ClosePath, QuitWithNothingLoggedAsksNothingAndStoresThePosition)
{
    window().quitApplication();
    EXPECT_FALSE(closeDialogShown);
    EXPECT_TRUE(window().hasClosed());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(app().preferences().integerValue("window.main.left"), window().pos().x());
    EXPECT_EQ(app().preferences().integerValue("window.main.top"), window().pos().y());
    // Called again, as a late signal would, it does nothing more.
    window().quitApplication();
    EXPECT_EQ(quits, 1);
}

struct CloseAnswerCase {
    const char* name;
    QPushButton& (ui::CloseDialog::*button)() const;
    std::deque<std::optional<QString>> fileDialogAnswers;
    bool closes;
    int fileDialogsShown;
    bool fileWritten;
};

TEST_F(ClosePath, TheSavePromptsThreeAnswers)
{
    const QString logFile = folder.filePath(QStringLiteral("desk.log"));
    const CloseAnswerCase cases[] = {
        {"Cancel keeps the program running with its log", &ui::CloseDialog::CancelButton, {}, false, 0, false},
        {"Don't Save closes without a file", &ui::CloseDialog::DontSaveButton, {}, true, 0, false},
        {"Save then a cancelled file dialog still closes", &ui::CloseDialog::SaveButton, {std::nullopt}, true, 1,
         false},
        {"Save writes the log and closes", &ui::CloseDialog::SaveButton, {logFile}, true, 1, true},
    };
    for (const CloseAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        QFile::remove(logFile);
        quits = 0;
        closeDialogShown = false;
        chooser.timesAsked = 0;
        chooser.answers = c.fileDialogAnswers;
        recordAnEntry();
        const QString logged = run->log().logText();

        answerCloseDialogWith(c.button);
        run->menus().action(app::MenuItem::FileQuit).trigger();

        EXPECT_TRUE(closeDialogShown);
        EXPECT_EQ(window().hasClosed(), c.closes);
        EXPECT_EQ(window().isVisible(), !c.closes);
        EXPECT_EQ(quits, c.closes ? 1 : 0);
        EXPECT_EQ(chooser.timesAsked, c.fileDialogsShown);
        EXPECT_EQ(QFile::exists(logFile), c.fileWritten);
        EXPECT_EQ(run->log().logText(), logged);
        EXPECT_EQ(app().preferences().hasKey("window.main.left"), c.closes);
    }
}

TEST_F(ClosePath, TheWindowManagersCloseTakesTheQuitPath)
{
    recordAnEntry();
    answerCloseDialogWith(&ui::CloseDialog::CancelButton);
    // What a window manager's close sends: the platform's close event on the window.
    window().windowHandle()->close();
    EXPECT_TRUE(closeDialogShown);
    EXPECT_FALSE(window().hasClosed());
    EXPECT_TRUE(window().isVisible());

    closeDialogShown = false;
    answerCloseDialogWith(&ui::CloseDialog::DontSaveButton);
    window().windowHandle()->close();
    EXPECT_TRUE(closeDialogShown);
    EXPECT_TRUE(window().hasClosed());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(app().preferences().hasKey("window.main.top"));
}

TEST_F(ClosePath, CtrlQQuitsAndClosesTheSeparateWindowsStoringTheirPlaces)
{
    activate();
    click(window().logTab().BevelButtonOpenLogInNewWindow());
    ASSERT_TRUE(app().windowIsOpenLog());
    activate();
    type('q', Qt::ControlModifier);
    EXPECT_TRUE(window().hasClosed());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(app().windowIsOpenLog());
    EXPECT_TRUE(app().preferences().hasKey("window.log.left"));
}

} // namespace
} // namespace quendal::application
