/*
 * Verifies DimmerLeverWidget's painting of a cDimmer: an outline, a track, scale marks and a
 * handle in the shaft colour, placed by the level. It also checks that moving the handle repaints
 * only the bands it left and reached, not the whole widget.
 */
#include "quendal/ui/widgets/DimmerLeverWidget.h"

#include "WidgetTestSupport.h"
#include "quendal/testing/FakeClock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace quendal::ui {
namespace {

using testing::pixelAt;

// A desk-sized lever (25 x 80) in its widget, with what it reports recorded.
struct LeverOnScreen {
    // clock is declared before lever, so it exists when the lever is built on it; the widget is
    // then built on the lever.
    LeverOnScreen() : lever(25, 80, clock), widget(lever)
    {
        lever.valueChanged = [this] { changes.push_back(lever.value()); };
        lever.valueHasStoppedChanging = [this](std::int64_t o) { reports.push_back(o); };
        widget.show();
    }

    void startAt(std::int64_t v)
    {
        lever.setValue(v);
        // Only changes are cleared; reports keep anything the setup's level causes.
        changes.clear();
    }

    quendal::testing::FakeClock clock;
    controls::cDimmer lever;
    DimmerLeverWidget widget;
    std::vector<std::int64_t> changes;
    std::vector<std::int64_t> reports;
};

TEST(DimmerLeverWidget, PaintsTrackScaleAndHandleWhereTheLevelPutsThem)
{
    LeverOnScreen s;
    s.lever.setShaftMasterColor({255, 100, 100});
    s.startAt(255); // handle centred at y = 6
    // The outline, track and scale mark all use this mid grey.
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
    // Pending repaints from the setup are flushed first, so the recorder sees only those caused by
    // the move.
    testing::flushRepaints();
    QRegion repainted;
    struct Recorder : QObject {
        QRegion* into;
        explicit Recorder(QRegion* r) : into(r) {}
        // Adds up each paint event's region and lets the event through, so painting still happens.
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
    // A whole-widget repaint would span all 80 rows and fail here.
    EXPECT_LT(repainted.boundingRect().height(), s.widget.height());
    // The new and old handle positions must both lie inside the repainted area, at the track's
    // middle column.
    EXPECT_TRUE(repainted.contains(QPoint(12, static_cast<int>(s.lever.handlePosition()))));
    EXPECT_TRUE(repainted.contains(QPoint(12, static_cast<int>(s.lever.oldHandlePosition()))));
}

} // namespace
} // namespace quendal::ui
