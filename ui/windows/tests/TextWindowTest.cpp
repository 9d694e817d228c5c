/*
 * Exercises the About, Manual and Log text windows through the fixture's windows object, checking
 * their read-only text, their open flags on t.app, and how they read and write placement keys in
 * preferences. The helpers open the About window and wait until it is exposed, or close a window
 * and flush deferred deletions so stored keys can be checked afterwards.
 */
#include "ShellFixture.h"

#include "quendal/ui/TextWindow.h"
#include "quendal/ui/WindowPlacement.h"

#include <QScrollBar>
#include <QWindow>

namespace quendal::ui {
namespace {

class TextWindows : public ShellFixture {
protected:
    // Uses EXPECT rather than ASSERT for the exposure wait, because gtest's ASSERT macros only
    // work in functions returning void and this one returns the window.
    TextWindow& openAbout()
    {
        TextWindow& window = windows.showAboutWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }
    void closeAndDelete(QWidget& window)
    {
        window.close();
        // Delivers pending DeferredDelete events now, so any deletion the close scheduled has
        // happened before the test reads preferences.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Where they open, their titles, menus, keys and closing: SeparateWindowsTest.cpp.
TEST_F(TextWindows, AboutShowsItsTextReadOnly)
{
    TextWindow& window = openAbout();
    EXPECT_EQ(window.textArea().toPlainText(), QStringLiteral("The About text."));
    EXPECT_TRUE(window.textArea().isReadOnly());
    EXPECT_TRUE(t.app.windowIsOpenAbout());
    EXPECT_FALSE(t.app.windowIsOpenManual());
}

TEST_F(TextWindows, ThreeKeysOfFourAreIgnored)
{
    // Only left, top and width are set; with height missing the stored place is ignored, so the
    // window opens 20 pixels in from the top-right of the main screen with its default 600 by 400
    // text area.
    preferences().integerValue("window.about.left", 40);
    preferences().integerValue("window.about.top", 50);
    preferences().integerValue("window.about.width", 450);
    TextWindow& window = openAbout();
    const QRect available = mainScreenArea();
    EXPECT_EQ(window.frameGeometry().top(), available.top() + 20);
    EXPECT_EQ(window.frameGeometry().right() + 1, available.left() + available.width() - 20);
    EXPECT_EQ(window.textArea().size(), QSize(600, 400));
}

TEST_F(TextWindows, TheManualWindowHasItsOwnTitleKeysAndFlag)
{
    preferences().integerValue("window.about.left", 40);
    preferences().integerValue("window.about.top", 50);
    preferences().integerValue("window.about.width", 450);
    preferences().integerValue("window.about.height", 300);
    TextWindow& manual = windows.showManualWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manual));
    EXPECT_EQ(manual.windowHandle()->title(), QStringLiteral("Manual"));
    EXPECT_TRUE(t.app.windowIsOpenManual());
    EXPECT_FALSE(t.app.windowIsOpenAbout());
    EXPECT_EQ(manual.textArea().size(), QSize(600, 400)) << "the about window's bounds are not the manual's";
    closeAndDelete(manual);
    // The manual's bounds are written under its own window.manual keys once it is closed and
    // deleted.
    EXPECT_TRUE(preferences().hasKey("window.manual.height"));
}

TEST_F(TextWindows, QuittingClosesTheOpenWindowsAndEachStoresItsPlace)
{
    openAbout();
    windows.showManualWindow();
    windows.showLogWindow();
    windows.closeAll();
    EXPECT_FALSE(t.app.windowIsOpenAbout());
    EXPECT_FALSE(t.app.windowIsOpenManual());
    EXPECT_FALSE(t.app.windowIsOpenLog());
    EXPECT_TRUE(storedBounds(preferences(), kAboutWindowKeys).has_value());
    EXPECT_TRUE(storedBounds(preferences(), kManualWindowKeys).has_value());
    EXPECT_TRUE(storedPosition(preferences(), kLogWindowKeys).has_value());
}

} // namespace
} // namespace quendal::ui
