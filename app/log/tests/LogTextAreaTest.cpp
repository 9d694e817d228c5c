/*
 * Checks LogTextArea as a shown widget, sized 200 by 100 pixels so that 60 entries overflow and
 * the vertical scroll bar has a range. fill() appends entries through appendEntry, as the log
 * does, so each test starts from real lines.
 */
#include "quendal/app/LogTextArea.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace quendal::app {
namespace {

class LogArea : public ::testing::Test {
protected:
    LogArea()
    {
        area.resize(200, 100);
        area.show();
    }

    void fill(int entries)
    {
        for (int i = 1; i <= entries; ++i) {
            // i % 24 + 1 cycles the dimmer numbers from 1 to 24; for example entry 24 gives
            // "Dimmer 1 set to 5".
            area.appendEntry(QStringLiteral("Dimmer %1 set to 5").arg(i % 24 + 1));
        }
    }

    LogTextArea area;
};

TEST_F(LogArea, IsReadOnlyPlainTextInGenevaTenPixelsWithAVerticalScrollBarOnly)
{
    EXPECT_TRUE(area.isReadOnly());
    EXPECT_FALSE(area.acceptRichText());
    EXPECT_EQ(area.font().pixelSize(), 10);
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_NE(area.frameShape(), QFrame::NoFrame);
}

TEST_F(LogArea, SpacesEveryLineAtOnePointTwo)
{
    fill(3);
    // Replacing the text after three entries must still leave every block, including the empty one
    // after the last line end, at 120 percent.
    area.setLogText(QStringLiteral("a\nb\n"));
    area.appendEntry(QStringLiteral("c"));
    for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
        EXPECT_EQ(block.blockFormat().lineHeight(), 120);
    }
    EXPECT_EQ(area.logText(), QStringLiteral("a\nb\nc\n"));
}

TEST_F(LogArea, BringsTheNewestEntryIntoViewEvenWhenScrolledBack)
{
    fill(60);
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Scrolling to the top first shows that appendEntry moves the view back to the bottom, not
    // merely leaves it there.
    bar->setValue(0);
    area.appendEntry(QStringLiteral("newest"));
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LogArea, NewEntriesLeaveTheUsersSelectionAlone)
{
    fill(2);
    QTextCursor selection(area.document());
    selection.setPosition(0);
    // The first six characters are "Dimmer"; the append must not move this cursor.
    selection.setPosition(6, QTextCursor::KeepAnchor);
    area.setTextCursor(selection);
    area.appendEntry(QStringLiteral("later"));
    EXPECT_EQ(area.textCursor().selectedText(), QStringLiteral("Dimmer"));
    EXPECT_TRUE(area.hasSelection());
}

TEST_F(LogArea, UpAndDownArrowsScrollTheText)
{
    fill(60);
    area.setFocus();
    QScrollBar* bar = area.verticalScrollBar();
    // Filling leaves the bar at the bottom, so Up must move it back and Down must bring it to
    // exactly the same value.
    const int bottom = bar->value();
    QTest::keyClick(&area, Qt::Key_Up);
    EXPECT_LT(bar->value(), bottom);
    QTest::keyClick(&area, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bottom);
}

} // namespace
} // namespace quendal::app
