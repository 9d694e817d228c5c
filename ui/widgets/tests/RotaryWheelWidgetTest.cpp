#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include "WidgetTestSupport.h"
#include "quendal/testing/FakeClock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace quendal::ui {
namespace {

using testing::pixelAt;

// A shaft-sized wheel (62 x 62) in its widget, with its reports recorded.
struct WheelOnScreen {
    explicit WheelOnScreen(int side = 62) : wheel(side, side, clock), widget(wheel)
    {
        wheel.rotate = [this](double delta) { rotations.push_back(delta); };
        wheel.valueHasStoppedChanging = [this] { stoppedTurns.push_back(wheel.noofTurns()); };
        widget.show();
    }

    quendal::testing::FakeClock clock;
    controls::RotaryControlClass wheel;
    RotaryWheelWidget widget;
    std::vector<double> rotations;
    std::vector<double> stoppedTurns;
};

TEST(RotaryWheelWidget, MovementBelowTheThresholdIsHeldBackNotLost)
{
    WheelOnScreen s;
    QTest::mousePress(&s.widget, Qt::LeftButton, {}, QPoint(61, 31));
    QTest::mouseMove(&s.widget, QPoint(61, 30)); // about 1.9 degrees
    EXPECT_TRUE(s.rotations.empty());
    QTest::mouseMove(&s.widget, QPoint(61, 28)); // about 5.7 degrees in all
    ASSERT_EQ(s.rotations.size(), 1u);
    EXPECT_GT(s.rotations[0], s.wheel.smallestMove());
    QTest::mouseRelease(&s.widget, Qt::LeftButton, {}, QPoint(61, 28));
}

TEST(RotaryWheelWidget, PaintsTheKnobWhereThePositionPutsIt)
{
    WheelOnScreen s;
    s.wheel.setKnobColor({255, 100, 100});
    const QColor shadow(0x40, 0x40, 0x40);
    // At 0 degrees the knob is 21 pixels right of the centre (31, 31).
    EXPECT_EQ(pixelAt(&s.widget, {52, 31}), QColor(255, 100, 100));
    EXPECT_EQ(pixelAt(&s.widget, {40, 30}), shadow) << "the spoke";
    EXPECT_EQ(pixelAt(&s.widget, {31, 31}), shadow) << "the hub";

    s.wheel.moveBy(90);
    // At 90 degrees the knob is above the centre: knobY = trunc(21 sin(90 x 3.14 / 180)) = 20.
    EXPECT_EQ(pixelAt(&s.widget, {31, 11}), QColor(255, 100, 100));
    EXPECT_NE(pixelAt(&s.widget, {52, 31}), QColor(255, 100, 100)) << "the old knob is gone";
}

TEST(RotaryWheelWidget, OutlineFollowsTheControlsEdge)
{
    WheelOnScreen s(100);
    const QImage image = s.widget.grab().toImage();
    // The outline's darkest pixel on the left edge's middle row lies in its first column.
    EXPECT_LT(image.pixelColor(0, 50).lightness(), 200);
    EXPECT_GT(image.pixelColor(2, 50).lightness(), 200);
}

} // namespace
} // namespace quendal::ui
