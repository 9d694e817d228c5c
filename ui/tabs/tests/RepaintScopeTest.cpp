#include "quendal/desk/testing/DeskOnFakes.h"
#include "quendal/ui/desk/DeskView.h"
#include "quendal/ui/tabs/StageView.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/LampWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

// Records every widget that paints while it is installed.
class PaintedWidgets final : public QObject {
public:
    PaintedWidgets() { qApp->installEventFilter(this); }
    ~PaintedWidgets() override { qApp->removeEventFilter(this); }
    PaintedWidgets(const PaintedWidgets&) = delete;
    PaintedWidgets& operator=(const PaintedWidgets&) = delete;

    QSet<const QObject*> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted.insert(watched);
        }
        return false;
    }
};

void flushRepaints()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// The main window's two halves as the user sees them together: the desk and the Stage tab.
class DeskAndStage : public ::testing::Test, protected desk::testing::DeskOnFakes {
protected:
    DeskAndStage()
        : deskView(new DeskView(desk, ContactorPictures{}, &content)), stage(new StageView(lamps, &content))
    {
        content.setFixedSize(1000, 635);
        stage->setGeometry(533, 45, 446, 568);
        content.show();
        flushRepaints();
    }

    QWidget content;
    DeskView* deskView;
    StageView* stage;
};

TEST_F(DeskAndStage, LeverDragRepaintsThatLeverAndItsLampOnly)
{
    PaintedWidgets paints;
    DimmerLeverWidget* lever = deskView->lever(6);
    QTest::mousePress(lever, Qt::LeftButton, {}, QPoint(12, 60));
    QTest::mouseMove(lever, QPoint(12, 50));
    flushRepaints();
    EXPECT_TRUE(paints.painted.contains(lever));
    EXPECT_TRUE(paints.painted.contains(stage->lamp(6)));
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        if (n != 6) {
            EXPECT_FALSE(paints.painted.contains(deskView->lever(n))) << "lever " << n;
            EXPECT_FALSE(paints.painted.contains(stage->lamp(n))) << "lamp " << n;
        }
    }
    EXPECT_FALSE(paints.painted.contains(deskView->wheel(0)));
    QTest::mouseRelease(lever, Qt::LeftButton, {}, QPoint(12, 50));
}

TEST_F(DeskAndStage, GrandMasterTurnRepaintsTheWheelsLeversAndLampsItMoved)
{
    desk.Event_ContextualMenuAction("lock.all");
    desk.clutchButton_Action(1, desk::ClutchGearing::up);
    for (int n = 1; n <= 4; ++n) {
        desk.slider(n).setValue(100);
    }
    flushRepaints();
    PaintedWidgets paints;
    RotaryWheelWidget* gm = deskView->wheel(0);
    QTest::mousePress(gm, Qt::LeftButton, {}, QPoint(99, 50));
    QTest::mouseMove(gm, QPoint(99, 62)); // about 13 degrees clockwise
    flushRepaints();
    EXPECT_TRUE(paints.painted.contains(gm));
    EXPECT_TRUE(paints.painted.contains(deskView->wheel(1)));
    EXPECT_FALSE(paints.painted.contains(deskView->wheel(2))) << "a free shaft stands still";
    EXPECT_TRUE(paints.painted.contains(stage->lamp(1)));
    EXPECT_FALSE(paints.painted.contains(stage->lamp(5)));
    EXPECT_FALSE(paints.painted.contains(deskView->lever(5)));
    QTest::mouseRelease(gm, Qt::LeftButton, {}, QPoint(99, 62));
}

} // namespace
} // namespace quendal::ui
