#include "quendal/ui/WindowPlacement.h"
#include "quendal/app/testing/ShellFakes.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace quendal::ui {
namespace {

TEST(WindowPlacement, InsetsTwentyPixelsFromTheTopLeftOrTopRightOfTheArea)
{
    const QRect available(100, 30, 1200, 800);
    EXPECT_EQ(insetPosition(available, DefaultCorner::topLeft, 1000), QPoint(120, 50));
    EXPECT_EQ(insetPosition(available, DefaultCorner::topRight, 350), QPoint(100 + 1200 - 350 - 20, 50));
}

TEST(WindowPlacement, UsesAStoredPositionOnlyWhenBothKeysExist)
{
    app::testing::TestApp t;
    auto& preferences = t.app.preferences();
    preferences.integerValue("window.main.left", 40);
    EXPECT_FALSE(storedPosition(preferences, kMainWindowKeys).has_value());
    preferences.integerValue("window.main.top", 60);
    EXPECT_EQ(storedPosition(preferences, kMainWindowKeys), QPoint(40, 60));
}

TEST(WindowPlacement, UsesStoredBoundsOnlyWhenAllFourKeysExist)
{
    const std::string keys[] = {"window.about.left", "window.about.top", "window.about.width",
                                "window.about.height"};
    for (const std::string& missing : keys) {
        SCOPED_TRACE(missing);
        app::testing::TestApp t;
        for (const std::string& key : keys) {
            if (key != missing) {
                t.app.preferences().integerValue(key, 300);
            }
        }
        EXPECT_FALSE(storedBounds(t.app.preferences(), kAboutWindowKeys).has_value());
    }
    app::testing::TestApp t;
    for (const std::string& key : keys) {
        t.app.preferences().integerValue(key, 300);
    }
    EXPECT_EQ(storedBounds(t.app.preferences(), kAboutWindowKeys), QRect(300, 300, 300, 300));
}

TEST(WindowPlacement, APositionLeftOnAScreenThatIsGoneFallsBackToTheCorner)
{
    app::testing::TestApp t;
    t.app.preferences().integerValue("window.main.left", 30000);
    t.app.preferences().integerValue("window.main.top", 30000);
    QWidget window;
    window.resize(300, 200);
    EXPECT_FALSE(placeWindow(window, t.app.preferences(), kMainWindowKeys, DefaultCorner::topLeft));
    const QRect area = mainScreenArea();
    EXPECT_EQ(window.pos(), QPoint(area.left() + 20, area.top() + 20));
}

TEST(WindowPlacement, StoresTheFramesPositionAndTheSize)
{
    app::testing::TestApp t;
    QWidget window;
    window.resize(320, 240);
    window.move(55, 66);
    storeBounds(window, t.app.preferences(), kManualWindowKeys);
    EXPECT_EQ(storedBounds(t.app.preferences(), kManualWindowKeys), QRect(55, 66, 320, 240));
}

} // namespace
} // namespace quendal::ui
