#include "DeskViewFixture.h"

#include "quendal/desk/KeyMap.h"
#include "quendal/ui/desk/DeskControlPicker.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QCheckBox>
#include <QTest>
#include <QWheelEvent>

namespace quendal::ui {
namespace {

using Kind = DeskControlPicker::Kind;

struct Pick {
    Kind kind;
    int number;
    bool operator==(const Pick&) const = default;
};

class DeskViewPicking : public DeskViewFixture {
protected:
    DeskViewPicking()
    {
        picker->picked = [this](Kind kind, int number) {
            picks.push_back({kind, number});
            // As the program does once a learning is over: picking ends inside the press.
            if (stopOnPick) {
                picker->stop();
            }
        };
        picker->cancelled = [this] { ++cancels; };
        desk.slider(7).setValue(100);
        forgetRecords();
    }

    void drag(QWidget* widget, QPoint from, QPoint to)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }

    DeskControlPicker* picker = new DeskControlPicker(view);
    std::vector<Pick> picks;
    int cancels = 0;
    bool stopOnPick = false;
};

TEST_F(DeskViewPicking, WhilePickingAPressNamesTheControlAndMovesNothing)
{
    picker->start();
    drag(view.lever(7), QPoint(12, 40), QPoint(12, 10));
    QTest::mouseClick(view.lock(3), Qt::LeftButton);
    drag(view.wheel(0), QPoint(61, 31), QPoint(61, 60));
    drag(view.wheel(4), QPoint(30, 20), QPoint(30, 40));
    QWheelEvent scroll(QPointF(12, 40), view.lever(7)->mapToGlobal(QPointF(12, 40)), {}, QPoint(0, 120),
                       Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.lever(7), &scroll);

    EXPECT_EQ(picks, (std::vector<Pick>{{Kind::lever, 7}, {Kind::lock, 3}, {Kind::wheel, 0}, {Kind::wheel, 4}}));
    EXPECT_EQ(desk.slider(7).value(), 100);
    EXPECT_FALSE(desk.lock(3));
    EXPECT_FALSE(view.lock(3)->isChecked());
    EXPECT_TRUE(output.calls.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DeskViewPicking, ThePressThatEndsPickingTakesItsDragWithItAndThenTheDeskPlaysAgain)
{
    stopOnPick = true;
    picker->start();
    drag(view.lever(7), QPoint(12, 40), QPoint(12, 10));
    EXPECT_EQ(picks, (std::vector<Pick>{{Kind::lever, 7}}));
    EXPECT_EQ(desk.slider(7).value(), 100);

    QTest::mouseClick(view.lock(3), Qt::LeftButton);
    drag(view.lever(7), QPoint(12, 40), QPoint(12, 39));
    EXPECT_EQ(picks.size(), 1u);
    EXPECT_TRUE(desk.lock(3));
    EXPECT_EQ(desk.slider(7).value(), 103);
}

TEST_F(DeskViewPicking, TheFocusedLockIsPickedWithReturnOrSpaceAndEscapeGivesUp)
{
    picker->start();
    view.lock(5)->setFocus();
    QTest::keyClick(view.lock(5), Qt::Key_Space);
    QTest::keyClick(view.lock(6), Qt::Key_Return);
    QTest::keyClick(view.lock(5), Qt::Key_Escape);
    EXPECT_EQ(picks, (std::vector<Pick>{{Kind::lock, 5}, {Kind::lock, 6}}));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(desk.lock(5));

    // The keys that turn wheels pick the wheel they would turn; others are left to the desk.
    EXPECT_TRUE(picker->deskKey("q"));
    EXPECT_TRUE(picker->deskKey("\x1D"));
    EXPECT_FALSE(picker->deskKey("z"));
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_EQ(picks[2].kind, Kind::wheel);
    EXPECT_EQ(picks[3].kind, Kind::wheel);
    EXPECT_EQ(picks[2].number, desk::keyBinding('q')->wheel);
    EXPECT_EQ(picks[3].number, desk::keyBinding(0x1D)->wheel);

    picker->stop();
    QTest::keyClick(view.lock(5), Qt::Key_Space);
    EXPECT_TRUE(desk.lock(5)) << "not picking, Space works the lock again";
    EXPECT_FALSE(picker->deskKey("q"));
    EXPECT_EQ(picks.size(), 4u);
}

} // namespace
} // namespace quendal::ui
