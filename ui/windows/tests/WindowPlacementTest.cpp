/*
 * Tests the free placement functions that read window positions and bounds from preferences, clamp
 * far-off numbers, keep a window's title bar reachable on one or more screen areas, and fall back
 * to a corner inset when no stored place fits. Each test that touches preferences builds its own
 * TestApp so keys never carry over. positionOnAreas is checked against a fixed pair of screens
 * through a parameterised table, and placeWindow against the real main screen area, where its
 * return value tells whether a stored place was used.
 */
#include "quendal/ui/WindowPlacement.h"
#include "quendal/app/testing/ShellFakes.h"
#include "quendal/testing/NamedCases.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;

TEST(WindowPlacement, InsetsTwentyPixelsFromTheTopLeftOrTopRightOfTheArea)
{
    const QRect available(100, 30, 1200, 800);
    // Top-left is the area's origin plus 20 on each axis, (120, 50), and ignores the width;
    // top-right also subtracts the width, giving x = 1300 - 350 - 20 = 930.
    EXPECT_EQ(insetPosition(available, DefaultCorner::topLeft, 1000), QPoint(120, 50));
    EXPECT_EQ(insetPosition(available, DefaultCorner::topRight, 350), QPoint(100 + 1200 - 350 - 20, 50));
}

TEST(WindowPlacement, UsesAStoredPositionOnlyWhenBothKeysExist)
{
    app::testing::TestApp t;
    auto& preferences = t.app.preferences();
    preferences.integerValue("window.main.left", 40);
    // Left alone is not enough; the position appears only after top is also stored.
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
        // A fresh TestApp per missing key, so the keys written in one pass are absent in the next.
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
    // (30000, 30000) lies off every screen, so placeWindow reports false and falls back to the
    // top-left inset.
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
    // The stored rectangle combines the position set by move, which for a top-level widget is its
    // frame's position, with the size from resize.
    storeBounds(window, t.app.preferences(), kManualWindowKeys);
    EXPECT_EQ(storedBounds(t.app.preferences(), kManualWindowKeys), QRect(55, 66, 320, 240));
}

// Two screens side by side, the main one first; the other is taller.
const QList<QRect> kTwoScreens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};

struct OnAreasCase {
    const char* name;
    QRect outer;
    std::optional<QPoint> placed;
};

class PositionOnAreasTest : public ::testing::TestWithParam<OnAreasCase> {};

TEST_P(PositionOnAreasTest, AWindowOpensWithItsTitleBarOnTheScreenItMostlyStandsOn)
{
    EXPECT_EQ(positionOnAreas(GetParam().outer, kTwoScreens), GetParam().placed);
}

// The screens span x 0 to 3199; the first is 800 high, the second 1080. A window that would leave
// too little on screen is pulled back so a 100-pixel strip shows: 3150 becomes 3100, leaving 3100
// to 3199 visible, and -950 becomes -900, ending at 100. Vertically only the top is moved: -40
// becomes 0, and 760 over the first screen becomes 700, leaving 100 rows. The last three cases lie
// beyond every area and yield no position.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PositionOnAreasTest,
    ::testing::Values(OnAreasCase{"InsideStaysPut", QRect(100, 50, 1000, 700), QPoint(100, 50)},
                      OnAreasCase{"OnTheSecondScreenStaysPut", QRect(1500, 300, 1000, 700), QPoint(1500, 300)},
                      OnAreasCase{"OverTheRightEdgeStaysWhileItsTitleBarIsReachable", QRect(600, 50, 1000, 700),
                                  QPoint(600, 50)},
                      OnAreasCase{"AcrossTwoScreensStaysPut", QRect(1100, 50, 1000, 700), QPoint(1100, 50)},
                      OnAreasCase{"AllButAStripOffTheFarRightComesBackToAHundredPixels", QRect(3150, 50, 1000, 700),
                                  QPoint(3100, 50)},
                      OnAreasCase{"AllButAStripOffTheLeftComesBackToAHundredPixels", QRect(-950, 50, 1000, 700),
                                  QPoint(-900, 50)},
                      OnAreasCase{"TitleBarAboveTheScreenComesDown", QRect(17, -40, 1000, 700), QPoint(17, 0)},
                      OnAreasCase{"AllButAStripBelowTheBottomComesUpToAHundredPixels", QRect(100, 760, 1000, 700),
                                  QPoint(100, 700)},
                      OnAreasCase{"LargerThanTheScreenKeepsItsTitleBarOnIt", QRect(-100, -100, 1500, 900),
                                  QPoint(-100, 0)},
                      OnAreasCase{"OffEveryScreen", QRect(30000, 30000, 1000, 700), std::nullopt},
                      OnAreasCase{"AtTheFarthestCoordinate",
                                  QRect(kFarthestCoordinate, kFarthestCoordinate, kFarthestCoordinate, 700),
                                  std::nullopt},
                      OnAreasCase{"AtTheFarthestNegativeCoordinate",
                                  QRect(-kFarthestCoordinate, -kFarthestCoordinate, 1000, 700), std::nullopt}),
    quendal::testing::caseName);

