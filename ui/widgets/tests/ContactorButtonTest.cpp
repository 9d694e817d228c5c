/*
 * Exercises ContactorButton against its cClickableBevelButton model. A user click flips the
 * model's down state and then fires its clicked callback, and the button shows whatever state the
 * listener leaves. Clicks made by the program reach the listener even while the button is disabled
 * or hidden. A disabled button ignores the mouse, the picture sinks within a sunken bevel when
 * down, and the button never takes focus.
 */
#include "quendal/ui/widgets/ContactorButton.h"

#include "WidgetTestSupport.h"

#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

using testing::solidPicture;

// One switch of a contactor, with each clicked event recorded with the state it saw.
struct SwitchOnScreen {
    SwitchOnScreen() : button(model, solidPicture(Qt::yellow))
    {
        // Replaces any earlier clicked callback; ShowsTheStateTheListenerSettles swaps in its own.
        model.clicked = [this] { clickedSeenDown.push_back(model.isDown()); };
        button.show();
    }

    controls::cClickableBevelButton model;
    ContactorButton button;
    std::vector<bool> clickedSeenDown;
};

TEST(ContactorButton, UserClickFlipsTheModelBeforeItsClickedEvent)
{
    SwitchOnScreen s;
    QTest::mouseClick(&s.button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(s.clickedSeenDown, std::vector<bool>{true});
    EXPECT_TRUE(s.model.isDown());
    EXPECT_TRUE(s.button.isChecked());

    QTest::mouseClick(&s.button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(s.clickedSeenDown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.button.isChecked());
}

TEST(ContactorButton, ShowsTheStateTheListenerSettles)
{
    SwitchOnScreen s;
    s.model.setDown(true);
    // A contactor's handler puts a clicked switch back down.
    s.model.clicked = [&s] { s.model.setDown(true); };
    QTest::mouseClick(&s.button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(s.model.isDown());
    EXPECT_TRUE(s.button.isChecked());
}

TEST(ContactorButton, ProgrammaticClickReachesTheListenerWhileDisabledOrHidden)
{
    SwitchOnScreen s;
    s.button.setEnabled(false);
    s.model.click();
    s.button.setEnabled(true);
    s.button.hide();
    s.model.click();
    // Both saw the switch up: model.click() reaches the listener without flipping the state first,
    // unlike a mouse click.
    EXPECT_EQ(s.clickedSeenDown, (std::vector<bool>{false, false}));
}

TEST(ContactorButton, DisabledButtonIgnoresTheMouse)
{
    SwitchOnScreen s;
    s.button.setEnabled(false);
    QTest::mouseClick(&s.button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(s.clickedSeenDown.empty());
    EXPECT_FALSE(s.model.isDown());
}

TEST(ContactorButton, PaintsThePictureAndSinksWhenDown)
{
    SwitchOnScreen s;
    const QImage up = s.button.grab().toImage();
    EXPECT_EQ(up.pixelColor(12, 12), QColor(Qt::yellow));
    s.model.setDown(true);
    const QImage down = s.button.grab().toImage();
    EXPECT_EQ(down.pixelColor(12, 12), QColor(Qt::yellow));
    EXPECT_NE(up.pixelColor(1, 1), down.pixelColor(1, 1)) << "the bevel turns from raised to sunken";
    EXPECT_EQ(up.pixelColor(2, 12), QColor(Qt::yellow));
    EXPECT_NE(down.pixelColor(2, 12), QColor(Qt::yellow)) << "the picture sinks by a pixel";
}

TEST(ContactorButton, NeverTakesTheKeyboardFocus)
{
    SwitchOnScreen s;
    QTest::mouseClick(&s.button, Qt::LeftButton, {}, QPoint(12, 12));
    // Checked after a click, since a click is when a button would otherwise take focus.
    EXPECT_EQ(s.button.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(s.button.hasFocus());
}

} // namespace
} // namespace quendal::ui
