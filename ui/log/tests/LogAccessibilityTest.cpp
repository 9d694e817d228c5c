#include "quendal/app/LogStore.h"
#include "quendal/ui/AccessibleLogText.h"
#include "quendal/ui/LogTextArea.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quendal::ui {
namespace {

// Qt's own answers on a whole string: what the log's interface must give from its lines.
class WholeText final : public QAccessibleTextInterface {
public:
    explicit WholeText(QString text) : text_(std::move(text)) {}
    void selection(int, int* s, int* e) const override { *s = *e = -1; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int s, int e) const override { return text_.mid(s, e - s); }
    int characterCount() const override { return int(text_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* s, int* e) const override
    {
        *s = *e = -1;
        return {};
    }

private:
    QString text_;
};

// What assistive tools were told, copied as it went by.
struct Told {
    QAccessible::Event type;
    QObject* object;
    int position = -1;
    int end = -1;
    QString text;
};
std::vector<Told> told;

void record(QAccessibleEvent& any)
{
    QAccessibleEvent* event = &any;
    Told t{event->type(), event->object(), -1, -1, {}};
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        t.position = e->changePosition();
        t.text = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        t.position = e->changePosition();
        t.text = e->textRemoved();
        break;
    }
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        t.position = e->selectionStart();
        t.end = e->selectionEnd();
        break;
    }
    case QAccessible::TextCaretMoved:
        t.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    default:
        break;
    }
    told.push_back(t);
}

class LogAccessibility : public ::testing::Test {
protected:
    LogAccessibility()
    {
        area.setAccessibleName(QStringLiteral("Log"));
        area.showLog(store);
        area.resize(300, 100);
        area.show();
    }
    ~LogAccessibility() override { stopListening(); }

    void add(const std::string& line)
    {
        store.append(line);
        area.linesAdded();
    }

    // The offscreen platform has no accessibility of its own: the test listens instead.
    void listen()
    {
        listenInPlaceOfTools(record);
        told.clear();
    }
    void stopListening() { listenInPlaceOfTools(nullptr); }

    std::vector<Told> toldOf(QAccessible::Event type) const
    {
        std::vector<Told> found;
        for (const Told& t : told) {
            if (t.type == type && t.object == &area) {
                found.push_back(t);
            }
        }
        return found;
    }

    QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&area); }
    QAccessibleTextInterface* text()
    {
        QAccessibleInterface* a = accessible();
        return a == nullptr ? nullptr : a->textInterface();
    }

    app::LogStore store;
    LogTextArea area;
};

TEST_F(LogAccessibility, IsNamedReadOnlyMultiLineTextAsTheTextEditBeforeIt)
{
    add("Dimmer 1 set to 4");
    QTextEdit before;
    before.setReadOnly(true);
    QAccessibleInterface* old = QAccessible::queryAccessibleInterface(&before);
    QAccessibleInterface* a = accessible();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->role(), old->role());
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Log"));
    const QAccessible::State state = a->state();
    const QAccessible::State oldState = old->state();
    EXPECT_TRUE(state.readOnly);
    EXPECT_TRUE(state.multiLine);
    EXPECT_TRUE(state.selectableText);
    EXPECT_TRUE(state.focusable);
    EXPECT_FALSE(state.editable);
    EXPECT_EQ(state.readOnly, oldState.readOnly);
    EXPECT_EQ(state.multiLine, oldState.multiLine);
    EXPECT_EQ(state.selectableText, oldState.selectableText);
    EXPECT_EQ(state.focusable, oldState.focusable);
    EXPECT_EQ(state.editable, oldState.editable);

    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setFocus();
    EXPECT_TRUE(accessible()->state().focused);
}

