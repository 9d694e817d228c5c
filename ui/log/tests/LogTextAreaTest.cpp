#include "quendal/app/LogStore.h"
#include "quendal/ui/LogTextArea.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace quendal::ui {
namespace {

class LogArea : public ::testing::Test {
protected:
    LogArea()
    {
        area.showLog(store);
        area.resize(200, 100);
        area.show();
    }

    void add(const std::string& line)
    {
        store.append(line);
        area.linesAdded();
    }

    void fill(int entries)
    {
        for (int i = 1; i <= entries; ++i) {
            add("Dimmer " + std::to_string(i % 24 + 1) + " set to 5");
        }
    }

    // A character's left edge in the viewport, where a click puts the caret before it.
    QPoint cell(int row, int column) const
    {
        const QFontMetrics metrics = area.fontMetrics();
        const QString line = QString::fromUtf8(store.line(std::size_t(area.verticalScrollBar()->value() + row)));
        return {4 + metrics.horizontalAdvance(line.left(column)), 2 + row * area.linePitch() + area.linePitch() / 2};
    }

    app::LogStore store;
    LogTextArea area;
};

TEST_F(LogArea, IsReadOnlyTextInGenevaTenPixelsWithAVerticalScrollBarOnly)
{
    fill(2);
    EXPECT_EQ(area.font().pixelSize(), 10);
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_NE(area.frameShape(), QFrame::NoFrame);
    // Typing into it changes nothing.
    area.setFocus();
    const QString before = area.logText();
    QTest::keyClicks(&area, QStringLiteral("xyz"));
    QTest::keyClick(&area, Qt::Key_Backspace);
    QTest::keyClick(&area, Qt::Key_Return);
    EXPECT_EQ(area.logText(), before);
}

TEST_F(LogArea, SpacesEveryLineAtOnePointTwo)
{
    EXPECT_EQ(area.linePitch(), qRound(area.fontMetrics().lineSpacing() * 1.2));
    fill(3);
    add("c");
    EXPECT_EQ(area.logText().count(QLatin1Char('\n')), 4);
    EXPECT_TRUE(area.logText().endsWith(QStringLiteral("set to 5\nc\n")));
}

TEST_F(LogArea, BringsTheNewestEntryIntoViewEvenWhenScrolledBack)
{
    fill(60);
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->setValue(0);
    add("newest");
    EXPECT_EQ(bar->value(), bar->maximum());
    // The last row in view is the newest line.
    EXPECT_EQ(std::size_t(bar->value() + bar->pageStep()), store.lineCount());
}

TEST_F(LogArea, NewEntriesLeaveTheUsersSelectionAlone)
{
    fill(2);
    area.setSelection(LogPosition{0, 0}, LogPosition{0, 6});
    add("later");
    EXPECT_EQ(area.selectedText(), QStringLiteral("Dimmer"));
    EXPECT_TRUE(area.hasSelection());
}

TEST_F(LogArea, UpAndDownArrowsScrollTheText)
{
    fill(60);
    area.setFocus();
    QScrollBar* bar = area.verticalScrollBar();
    const int bottom = bar->value();
    QTest::keyClick(&area, Qt::Key_Up);
    EXPECT_LT(bar->value(), bottom);
    QTest::keyClick(&area, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bottom);
}

TEST_F(LogArea, TheMouseSelectsCharactersAcrossLinesAndADoubleClickAWholeEntry)
{
    add("Dimmer 1 set to 4");
    add("Red clutch up");
    QSignalSpy changed(&area, &LogTextArea::selectionChanged);
    QTest::mousePress(area.viewport(), Qt::LeftButton, {}, cell(0, 7));
    QTest::mouseMove(area.viewport(), cell(1, 3));
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, cell(1, 3));
    EXPECT_EQ(area.selectedText(), QStringLiteral("1 set to 4\nRed"));
    EXPECT_GE(changed.count(), 1);

    QTest::mouseDClick(area.viewport(), Qt::LeftButton, {}, cell(1, 2));
    EXPECT_EQ(area.selectedText(), QStringLiteral("Red clutch up"));

    // A click alone leaves nothing selected.
    QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, cell(0, 2));
    EXPECT_FALSE(area.hasSelection());
}

TEST_F(LogArea, AViewClearedAloneShowsOnlyTheLinesAfterwards)
{
    fill(3);
    area.setSelection(LogPosition{1, 0}, LogPosition{1, 3});
    area.hideLinesBefore(store.lineCount());
    EXPECT_FALSE(area.holdsText());
    EXPECT_FALSE(area.hasSelection());
    add("after");
    EXPECT_EQ(area.logText(), QStringLiteral("after\n"));
    EXPECT_EQ(area.shownLineCount(), 1u);
}

} // namespace
} // namespace quendal::ui
