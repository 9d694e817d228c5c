#include "ShellFixture.h"

#include "quendal/ui/TextWindow.h"
#include "quendal/ui/WindowPlacement.h"

#include <QScrollBar>
#include <QWindow>

namespace quendal::ui {
namespace {

class TextWindows : public ShellFixture {
protected:
    TextWindow& openAbout()
    {
        TextWindow& window = windows.showAboutWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }
    void closeAndDelete(QWidget& window)
    {
        window.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int openWindowsTitled(const QString& title)
    {
        int found = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            found += window->isVisible() && window->windowTitle() == title ? 1 : 0;
        }
        return found;
    }
};

TEST_F(TextWindows, AboutFirstOpensAt600By400TwentyPixelsInsideTheTopRightWithItsText)
{
    TextWindow& window = openAbout();
    const QRect available = mainScreenArea();
    EXPECT_EQ(window.frameGeometry().right() + 1, available.left() + available.width() - 20);
    EXPECT_EQ(window.frameGeometry().top(), available.top() + 20);
    EXPECT_EQ(window.textArea().size(), QSize(600, 400));
    EXPECT_EQ(window.windowHandle()->title(), QStringLiteral("About Quendal"));
    EXPECT_EQ(window.textArea().toPlainText(), QStringLiteral("The About text."));
    EXPECT_TRUE(window.textArea().isReadOnly());
    EXPECT_TRUE(t.app.windowIsOpenAbout());
    EXPECT_FALSE(t.app.windowIsOpenManual());
}

TEST_F(TextWindows, PressingOpenTwiceGivesOneWindowBroughtForward)
{
    TextWindow& first = openAbout();
    waitUntilActive(mainWindow);
    TextWindow& second = openAbout();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&second));
    EXPECT_EQ(openWindowsTitled(QStringLiteral("About Quendal")), 1);
}

TEST_F(TextWindows, AboutFromTheMenuBringsTheOpenWindowForwardInsteadOfShowingTheTab)
{
    TextWindow& window = openAbout();
    waitUntilActive(mainWindow);
    menus.action(app::MenuItem::About).trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(commands.tabsShown.empty());
    closeAndDelete(window);
    menus.action(app::MenuItem::About).trigger();
    EXPECT_EQ(commands.tabsShown, std::vector<int>{app::kAboutTab});
}

TEST_F(TextWindows, AMovedAndResizedWindowReopensWithTheSameBounds)
{
    TextWindow& first = openAbout();
    first.resize(450, 300);
    first.move(40, 50);
    const QRect bounds(first.pos(), first.size());
    closeAndDelete(first);
    EXPECT_FALSE(t.app.windowIsOpenAbout());
    EXPECT_EQ(storedBounds(preferences(), kAboutWindowKeys), bounds);

    TextWindow& second = openAbout();
    EXPECT_EQ(QRect(second.pos(), second.size()), bounds);
}

TEST_F(TextWindows, ThreeKeysOfFourAreIgnored)
{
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
    EXPECT_TRUE(preferences().hasKey("window.manual.height"));
}

TEST_F(TextWindows, InFrontTheyZoomAndKeysPlayTheDeskWhileUpAndDownScroll)
{
    TextWindow& manual = windows.showManualWindow();
    waitUntilActive(manual);
    EXPECT_TRUE(enabled(app::MenuItem::WindowsZoom));
    EXPECT_TRUE(enabled(app::MenuItem::WindowsClose));

    QTextEdit& text = manual.textArea();
    text.setFocus();
    QScrollBar* bar = text.verticalScrollBar();
    QTest::keyClick(&text, Qt::Key_Down);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(&text, 'q');
    EXPECT_EQ(deskKeys, std::vector<std::string>{"q"});

    menus.action(app::MenuItem::WindowsZoom).trigger();
    EXPECT_TRUE(manual.isMaximized());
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