// Numbers a hand edit or another program can leave in the file: beyond the int range, and
// -2147483649, which a cut to int turns into 2147483647.
const char* const kFarOffNumbers[] = {"2147483647", "-2147483649", "-2147483648", "9223372036854775807",
                                      "-9223372036854775808", "1e300"};

TEST(WindowPlacement, StoredPositionsBeyondTheIntRangeOpenInTheCornerOfTheScreen)
{
    // Each far-off left is tried with an ordinary top and with the same far-off top.
    for (const char* left : kFarOffNumbers) {
        for (const char* top : {"40", left}) {
            SCOPED_TRACE(std::string(left) + "," + top);
            app::testing::TestApp t;
            t.app.preferences().stringValue("window.log.left", left);
            t.app.preferences().stringValue("window.log.top", top);
            const std::optional<QPoint> stored = storedPosition(t.app.preferences(), kLogWindowKeys);
            ASSERT_TRUE(stored.has_value());
            // Every number is clamped to kFarthestCoordinate in magnitude; only the magnitude is
            // checked, so either sign passes.
            EXPECT_EQ(std::abs(stored->x()), kFarthestCoordinate);
            QWidget window;
            window.resize(300, 200);
            // The clamped place lies off every screen, so placeWindow falls back to the top-right
            // inset for a 300-wide window and returns false.
            EXPECT_FALSE(placeWindow(window, t.app.preferences(), kLogWindowKeys, DefaultCorner::topRight));
            EXPECT_EQ(window.pos(), insetPosition(mainScreenArea(), DefaultCorner::topRight, 300));
        }
    }
}

TEST(WindowPlacement, StoredBoundsTooLargeOrNegativeAreHeldWithinTheWindowsLimitsAndTheScreen)
{
    const QRect area = mainScreenArea();
    for (const char* length : {"2147483647", "-2147483649", "9223372036854775807", "-5", "0"}) {
        SCOPED_TRACE(length);
        app::testing::TestApp t;
        auto& preferences = t.app.preferences();
        preferences.integerValue("window.manual.left", area.left() + 10);
        preferences.integerValue("window.manual.top", area.top() + 10);
        preferences.stringValue("window.manual.width", length);
        preferences.stringValue("window.manual.height", length);
        // Lengths that are too large, negative or zero still yield bounds, with a width from 0 up
        // to kFarthestCoordinate.
        const std::optional<QRect> stored = storedBounds(preferences, kManualWindowKeys);
        ASSERT_TRUE(stored.has_value());
        EXPECT_GE(stored->width(), 0);
        EXPECT_LE(stored->width(), kFarthestCoordinate);

        QWidget window;
        window.setMinimumSize(200, 150);
        window.resize(400, 300);
        // Called without a corner argument, relying on the function's default.
        placeWindow(window, preferences, kManualWindowKeys);
        EXPECT_GE(window.width(), 200);
        EXPECT_GE(window.height(), 150);
        // std::max lets the minimum size win when the screen is smaller than 200 by 150.
        EXPECT_LE(window.width(), std::max(area.width(), 200));
        EXPECT_LE(window.height(), std::max(area.height(), 150));
        // The window's top-left corner stays inside the area whatever the stored length.
        EXPECT_TRUE(area.contains(window.pos())) << window.x() << "," << window.y();
    }
}

TEST(WindowPlacement, AStoredPlaceWithItsTitleBarOffTheScreenIsMovedOntoIt)
{
    const QRect area = mainScreenArea();
    app::testing::TestApp t;
    t.app.preferences().integerValue("window.main.left", area.right() - 100);
    t.app.preferences().integerValue("window.main.top", area.top() - 20);
    QWidget window;
    window.resize(300, 200);
    // The title bar starts 20 pixels above the area, so only y is moved to area.top(); 101 columns
    // still show, so x stays, and the stored place still counts as used.
    EXPECT_TRUE(placeWindow(window, t.app.preferences(), kMainWindowKeys, DefaultCorner::topLeft));
    EXPECT_EQ(window.pos(), QPoint(area.right() - 100, area.top()));
    t.app.preferences().integerValue("window.main.left", area.right() - 50);
    EXPECT_TRUE(placeWindow(window, t.app.preferences(), kMainWindowKeys, DefaultCorner::topLeft));
    // With only 51 columns on screen the window is pulled left so kReachablePart columns remain;
    // right() is the last pixel inside the area, hence the +1.
    EXPECT_EQ(window.pos(), QPoint(area.right() + 1 - kReachablePart, area.top()));
}

} // namespace
} // namespace quendal::ui
