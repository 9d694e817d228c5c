#include "quendal/ui/tabs/StageView.h"

#include "quendal/desk/LampLevels.h"
#include "quendal/desk/testing/DeskOnFakes.h"
#include "quendal/ui/widgets/LampWidget.h"
#include "quendal/ui/widgets/RoundRectangle.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

// The Stage view as a tab page: inside a window's content area, at a page offset of the
// tab panel's choosing, with the desk asserting into its levels.
class StageOnPage : public ::testing::Test, protected desk::testing::DeskOnFakes {
protected:
    StageOnPage()
    {
        content.setFixedSize(1000, 635);
        WindowPixelLayout::markWindowOrigin(&content);
        page = new QWidget(&content);
        page->setGeometry(533, 45, 446, 568);
        stage = new StageView(lamps, page);
        stage->setGeometry(page->rect());
        content.show();
    }

    QColor windowPixel(QPoint at) { return content.grab().toImage().pixelColor(at); }

    QWidget content;
    QWidget* page = nullptr;
    StageView* stage = nullptr;
};

TEST_F(StageOnPage, LampShowsTheGreyItsDimmerAssertsAt128)
{
    desk.slider(1).setValue(128);
    // Lamp 1's ring is at window (635, 84); its centre is 22 pixels in.
    EXPECT_EQ(windowPixel({657, 106}), QColor(128, 128, 128));
    EXPECT_EQ(windowPixel({657 + 66, 106}), QColor(Qt::black)) << "lamp 2 is still dark";
}

TEST_F(StageOnPage, LampsFollowContactorsToo)
{
    desk.onSwitch(24).click();
    // Lamp 24: bank row 5, column 3.
    EXPECT_EQ(windowPixel({532 + 66 * 3 + 103 + 22, 85 * 5 + 84 + 22}), QColor(Qt::white));
    desk.offSwitch(30).click();
    EXPECT_EQ(windowPixel({532 + 66 * 3 + 103 + 22, 85 * 5 + 84 + 22}), QColor(Qt::black));
}

TEST_F(StageOnPage, StageAndLampsLieOnTheLayoutsWindowPixels)
{
    EXPECT_EQ(stage->stage()->mapTo(&content, QPoint(0, 0)), QPoint(552, 58));
    EXPECT_EQ(stage->stage()->size(), QSize(408, 537));
    EXPECT_EQ(stage->lamp(1)->mapTo(&content, QPoint(0, 0)), QPoint(635, 84));
    EXPECT_EQ(stage->lamp(1)->lampRect().topLeft(), QPoint(2, 2)) << "the lamp lies inside its ring";
    EXPECT_EQ(stage->lamp(24)->mapTo(&content, QPoint(0, 0)), QPoint(833, 509));
    EXPECT_EQ(stage->lampLabel(24)->mapTo(&content, QPoint(0, 0)), QPoint(833, 551));
    EXPECT_EQ(stage->lampLabel(24)->size(), QSize(44, 32));
}

TEST_F(StageOnPage, DrawsTheDarkStageWithLampsInTheirBankColours)
{
    const QImage image = content.grab().toImage();
    EXPECT_EQ(image.pixelColor(600, 300), QColor(0x4E, 0x4E, 0x4E)) << "the stage";
    EXPECT_EQ(image.pixelColor(600, 58), QColor(Qt::black)) << "its border";
    EXPECT_NE(image.pixelColor(552, 58), QColor(Qt::black)) << "its rounded corner";
    EXPECT_EQ(image.pixelColor(657, 84 + 3), QColor(255, 100, 100)) << "lamp 1's outline";
    EXPECT_EQ(image.pixelColor(657, 85 * 2 + 84 + 3), QColor(100, 100, 255)) << "lamp 9's outline";
    EXPECT_EQ(image.pixelColor(657, 85 * 4 + 84 + 3), QColor(Qt::black)) << "lamp 17's outline";
    EXPECT_EQ(image.pixelColor(657, 84 + 1), QColor(128, 128, 128)) << "lamp 1's ring";
}

TEST_F(StageOnPage, NumbersAreBoldAtEighteenPixels)
{
    QLabel* label = stage->lampLabel(7);
    EXPECT_EQ(label->text(), "7");
    EXPECT_TRUE(QFontInfo(label->font()).bold());
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 18);
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
}

TEST(StageView, ShowsLevelsRecordedBeforeItWasBuilt)
{
    desk::LampLevels levels;
    levels.setLamp(5, 200);
    StageView stage(levels);
    EXPECT_EQ(stage.lamp(5)->fill(), QColor(200, 200, 200));
    EXPECT_EQ(stage.lamp(6)->fill(), QColor(Qt::black));
}

} // namespace
} // namespace quendal::ui