TEST_F(LogAccessibility, ItsTextIsTheLinesShownAnyRangeOfThemAndItsLength)
{
    add("Dimmer 1 set to 4");
    add("Caf\xc3\xa9 \xf0\x9f\x8e\xad cue"); // two units for the mask, one for the accent
    add("");
    add("Grand master 100");
    QAccessibleTextInterface* t = text();
    ASSERT_NE(t, nullptr);
    const QString whole = area.logText();
    ASSERT_EQ(t->characterCount(), whole.size());
    EXPECT_EQ(t->text(0, t->characterCount()), whole);
    EXPECT_EQ(t->text(0, -1), whole);
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{
             {0, 6}, {7, 25}, {18, 19}, {18, 24}, {20, 27}, {30, 31}, {31, 48},
             {int(whole.size()) - 4, int(whole.size())}}) {
        EXPECT_EQ(t->text(from, to), whole.mid(from, to - from)) << from << ".." << to;
    }
    EXPECT_EQ(t->text(5, 5), QString());
    EXPECT_EQ(t->text(9, 3), QString());

    // A view cleared alone reads from its first line shown.
    area.hideLinesBefore(2);
    EXPECT_EQ(t->characterCount(), area.logText().size());
    EXPECT_EQ(t->text(0, t->characterCount()), QStringLiteral("\nGrand master 100\n"));
}

