#include "quendal/ui/widgets/DimmerLeverWidget.h"

#include "WidgetTestSupport.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/testing/NamedCases.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;
using testing::pixelAt;
using testing::sendWheel;

// A desk-sized lever (25 x 80) in its widget, with what it reports recorded.
struct LeverOnScreen {
    LeverOnScreen() : lever(25, 80, clock), widget(lever)
    {
        lever.valueChanged = [this] { changes.push_back(lever.value()); };
        lever.valueHasStoppedChanging = [this](std::int64_t o) { reports.push_back(o); };
        widget.show();
    }

    void startAt(std::int64_t v)
    {
        lever.setValue(v);
        changes.clear();
    }

    quendal::testing::FakeClock clock;
    controls::cDimmer lever;
    DimmerLeverWidget widget;
    std::vector<std::int64_t> changes;
    std::vector<std::int64_t> reports;
};

TEST(DimmerLeverWidget, DragOnePixelUpFrom100Reads103AndReportsTheReadingOnRelease)
{
    LeverOnScreen s;
    s.startAt(100);
    QTest::mousePress(&s.widget, Qt::LeftButton, {}, QPoint(12, 40));
    QTest::mouseMove(&s.widget, QPoint(12, 39));
    EXPECT_EQ(s.lever.value(), 103);
    QTest::mouseRelease(&s.widget, Qt::LeftButton, {}, QPoint(12, 39));
    EXPECT_EQ(s.changes, std::vector<std::int64_t>{103});
    EXPECT_EQ(s.reports, std::vector<std::int64_t>{4});
}

TEST(DimmerLeverWidget, RightButtonDoesNotDragTheLever)
{
    LeverOnScreen s;
    s.startAt(100);
    QTest::mousePress(&s.widget, Qt::RightButton, {}, QPoint(12, 40));
    QTest::mouseMove(&s.widget, QPoint(12, 20));
    QTest::mouseRelease(&s.widget, Qt::RightButton, {}, QPoint(12, 20));
    EXPECT_EQ(s.lever.value(), 100);
    EXPECT_TRUE(s.changes.empty());
}

struct WheelCase {
    std::string name;
    std::int64_t start;
    std::vector<int> angleDeltas;
    std::int64_t expected;
};

class DimmerLeverWheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(DimmerLeverWheel, NotchesBecomeLeverSteps)
{
    const WheelCase& c = GetParam();
    LeverOnScreen s;
    s.startAt(c.start);
    for (const int delta : c.angleDeltas) {
        sendWheel(&s.widget, QPoint(12, 40), delta);
    }
    EXPECT_EQ(s.lever.value(), c.expected);
}

// Qt's deltas are positive away from the user; the lever steps up toward the user.
INSTANTIATE_TEST_SUITE_P(Cases, DimmerLeverWheel,
                         ::testing::Values(WheelCase{"NotchTowardTheUserRaises", 100, {-120}, 103},
                                           WheelCase{"NotchAwayLowers", 100, {120}, 96},
                                           WheelCase{"HalfNotchesAddUpToOneStep", 100, {-60, -60}, 103},
                                           WheelCase{"HalfNotchAloneDoesNothing", 100, {-60}, 100},
                                           WheelCase{"ThreeNotchesInOneEvent", 100, {-360}, 111},
                                           WheelCase{"StopsAtTheTop", 254, {-120}, 255}),
                         quendal::testing::caseName);

TEST(DimmerLeverWidget, ReversedScrollingStillMovesTheLeverWithTheFinger)
{
    LeverOnScreen s;
    s.startAt(100);
    // Under reversed scrolling Qt reports a turn toward the user as a positive delta.
    sendWheel(&s.widget, QPoint(12, 40), 120, true);
    EXPECT_EQ(s.lever.value(), 103);
}

TEST(DimmerLeverWidget, WheelSeriesReportsItsReadingWhenTheStopTimerRunsOut)
{
    LeverOnScreen s;
    s.startAt(100);
    for (int i = 0; i < 10; ++i) {
        sendWheel(&s.widget, QPoint(12, 40), -120);
    }
    EXPECT_TRUE(s.reports.empty());
    s.clock.advanceMs(controls::cDimmer::kStopTimerPeriodMs);
    EXPECT_EQ(s.reports, std::vector<std::int64_t>{controls::cDimmer::valueOutOfTen(s.lever.value())});
}

TEST(DimmerLeverWidget, PaintsTrackScaleAndHandleWhereTheLevelPutsThem)
{
    LeverOnScreen s;
    s.lever.setShaftMasterColor({255, 100, 100});
    s.startAt(255); // handle centred at y = 6
    const QColor pen(0x7F, 0x7F, 0x7F);
    EXPECT_EQ(pixelAt(&s.widget, {0, 40}), pen) << "outline";
    EXPECT_EQ(pixelAt(&s.widget, {24, 79}), pen) << "outline's far corner";
    EXPECT_EQ(pixelAt(&s.widget, {12, 40}), pen) << "track";
    EXPECT_EQ(pixelAt(&s.widget, {5, 45}), pen) << "scale mark";
    EXPECT_EQ(pixelAt(&s.widget, {12, 6}), QColor(255, 100, 100)) << "handle fill";
    EXPECT_EQ(pixelAt(&s.widget, {3, 6}), QColor(Qt::black)) << "handle border";

    s.lever.setValue(0); // handle centred at y = 73
    EXPECT_EQ(pixelAt(&s.widget, {12, 73}), QColor(255, 100, 100));
    EXPECT_EQ(pixelAt(&s.widget, {12, 6}), pen) << "the track shows where the handle was";
}

TEST(DimmerLeverWidget, HandleMoveRepaintsOnlyTheStripsItLeftAndReached)
{
    LeverOnScreen s;
    s.startAt(100);
    testing::flushRepaints();
    QRegion repainted;
    struct Recorder : QObject {
        QRegion* into;
        explicit Recorder(QRegion* r) : into(r) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                *into += static_cast<QPaintEvent*>(e)->region();
            }
            return false;
        }
    } recorder(&repainted);
    s.widget.installEventFilter(&recorder);
    s.lever.setValue(200);
    testing::flushRepaints();
    s.widget.removeEventFilter(&recorder);
    ASSERT_FALSE(repainted.isEmpty());
    EXPECT_LT(repainted.boundingRect().height(), s.widget.height());
    EXPECT_TRUE(repainted.contains(QPoint(12, static_cast<int>(s.lever.handlePosition()))));
    EXPECT_TRUE(repainted.contains(QPoint(12, static_cast<int>(s.lever.oldHandlePosition()))));
}

TEST(DimmerLeverWidget, TakesNoKeyboardFocus)
{
    LeverOnScreen s;
    QTest::mouseClick(&s.widget, Qt::LeftButton, {}, QPoint(12, 40));
    EXPECT_EQ(s.widget.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(s.widget.hasFocus());
}

} // namespace
} // namespace quendal::ui
