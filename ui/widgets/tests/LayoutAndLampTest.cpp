#include "quendal/ui/widgets/LampWidget.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include "WidgetTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

// A window whose content area starts under a 20-pixel strip, as under a menu bar.
struct WindowWithContent {
    WindowWithContent()
    {
        window.resize(1000, 655);
        content = new QWidget(&window);
        content->setGeometry(0, 20, 1000, 635);
        WindowPixelLayout::markWindowOrigin(content);
    }

    QPoint windowPixelOf(const QWidget* w) const { return w->mapTo(content, QPoint(0, 0)); }

    QWidget window;
    QWidget* content = nullptr;
};

TEST(WindowPixelLayout, NestedChildrenLandOnTheirWindowPixels)
{
    WindowWithContent w;
    auto* page = new QWidget(w.content);
    page->setGeometry(533, 45, 446, 568);
    auto* pageLayout = new WindowPixelLayout(page);
    auto* stage = new QWidget;
    pageLayout->place(stage, QRect(552, 58, 408, 537));
    auto* onStage = new WindowPixelLayout(stage);
    auto* lamp = new QWidget;
    onStage->place(lamp, QRect(635, 84, 44, 44));
    w.window.show();

    EXPECT_EQ(w.windowPixelOf(stage), QPoint(552, 58));
    EXPECT_EQ(stage->size(), QSize(408, 537));
    EXPECT_EQ(w.windowPixelOf(lamp), QPoint(635, 84));
    EXPECT_EQ(lamp->size(), QSize(44, 44));
}

TEST(WindowPixelLayout, ChildrenFollowWhenAnAncestorMoves)
{
    WindowWithContent w;
    auto* holder = new QWidget(w.content);
    holder->setGeometry(100, 100, 200, 200);
    auto* page = new QWidget(holder);
    page->setGeometry(10, 10, 150, 150);
    auto* layout = new WindowPixelLayout(page);
    auto* child = new QWidget;
    layout->place(child, QRect(150, 150, 20, 20));
    w.window.show();
    holder->move(120, 90);
    EXPECT_EQ(w.windowPixelOf(child), QPoint(150, 150));
}

TEST(WindowPixelLayout, KeepsTheExactSizeEvenWhenTheTextWantsMore)
{
    WindowWithContent w;
    auto* layout = new WindowPixelLayout(w.content);
    auto* label = new QLabel("a line of text far wider than its small box");
    layout->place(label, QRect(212, 169, 85, 11));
    w.window.show();
    EXPECT_EQ(label->geometry(), QRect(212, 169, 85, 11));
}

TEST(LampWidget, ShowsItsGreyInsideTheBankColouredOutlineAndRepaintsOnlyOnChange)
{
    LampWidget lamp(QColor(255, 100, 100), QPoint(2, 2));
    lamp.show();
    EXPECT_EQ(testing::pixelAt(&lamp, {22, 22}), QColor(Qt::black)) << "dark until first asserted";
    EXPECT_EQ(testing::pixelAt(&lamp, {22, 3}), QColor(255, 100, 100)) << "the outline";
    EXPECT_EQ(testing::pixelAt(&lamp, {22, 1}), QColor(128, 128, 128)) << "the ring's rim";

    testing::flushRepaints();
    testing::PaintCounter paints;
    lamp.setFill(QColor(128, 128, 128));
    testing::flushRepaints();
    EXPECT_EQ(paints.count(&lamp), 1);
    EXPECT_EQ(testing::pixelAt(&lamp, {22, 22}), QColor(128, 128, 128));

    paints.clear();
    lamp.setFill(QColor(128, 128, 128));
    testing::flushRepaints();
    EXPECT_EQ(paints.count(&lamp), 0) << "the same grey again paints nothing";
}

} // namespace
} // namespace quendal::ui