TEST_F(LogAccessibility, FindsCharactersWordsSentencesAndLinesAsQtFindsThemInTheWholeText)
{
    // Lines whose items run over their ends: blank, punctuation only, spaces at either end,
    // control characters, letters outside ASCII and sentences.
    for (const char* line : {"hidden", "first", "", "   ", "--- ...", "  leading and trailing  ",
                             "Dr. Smith went. Then left!", "a\rb", "ends in cr\r", "Caf\xc3\xa9 \xf0\x9f\x8e\xad cue", "x",
                             "...", "last one."}) {
        add(line);
    }
    area.hideLinesBefore(1);
    QAccessibleTextInterface* t = text();
    ASSERT_NE(t, nullptr);
    const WholeText qt(area.logText());
    ASSERT_EQ(t->characterCount(), qt.characterCount());
    int checked = 0;
    for (const QAccessible::TextBoundaryType type :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
          QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        for (int offset = -1; offset <= qt.characterCount() + 1; ++offset) {
            int s = 0;
            int e = 0;
            int qs = 0;
            int qe = 0;
            const QString at = t->textAtOffset(offset, type, &s, &e);
            // There Qt's own answer never comes (Qt 6.4 loops for ever); the view answers
            // with the empty place at the end.
            const bool qtLoops = (offset == -1 || offset == qt.characterCount()) &&
                                 (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary);
            const QString qtAt = qtLoops ? at : qt.textAtOffset(offset, type, &qs, &qe);
            EXPECT_EQ(at, qtAt) << "at " << offset << " type " << type;
            if (!qtLoops) {
                EXPECT_EQ(std::pair(s, e), std::pair(qs, qe)) << "at " << offset << " type " << type;
            }
            const QString before = t->textBeforeOffset(offset, type, &s, &e);
            const QString qtBefore = qt.textBeforeOffset(offset, type, &qs, &qe);
            EXPECT_EQ(before, qtBefore) << "before " << offset << " type " << type;
            EXPECT_EQ(std::pair(s, e), std::pair(qs, qe)) << "before " << offset << " type " << type;
            const QString after = t->textAfterOffset(offset, type, &s, &e);
            const QString qtAfter = qt.textAfterOffset(offset, type, &qs, &qe);
            EXPECT_EQ(after, qtAfter) << "after " << offset << " type " << type;
            EXPECT_EQ(std::pair(s, e), std::pair(qs, qe)) << "after " << offset << " type " << type;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);

    // The line at the caret, as a screen reader asks for it.
    int s = 0;
    int e = 0;
    EXPECT_EQ(t->textAtOffset(10, QAccessible::LineBoundary, &s, &e), QStringLiteral("   \n"));
    EXPECT_EQ(std::pair(s, e), std::pair(7, 11));
}

TEST_F(LogAccessibility, CaretAndSelectionAreTheViewsOwn)
{
    add("Dimmer 1 set to 4");
    add("Red clutch up");
    add("Blue clutch down");
    QAccessibleTextInterface* t = text();
    ASSERT_NE(t, nullptr);
    // The caret starts after the last line, where the view shows the log's end.
    EXPECT_EQ(t->cursorPosition(), t->characterCount());
    EXPECT_EQ(t->selectionCount(), 0);

    t->setSelection(0, 9, 22);
    EXPECT_EQ(area.selectedText(), QStringLiteral("set to 4\nRed "));
    EXPECT_EQ(t->selectionCount(), 1);
    int s = 0;
    int e = 0;
    t->selection(0, &s, &e);
    EXPECT_EQ(std::pair(s, e), std::pair(9, 22));
    EXPECT_EQ(t->cursorPosition(), 22);
    t->removeSelection(0);
    EXPECT_FALSE(area.hasSelection());
    EXPECT_EQ(t->selectionCount(), 0);

    // A selection made by the mouse or by the view, read back.
    area.setSelection(LogPosition{2, 5}, LogPosition{1, 4});
    t->selection(0, &s, &e);
    EXPECT_EQ(std::pair(s, e), std::pair(22, 37));
    EXPECT_EQ(t->text(s, e), area.selectedText());
    EXPECT_EQ(t->cursorPosition(), 22);

    // Moving the caret leaves the selection.
    t->setCursorPosition(3);
    EXPECT_EQ(t->cursorPosition(), 3);
    EXPECT_EQ(area.caret(), (LogPosition{0, 3}));
    EXPECT_EQ(area.selectedText(), QStringLiteral("clutch up\nBlue "));
    t->setCursorPosition(10000);
    EXPECT_EQ(t->cursorPosition(), t->characterCount());
}

TEST_F(LogAccessibility, CharacterCellsArePlacesOnScreenAndTheTextScrollsToAnyPlace)
{
    for (int i = 0; i < 40; ++i) {
        add("Entry " + std::to_string(i));
    }
    QAccessibleTextInterface* t = text();
    ASSERT_NE(t, nullptr);
    QScrollBar* bar = area.verticalScrollBar();
    const QRect screenViewport(area.viewport()->mapToGlobal(QPoint(0, 0)), area.viewport()->size());
    // The last digit of "Entry 39", the line end before that line and a letter of each line.
    const int last = t->characterCount() - 2;
    for (int offset : {last, last - 9, last - 8, last - 5}) {
        const QRect cell = t->characterRect(offset);
        EXPECT_TRUE(screenViewport.contains(cell)) << offset;
        EXPECT_EQ(t->offsetAtPoint(cell.center()), offset) << offset;
    }
    EXPECT_EQ(t->offsetAtPoint(screenViewport.topLeft() - QPoint(5, 5)), -1);

    t->scrollToSubstring(0, 5);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(screenViewport.contains(t->characterRect(0)));
    t->scrollToSubstring(last - 3, last);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LogAccessibility, ArrowsMoveTheCaretAndUpAndDownStillScroll)
{
    for (int i = 0; i < 40; ++i) {
        add("Entry " + std::to_string(i));
    }
    QAccessibleTextInterface* t = text();
    ASSERT_NE(t, nullptr);
    area.setFocus();
    QScrollBar* bar = area.verticalScrollBar();
    const int bottom = bar->value();
    int s = 0;
    int e = 0;

    QTest::keyClick(&area, Qt::Key_Up);
    EXPECT_EQ(bar->value(), bottom - 1);
    EXPECT_EQ(t->textAtOffset(t->cursorPosition(), QAccessible::LineBoundary, &s, &e), QStringLiteral("Entry 39\n"));
    QTest::keyClick(&area, Qt::Key_Up);
    EXPECT_EQ(bar->value(), bottom - 2);
    EXPECT_EQ(area.caret(), (LogPosition{38, 0}));
    QTest::keyClick(&area, Qt::Key_End);
    EXPECT_EQ(area.caret(), (LogPosition{38, 8}));
    QTest::keyClick(&area, Qt::Key_Left);
    EXPECT_EQ(t->textAtOffset(t->cursorPosition(), QAccessible::CharBoundary, &s, &e), QStringLiteral("8"));
    QTest::keyClick(&area, Qt::Key_Right);
    QTest::keyClick(&area, Qt::Key_Right);
    EXPECT_EQ(area.caret(), (LogPosition{39, 0}));
    // The column is kept across a shorter line and back.
    area.setCaret(LogPosition{9, 7});
    QTest::keyClick(&area, Qt::Key_Up);
    EXPECT_EQ(area.caret(), (LogPosition{8, 7}));
    QTest::keyClick(&area, Qt::Key_Home);
    EXPECT_EQ(area.caret(), (LogPosition{8, 0}));
    QTest::keyClick(&area, Qt::Key_Down);
    EXPECT_EQ(area.caret(), (LogPosition{9, 0}));

    QTest::keyClick(&area, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(t->cursorPosition(), 0);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(t->cursorPosition(), t->characterCount());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(area.hasSelection());
}

TEST_F(LogAccessibility, ToolsAreToldOfNewLinesOfTheCaretTheSelectionAndClearing)
{
    add("Dimmer 1 set to 4");
    listen();

    add("Red clutch up");
    std::vector<Told> inserted = toldOf(QAccessible::TextInserted);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].position, 18);
    EXPECT_EQ(inserted[0].text, QStringLiteral("Red clutch up\n"));
    // The caret stays at the end.
    ASSERT_FALSE(toldOf(QAccessible::TextCaretMoved).empty());
    EXPECT_EQ(toldOf(QAccessible::TextCaretMoved).back().position, 32);

    told.clear();
    text()->setSelection(0, 4, 20);
    const std::vector<Told> selected = toldOf(QAccessible::TextSelectionChanged);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(std::pair(selected[0].position, selected[0].end), std::pair(4, 20));
    ASSERT_EQ(toldOf(QAccessible::TextCaretMoved).size(), 1u);
    EXPECT_EQ(toldOf(QAccessible::TextCaretMoved)[0].position, 20);

    // The user clears this view alone: its first line goes, and the selection in it.
    told.clear();
    area.hideLinesBefore(1);
    std::vector<Told> removed = toldOf(QAccessible::TextRemoved);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].position, 0);
    EXPECT_EQ(removed[0].text, QStringLiteral("Dimmer 1 set to 4\n"));
    EXPECT_EQ(toldOf(QAccessible::TextSelectionChanged).size(), 1u);
    // The caret keeps its place in the line that is now first.
    ASSERT_FALSE(toldOf(QAccessible::TextCaretMoved).empty());
    EXPECT_EQ(toldOf(QAccessible::TextCaretMoved).back().position, 2);

    // The store emptied: the text is gone, its length is told.
    told.clear();
    store.clear();
    area.storeCleared();
    removed = toldOf(QAccessible::TextRemoved);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].position, 0);
    EXPECT_EQ(removed[0].text, QString(14, QLatin1Char(' ')));
    EXPECT_EQ(text()->characterCount(), 0);
}

