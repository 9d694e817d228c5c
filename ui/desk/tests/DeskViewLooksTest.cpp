#include "DeskViewFixture.h"

#include "quendal/testing/NamedCases.h"
#include "quendal/ui/desk/ClutchGroupBox.h"
#include "quendal/ui/widgets/ContactorButton.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/FilledRectangle.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

#include <functional>
#include <string>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;

class DeskViewLooks : public DeskViewFixture {
protected:
    QImage grabbed() { return view.grab().toImage(); }

    // How many pixels of the rectangle are near-white.
    static int lightPixels(const QImage& image, QRect r)
    {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                count += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(DeskViewLooks, SeparatorsRunInTheirGreyAcrossTheDesk)
{
    const QImage image = grabbed();
    const QColor separator(0x70, 0x70, 0x70);
    for (const int x : {0, 100, 250, 400, 510}) {
        EXPECT_EQ(image.pixelColor(x, 201), separator) << "x " << x;
    }
    EXPECT_EQ(image.pixelColor(100, 403), separator);
    EXPECT_EQ(image.pixelColor(100, 605), separator);
    EXPECT_EQ(image.pixelColor(195, 300), separator);
    EXPECT_EQ(image.pixelColor(315, 0), separator);
    EXPECT_EQ(image.pixelColor(511, 634), separator);
    EXPECT_NE(image.pixelColor(100, 202), separator);
}

TEST_F(DeskViewLooks, TabsCarryTheBankColourAndAReadableNumber)
{
    const QImage image = grabbed();
    // Dimmer 1's tab: 25 x 15 at (4, 182) with a black border.
    EXPECT_EQ(image.pixelColor(4, 182), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(5, 183), QColor(255, 100, 100));
    EXPECT_EQ(image.pixelColor(27, 195), QColor(255, 100, 100));
    // White tabs take black numbers; the Aux tabs are black with white numbers.
    EXPECT_EQ(image.pixelColor(411, 183), QColor(Qt::white));
    EXPECT_LT(lightPixels(image, QRect(411, 183, 23, 13)), 23 * 13) << "dark digits on the White bank's tab";
    EXPECT_EQ(view.dimmerLabel(13)->palette().color(QPalette::WindowText), QColor(Qt::black));
    for (const int n : {17, 20, 21, 24}) {
        const QRect tab = view.dimmerTab(n)->geometry();
        EXPECT_EQ(image.pixelColor(tab.left() + 1, tab.top() + 1), QColor(Qt::black)) << n;
        EXPECT_GT(lightPixels(image, tab.adjusted(1, 1, -1, -1)), 5) << "white digits on tab " << n;
        EXPECT_EQ(view.dimmerLabel(n)->palette().color(QPalette::WindowText), QColor(Qt::white)) << n;
    }
    EXPECT_EQ(view.dimmerLabel(24)->parentWidget(), view.dimmerTab(24)) << "the number is written on its tab";
    EXPECT_EQ(view.dimmerLabel(24)->geometry(), QRect(1, 1, 23, 13));
}

TEST_F(DeskViewLooks, ControlsSitAtTheirLayoutPositions)
{
    EXPECT_EQ(view.onSwitch(24)->geometry(), QRect(482, 408, 25, 25));
    EXPECT_EQ(view.lever(24)->geometry(), QRect(482, 483, 25, 80));
    EXPECT_EQ(view.lock(24)->geometry(), QRect(485, 564, 19, 19));
    EXPECT_EQ(view.dimmerTab(24)->geometry(), QRect(482, 586, 25, 15));
    EXPECT_EQ(view.onSwitch(31)->geometry(), QRect(243, 278, 25, 25));
    EXPECT_EQ(view.offSwitch(31)->geometry(), QRect(243, 302, 25, 25));
    EXPECT_EQ(view.wheel(0)->geometry(), QRect(205, 454, 100, 100));
    EXPECT_EQ(view.clutchBox(5)->geometry(), QRect(332, 297, 62, 91));
    // Radio buttons are given in window pixels although the group box holds them.
    QRadioButton* aux1Up = view.clutchButton(5, desk::ClutchGearing::up);
    EXPECT_EQ(aux1Up->mapTo(&view, QPoint(0, 0)), QPoint(339, 319));
    EXPECT_EQ(aux1Up->size(), QSize(49, 17));
    EXPECT_EQ(view.clutchButton(5, desk::ClutchGearing::down)->size(), QSize(48, 17));
}

TEST_F(DeskViewLooks, StartsAsTheDeskDoesAndShowsItsColours)
{
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        EXPECT_TRUE(view.dimSwitch(n)->isChecked()) << n;
        EXPECT_FALSE(view.lock(n)->isChecked()) << n;
    }
    for (int e = 25; e <= 31; ++e) {
        EXPECT_TRUE(view.onSwitch(e)->isChecked()) << e;
        EXPECT_EQ(view.dimSwitch(e), nullptr) << e;
    }
    for (int bank = 1; bank <= desk::kBankCount; ++bank) {
        EXPECT_TRUE(view.clutchButton(bank, desk::ClutchGearing::free)->isChecked()) << bank;
    }
    const QImage image = grabbed();
    EXPECT_EQ(image.pixelColor(203, 215), QColor(255, 100, 100)) << "the red shaft's plate";
    EXPECT_EQ(image.pixelColor(279 + 28, 337 + 52), QColor(Qt::black)) << "the Aux 2 plate";
    // The red wheel's knob, 21 pixels right of its centre at rest.
    EXPECT_EQ(image.pixelColor(117 + 31 + 21, 16 + 31), QColor(255, 100, 100));
}

TEST_F(DeskViewLooks, CentreLabelsReadAsTheLayoutSays)
{
    EXPECT_EQ(view.centreLabel(0)->text(), "Tessivane");
    EXPECT_EQ(view.centreLabel(1)->text(), "Quendal");
    EXPECT_EQ(view.centreLabel(1)->palette().color(QPalette::WindowText), QColor(0x00, 0x6B, 0xBF));
    EXPECT_EQ(view.centreLabel(3)->text(), "Grand Master");
    QLabel* copyright = view.centreLabel(2);
    EXPECT_EQ(copyright->geometry(), QRect(212, 169, 85, 11));
    EXPECT_LE(QFontMetrics(copyright->font()).horizontalAdvance(copyright->text()), 85) << "the whole line fits";
    EXPECT_EQ(view.clutchBox(5)->title(), "Aux. 1");
}

struct NameCase {
    std::string name;
    std::function<QWidget*(const DeskView&)> control;
    QString accessibleName;
    QAccessible::Role role;
};

// Switches latch, so assistive tools present them as checkable, checked while down.
class DeskAccessibility : public DeskViewFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DeskAccessibility, EveryControlSaysWhatItIs)
{
    const NameCase& c = GetParam();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control(view));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), c.accessibleName);
    EXPECT_EQ(a->role(), c.role);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DeskAccessibility,
    ::testing::Values(
        NameCase{"Lever", [](const DeskView& v) { return v.lever(1); }, "Dimmer 1 lever", QAccessible::Slider},
        NameCase{"Lock", [](const DeskView& v) { return v.lock(7); }, "Dimmer 7 lock", QAccessible::CheckBox},
        NameCase{"DimmerSwitch", [](const DeskView& v) { return v.dimSwitch(12); }, "Dimmer 12 dim switch",
                 QAccessible::CheckBox},
        NameCase{"ShaftSwitch", [](const DeskView& v) { return v.offSwitch(29); }, "Aux 1 shaft off switch",
                 QAccessible::CheckBox},
        NameCase{"MasterSwitch", [](const DeskView& v) { return v.onSwitch(31); }, "Master on switch",
                 QAccessible::CheckBox},
        NameCase{"ShaftWheel", [](const DeskView& v) { return v.wheel(1); }, "Red shaft wheel", QAccessible::Dial},
        NameCase{"GrandMaster", [](const DeskView& v) { return v.wheel(0); }, "Grand master wheel",
                 QAccessible::Dial},
        NameCase{"ClutchBox", [](const DeskView& v) { return v.clutchBox(6); }, "Aux. 2", QAccessible::Grouping},
        NameCase{"ClutchButton", [](const DeskView& v) { return v.clutchButton(6, desk::ClutchGearing::free); },
                 "Free", QAccessible::RadioButton}),
    quendal::testing::caseName);

TEST_F(DeskViewFixture, ToolsReadAndSetALeverThroughItsValue)
{
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(view.lever(9))->valueInterface();
    ASSERT_NE(value, nullptr);
    value->setCurrentValue(77);
    EXPECT_EQ(desk.slider(9).value(), 77);
    EXPECT_EQ(lamps.level(9), 77) << "the dimmer is asserted as for any other change";
    QAccessibleInterface* sw = QAccessible::queryAccessibleInterface(view.onSwitch(9));
    EXPECT_FALSE(sw->state().checked);
    EXPECT_TRUE(sw->state().checkable);
}

} // namespace
} // namespace quendal::ui