TEST_F(LogAccessibility, ALogNobodyReadsCostsNothingMore)
{
    for (int i = 0; i < 1000; ++i) {
        add("Entry " + std::to_string(i));
    }
    area.setSelection(LogPosition{3, 1}, LogPosition{4, 2});
    area.hideLinesBefore(500);
    EXPECT_EQ(area.linesMeasured(), 0u);
}

TEST_F(LogAccessibility, AMillionLinesAreReadAtTheirEndWithoutTheWholeText)
{
    constexpr std::size_t kLines = 1000000;
    char line[32];
    for (std::size_t i = 0; i < kLines; ++i) {
        const int length = std::snprintf(line, sizeof line, "Dimmer %zu set to %zu", i % 24 + 1, i % 101);
        store.append(std::string_view(line, std::size_t(length)));
    }
    area.linesAdded();
    QAccessibleTextInterface* t = text();
    ASSERT_NE(t, nullptr);
    // All ASCII, so the text is as long in UTF-16 units as in bytes.
    ASSERT_EQ(t->characterCount(), int(store.textBytes()));
    // Every line measured once to find the end; none since.
    EXPECT_EQ(area.linesMeasured(), kLines);

    const int end = t->characterCount();
    const QString last = QString::fromUtf8(store.line(kLines - 1).data(), qsizetype(store.line(kLines - 1).size()));
    EXPECT_EQ(t->text(end - 6, end), last.right(5) + QLatin1Char('\n'));
    int s = 0;
    int e = 0;
    EXPECT_EQ(t->textAtOffset(end - 3, QAccessible::LineBoundary, &s, &e), last + QLatin1Char('\n'));
    EXPECT_EQ(std::pair(s, e), std::pair(end - int(last.size()) - 1, end));
    EXPECT_EQ(t->cursorPosition(), end);
    t->setSelection(0, end - 6, end - 1);
    EXPECT_EQ(area.selectedText(), last.right(5));
    add("one more");
    EXPECT_EQ(t->textBeforeOffset(t->characterCount(), QAccessible::LineBoundary, &s, &e),
              QStringLiteral("one more\n"));
    // Each answer measured a few strides of lines at most.
    EXPECT_LT(area.linesMeasured(), kLines + 40 * LogTextOffsets::kStride);
}

} // namespace
} // namespace quendal::ui
