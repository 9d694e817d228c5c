/*
 * Reads newline-ended commands from the standard input and carries each one out on the live
 * widgets of the desk's main window with simulated mouse, key and wheel input, then prints one
 * answer line per command on the standard output. readCommands gathers the bytes into pending_ and
 * hands each whole line to run, which splits it into words for perform to send to one handler per
 * command. Handlers that must wait, such as for pop-ups, destination rows or dialogs, spin the
 * event loop. The busy_ flag stops a nested readCommands from starting the next line while one is
 * still running. A half-second timer escapes any message box that answers_ is not waiting for and
 * reports it on the standard error.
 */
#include "DeskScript.h"

#include "quendal/ui/ApplicationMenus.h"
#include "quendal/app/App.h"
#include "quendal/application/DeskApplication.h"
#include "quendal/ui/MainWindow.h"
#include "quendal/ui/desk/DeskView.h"
#include "quendal/ui/tabs/ConnectTab.h"
#include "quendal/ui/EventLogController.h"
#include "quendal/ui/widgets/ContactorButton.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RefreshingComboBox.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace quendal::application {

namespace {

// How long waitForRow keeps looking for a destination row before it gives up.
constexpr int kRowWaitMs = 10000;
// How long pickNetwork waits for the Network pop-up's list to become visible.
constexpr int kPopUpWaitMs = 2000;

// A null point, which is (0,0), means the widget's centre, so a click aimed at exactly (0,0) lands
// at the centre instead.
void click(QWidget& widget, QPoint at = {})
{
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget.rect().center() : at);
}

// Sentinel that pickRow resolves to count() - 1 only after the click has opened the pop-up, so
// rows the opening adds are counted.
constexpr int kLastRow = -1;

// Opens a pop-up with the mouse, points at the row (kLastRow: the last as it opens) and takes
// it with Return: the pop-up ignores a click released within a double click's time of its
// opening.
QString pickRow(QComboBox& popup, int row)
{
    // The row count is read after this click, because opening the pop-up can change its rows.
    click(popup);
    if (row == kLastRow) {
        row = popup.count() - 1;
    }
    QAbstractItemView* list = popup.view();
    // Catches a pop-up that did not open and a row that is out of range; the error reports the
    // resolved row, so kLastRow on an empty pop-up shows as -1.
    if (!list->isVisible() || row < 0 || row >= popup.count()) {
        return QStringLiteral("error the pop-up did not open on row %1").arg(row);
    }
    const QModelIndex index = list->model()->index(row, 0);
    // Brings the row into the viewport so that the hover below lands on it.
    list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // The row's rectangle may be wider than a narrow pop-up: aim inside what is shown.
    QTest::mouseMove(list->viewport(), QPoint(list->viewport()->width() / 2, list->visualRect(index).center().y()));
    // Return takes the hovered row; the answer reports the combo box's current text afterwards.
    QTest::keyClick(list, Qt::Key_Return);
    return QStringLiteral("ok %1").arg(popup.currentText());
}

// Notches of a mouse wheel over the widget: toward the user when positive, away when negative.
void turnMouseWheel(QWidget& widget, int notches)
{
    const QPoint middle = widget.rect().center();
    // In Qt a positive vertical angle delta turns away from the user, so positive notches send
    // negative steps: 3 notches become three events of -120 each. Zero notches send nothing.
    const int delta = notches > 0 ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent wheel(QPointF(middle), QPointF(widget.mapToGlobal(middle)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers each wheel event synchronously, so the widget has updated by the time
        // this returns.
        QApplication::sendEvent(&widget, &wheel);
    }
}

// One answer line: the line feeds a text may hold read as " / ".
QString oneLine(QString text)
{
    // For example "a\nb" becomes "a / b".
    return text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

} // namespace

// input_ watches file descriptor 0. dialogWatch_ polls for stray message boxes every 500 ms for as
// long as this object lives.
DeskScript::DeskScript(DeskApplication& run)
    : run_(run), input_(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&input_, &QSocketNotifier::activated, this, &DeskScript::readCommands);
    connect(&dialogWatch_, &QTimer::timeout, this, &DeskScript::escapeUnexpectedDialogs);
    dialogWatch_.start(500);
}

void DeskScript::readCommands()
{
    char buffer[4096];
    // A command may arrive split across reads, so bytes are added to pending_ and only whole lines
    // are run.
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Zero means end of file and a negative value means a read error; both end the run.
    if (count <= 0) {
        // The driver has gone: end the run the way a user would.
        input_.setEnabled(false);
        quit();
        return;
    }
    // Appended even when busy_ is set, because the outer call's loop below re-reads pending_ after
    // every command and so picks up lines that arrived while a command was waiting.
    pending_ += QString::fromUtf8(buffer, static_cast<qsizetype>(count));
    // One command at a time: a command that waits runs the event loop, and must not take
    // the next line in the middle of its own.
    if (busy_) {
        return;
    }
    busy_ = true;
    // The search restarts after each removal. A tail with no newline stays for the next read: "tab
    // A\nlev" runs "tab A" and keeps "lev".
    for (qsizetype end = pending_.indexOf(QLatin1Char('\n')); end >= 0; end = pending_.indexOf(QLatin1Char('\n'))) {
        const QString line = pending_.left(end).trimmed();
        pending_.remove(0, end + 1);
        // A line of spaces trims to empty and gets no answer, so perform never sees an empty word
        // list.
        if (!line.isEmpty()) {
            run(line);
        }
    }
    busy_ = false;
}

void DeskScript::run(const QString& line)
{
    // Runs of spaces collapse into one separator; log and field rejoin their words with single
    // spaces.
    const QString answer = perform(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    // Flushed at once because a pipe to the driver is otherwise buffered, and the driver waits for
    // each answer.
    std::printf("%s\n", qPrintable(answer));
    std::fflush(stdout);
}

QString DeskScript::perform(const QStringList& words)
{
    const QString& command = words.front();
    // A missing argument is an empty string, whose toInt() is 0.
    const auto argument = [&words](int i) { return i < words.size() ? words[i] : QString(); };
    if (command == QLatin1String("tab")) {
        return clickTab(argument(1));
    }
    if (command == QLatin1String("network")) {
        return pickNetwork(argument(1));
    }
    if (command == QLatin1String("start-address")) {
        // N counts from 1, so "start-address 1" points at row 0. A 0, or a word that is not a
        // number, gives -1, which pickRow reads as kLastRow.
        return pickRow(run_.mainWindow().connectTab().PopupMenuArtNetStartAddress(), argument(1).toInt() - 1);
    }
    if (command == QLatin1String("sacn-start-address")) {
        return pickRow(run_.mainWindow().connectTab().PopupMenuSacnStartAddress(), argument(1).toInt() - 1);
    }
    if (command == QLatin1String("sacn-mode")) {
        const QString mode = argument(1);
        if (mode != QLatin1String("multicast") && mode != QLatin1String("unicast")) {
            return QStringLiteral("error no sACN mode %1").arg(mode);
        }
        // Multicast is taken as row 0 and unicast as row 1.
        return pickRow(run_.mainWindow().connectTab().PopupMenuSacnMode(), mode == QLatin1String("unicast") ? 1 : 0);
    }
    if (command == QLatin1String("connect")) {
        return connectOutput(argument(1));
    }
    if (command == QLatin1String("dmxusb-port")) {
        return typeDmxUsbPath(argument(1));
    }
    if (command == QLatin1String("button")) {
        // Reports the caption without clicking.
        QPushButton* button = connectButton(argument(1));
        return button == nullptr ? QStringLiteral("error no output %1").arg(argument(1))
                                 : QStringLiteral("ok %1").arg(button->text());
    }
    if (command == QLatin1String("wait-row")) {
        return waitForRow(argument(1), argument(2));
    }
    if (command == QLatin1String("lever")) {
        // Passes the rest of the words, either "full", "zero" or "wheel N".
        return moveLever(argument(1).toInt(), words.mid(2));
    }
    if (command == QLatin1String("wheel")) {
        return turnWheel(argument(1), argument(2).toInt());
    }
    if (command == QLatin1String("clutch")) {
        return setClutch(argument(1).toInt(), argument(2));
    }
    if (command == QLatin1String("click")) {
        return clickButton(argument(1));
    }
    if (command == QLatin1String("tick")) {
        return tick(argument(1), argument(2));
    }
    if (command == QLatin1String("shown")) {
        return shownText(argument(1));
    }
    if (command == QLatin1String("log")) {
        return logLines(words.mid(1).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("switch")) {
        return clickSwitch(argument(1), argument(2).toInt());
    }
    if (command == QLatin1String("field")) {
        return typeInField(argument(1), words.mid(2).join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("levels")) {
        return levels();
    }
    if (command == QLatin1String("title")) {
        return QStringLiteral("ok ") + run_.mainWindow().windowTitle();
    }
    if (command == QLatin1String("quit")) {
        return quit();
    }
    return QStringLiteral("error unknown command %1").arg(command);
}

QString DeskScript::clickTab(const QString& title)
{
    // The first tab whose visible text matches exactly is clicked. The answer is "ok" only if the
    // bar then shows that tab as current.
    QTabBar& bar = *run_.mainWindow().windowTabPanel().tabBar();
    for (int tab = 0; tab < bar.count(); ++tab) {
        if (bar.tabText(tab) == title) {
            click(bar, bar.tabRect(tab).center());
            return bar.currentIndex() == tab ? QStringLiteral("ok") : QStringLiteral("error tab not shown");
        }
    }
    return QStringLiteral("error no tab %1").arg(title);
}

QString DeskScript::pickNetwork(const QString& prefix)
{
    ui::RefreshingComboBox& popup = run_.mainWindow().connectTab().PopupMenuArtNetNetwork();
    // Opening the pop-up reads the machine's interfaces afresh: look for the row after that.
    click(popup);
    // Polls the event loop for up to kPopUpWaitMs until the refreshed list is shown.
    if (!waitUntil([&popup] { return popup.view()->isVisible(); }, kPopUpWaitMs)) {
        return QStringLiteral("error the Network pop-up did not open");
    }
    int row = -1;
    QStringList rows;
    // Every row is kept for the error message. The first row whose text starts with the prefix
    // wins, so an empty prefix takes row 0.
    for (int i = 0; i < popup.count(); ++i) {
        rows << popup.itemText(i);
        if (row < 0 && popup.itemText(i).startsWith(prefix)) {
            row = i;
        }
    }
    // Closed so that pickRow's own click opens the pop-up again; the row index from this opening
    // is used for that one.
    popup.hidePopup();
    if (row < 0) {
        return QStringLiteral("error no network %1 among %2").arg(prefix, rows.join(QStringLiteral(" | ")));
    }
    return pickRow(popup, row);
}

// Shared by the "button" and "connect" commands. An unknown word gives nullptr, which both report
// as an error.
QPushButton* DeskScript::connectButton(const QString& output) const
{
    ui::ConnectTab& tab = run_.mainWindow().connectTab();
    if (output == QLatin1String("artnet")) {
        return &tab.BevelButtonConnectArtNet();
    }
    if (output == QLatin1String("lanbox")) {
        return &tab.BevelButtonConnectLanBox();
    }
    if (output == QLatin1String("sacn")) {
        return &tab.BevelButtonConnectSacn();
    }
    if (output == QLatin1String("dmxusb")) {
        return &tab.BevelButtonConnectDmxUsb();
    }
    return nullptr;
}

QString DeskScript::typeDmxUsbPath(const QString& path)
{
    // The pop-up's last row asks for the path in a dialog of its own, which this answers
    // from inside its event loop.
    QComboBox& popup = run_.mainWindow().connectTab().PopupMenuDmxUsbPort();
    // Ensures only the first input dialog gets the path, even if the timer fires again before the
    // dialog closes.
    bool answered = false;
    QTimer typing;
    // Fires every 10 ms while pickRow sits inside the dialog's nested event loop, fills in the
    // path and accepts. Modal widgets that are not input dialogs are ignored.
    connect(&typing, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !answered) {
            answered = true;
            dialog->setTextValue(path);
            dialog->accept();
        }
    });
    typing.start(10);
    // The last row, as the pop-up opens, is the one that asks for a path.
    const QString picked = pickRow(popup, kLastRow);
    typing.stop();
    // With no dialog seen, the error carries pickRow's own answer.
    if (!answered) {
        return QStringLiteral("error no path was asked for: %1").arg(picked);
    }
    return QStringLiteral("ok %1").arg(popup.currentText());
}

QString DeskScript::connectOutput(const QString& output)
{
    QPushButton* button = connectButton(output);
    if (button == nullptr) {
        return QStringLiteral("error no output %1").arg(output);
    }
    // Counts taken before the click. Success needs no new problem and at least one more box shown:
    // with 0 problems and 2 shown before, the result must be 0 and at least 3.
    const int problemsBefore = static_cast<int>(answers_.problems().size());
    const std::size_t shownBefore = answers_.shown().size();
    // Queued before the click because the warning box opens during the click.
    answers_.answer({QStringLiteral("Connect")});
    click(*button);
    if (answers_.problems().size() != problemsBefore || answers_.shown().size() == shownBefore) {
        return QStringLiteral("error the warning was not answered: %1").arg(answers_.problems().join(QStringLiteral("; ")));
    }
    return QStringLiteral("ok %1").arg(button->text());
}

QString DeskScript::waitForRow(const QString& address, const QString& output)
{
    QTreeWidget& list = run_.mainWindow().connectTab().DMXdestinationsLB();
    QTreeWidgetItem* found = nullptr;
    // Column 0 must match the address and column 2 the output. The event loop runs between checks
    // for up to kRowWaitMs.
    const bool listed = waitUntil(
        [&] {
            for (int row = 0; row < list.topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = list.topLevelItem(row);
                if (item->text(0) == address && item->text(2) == output) {
                    found = item;
                    return true;
                }
            }
            return false;
        },
        kRowWaitMs);
    if (!listed) {
        return QStringLiteral("error %1 output %2 never listed (%3 rows)").arg(address, output).arg(list.topLevelItemCount());
    }
    // Scrolled first so the item's visual rectangle lies inside the viewport, whose coordinates
    // the click uses.
    list.scrollToItem(found);
    click(*list.viewport(), list.visualItemRect(found).center());
    if (!found->isSelected()) {
        return QStringLiteral("error the row was not selected");
    }
    QStringList cells;
    // The answer lists every column, tab-separated.
    for (int column = 0; column < found->columnCount(); ++column) {
        cells << found->text(column);
    }
    return QStringLiteral("ok %1").arg(cells.join(QLatin1Char('\t')));
}

QString DeskScript::moveLever(int dimmer, const QStringList& how)
{
    // Levers are numbered 1 to 24 here, and a mode word is required.
    if (dimmer < 1 || dimmer > 24 || how.isEmpty()) {
        return QStringLiteral("error lever %1 %2").arg(dimmer).arg(how.join(QLatin1Char(' ')));
    }
    ui::DimmerLeverWidget& lever = *run_.mainWindow().deskView().lever(dimmer);
    const QPoint middle = lever.rect().center();
    if (how.front() == QLatin1String("full") || how.front() == QLatin1String("zero")) {
        // Presses at the middle, drags 1000 px up for full or down for zero, and releases there.
        // The answer is the dimmer's value after the drag.
        const QPoint far = middle + QPoint(0, how.front() == QLatin1String("full") ? -1000 : 1000);
        QTest::mousePress(&lever, Qt::LeftButton, {}, middle);
        QTest::mouseMove(&lever, far);
        QTest::mouseRelease(&lever, Qt::LeftButton, {}, far);
    } else if (how.front() == QLatin1String("wheel") && how.size() == 2) {
        turnMouseWheel(lever, how[1].toInt());
    } else {
        return QStringLiteral("error lever %1 %2").arg(dimmer).arg(how.join(QLatin1Char(' ')));
    }
    return QStringLiteral("ok %1").arg(lever.dimmer().value());
}

QString DeskScript::turnWheel(const QString& which, int notches)
{
    // "master" is index 0 and banks are 1 to kBankCount. A word that is not a number also gives 0
    // and is rejected: "wheel x 2" fails.
    const int index = which == QLatin1String("master") ? 0 : which.toInt();
    if (index < 0 || index > desk::kBankCount || (index == 0 && which != QLatin1String("master"))) {
        return QStringLiteral("error no wheel %1").arg(which);
    }
    ui::RotaryWheelWidget& wheel = *run_.mainWindow().deskView().wheel(index);
    turnMouseWheel(wheel, notches);
    return QStringLiteral("ok %1").arg(wheel.accessibleValue().toString());
}

QString DeskScript::setClutch(int bank, const QString& gearing)
{
    // Any word other than up, free or down leaves the optional empty, which is reported below.
    const std::optional<desk::ClutchGearing> wanted = gearing == QLatin1String("up")     ? desk::ClutchGearing::up
                                                      : gearing == QLatin1String("free") ? desk::ClutchGearing::free
                                                      : gearing == QLatin1String("down") ? desk::ClutchGearing::down
                                                                                          : std::optional<desk::ClutchGearing>();
    if (bank < 1 || bank > desk::kBankCount || !wanted) {
        return QStringLiteral("error clutch %1 %2").arg(bank).arg(gearing);
    }
    QRadioButton& button = *run_.mainWindow().deskView().clutchButton(bank, *wanted);
    click(button);
    // The click counts only if the radio button ends up checked.
    return button.isChecked() ? QStringLiteral("ok %1").arg(gearing) : QStringLiteral("error the clutch did not move");
}

QString DeskScript::clickButton(const QString& name)
{
    // The main window's children are searched recursively by object name and the first match is
    // used; a hidden button is refused.
    auto* button = run_.mainWindow().findChild<QAbstractButton*>(name);
    if (button == nullptr || !button->isVisible()) {
        return QStringLiteral("error no button %1 shown").arg(name);
    }
    click(*button);
    return QStringLiteral("ok %1").arg(button->text());
}

QString DeskScript::tick(const QString& name, const QString& state)
{
    auto* box = run_.mainWindow().findChild<QCheckBox*>(name);
    if (box == nullptr || (state != QLatin1String("on") && state != QLatin1String("off"))) {
        return QStringLiteral("error tick %1 %2").arg(name, state);
    }
    // The box is clicked only when its state differs, so "tick NAME on" twice clicks at most once.
    if (box->isChecked() != (state == QLatin1String("on"))) {
        click(*box);
    }
    return QStringLiteral("ok %1").arg(box->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
}

QString DeskScript::shownText(const QString& name) const
{
    // A missing widget is null, and qobject_cast of null is null, so it falls to the error. A
    // label is tried before a button.
    QWidget* widget = run_.mainWindow().findChild<QWidget*>(name);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    } else {
        return QStringLiteral("error no label or button %1").arg(name);
    }
    return QStringLiteral("ok %1\t%2").arg(oneLine(text), oneLine(widget->toolTip()));
}

QString DeskScript::logLines(const QString& holding) const
{
    // Keeps the log lines that contain the text, matched case-sensitively. Two matches give "ok
    // 2\tA\tB" and none give "ok 0"; an empty text matches every line, empty ones included.
    const QStringList lines = run_.log().logText().split(QLatin1Char('\n')).filter(holding);
    return QStringLiteral("ok %1%2").arg(lines.size()).arg(lines.isEmpty() ? QString() : QLatin1Char('\t') + lines.join(QLatin1Char('\t')));
}

QString DeskScript::clickSwitch(const QString& position, int index)
{
    ui::DeskView& desk = run_.mainWindow().deskView();
    ui::ContactorButton* button = nullptr;
    // Any std::exception from a lookup becomes an error answer carrying its message. An unknown
    // position leaves button null.
    try {
        if (position == QLatin1String("on")) {
            button = desk.onSwitch(index);
        } else if (position == QLatin1String("dim")) {
            button = desk.dimSwitch(index);
        } else if (position == QLatin1String("off")) {
            button = desk.offSwitch(index);
        }
    } catch (const std::exception& error) {
        return QStringLiteral("error %1").arg(QString::fromLocal8Bit(error.what()));
    }
    if (button == nullptr) {
        return QStringLiteral("error no %1 switch %2").arg(position).arg(index);
    }
    click(*button);
    // A checked contactor is reported as down.
    return QStringLiteral("ok %1").arg(button->isChecked() ? QStringLiteral("down") : QStringLiteral("up"));
}

QString DeskScript::levels() const
{
    QStringList levers;
    QStringList lamps;
    // Levers give what each widget shows and lamps give the application's level for the same
    // dimmer, so the two rows can be compared.
    for (int dimmer = 1; dimmer <= desk::kDimmerCount; ++dimmer) {
        levers << QString::number(run_.mainWindow().deskView().lever(dimmer)->dimmer().value());
        lamps << QString::number(run_.app().level.level(dimmer));
    }
    return QStringLiteral("ok %1 | %2").arg(levers.join(QLatin1Char(' ')), lamps.join(QLatin1Char(' ')));
}

QString DeskScript::typeInField(const QString& field, const QString& text)
{
    ui::ConnectTab& tab = run_.mainWindow().connectTab();
    QLineEdit* edit = field == QLatin1String("port")            ? &tab.LanBoxPortEF()
                      : field == QLatin1String("address")       ? &tab.LanBoxIPaddressEF()
                      : field == QLatin1String("sacn-universe") ? &tab.SacnUniverseEF()
                      : field == QLatin1String("sacn-priority") ? &tab.SacnPriorityEF()
                      : field == QLatin1String("sacn-address")  ? &tab.SacnUnicastAddressEF()
                                                                : nullptr;
    if (edit == nullptr) {
        return QStringLiteral("error no field %1").arg(field);
    }
    // The click focuses the field and Ctrl+A selects all, so the typed text replaces the old
    // contents. The answer is what the field holds afterwards.
    click(*edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    return QStringLiteral("ok %1").arg(edit->text());
}

QString DeskScript::quit()
{
    // Triggering the menu action goes through the same path as the user's File > Quit. hasClosed()
    // decides the answer.
    run_.menus().action(ui::MenuItem::FileQuit).trigger();
    return run_.mainWindow().hasClosed() ? QStringLiteral("ok closed") : QStringLiteral("error the window stayed open");
}

void DeskScript::escapeUnexpectedDialogs()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Does nothing when there is no visible modal message box, or while answers_ is waiting for
    // boxes it expects.
    if (box == nullptr || !box->isVisible() || answers_.waiting() > 0) {
        return;
    }
    std::fprintf(stderr, "unexpected dialog: %s / %s\n", qPrintable(box->text()), qPrintable(box->informativeText()));
    // Escape presses the box's escape button, so the run cannot hang on a surprise.
    QTest::keyClick(box, Qt::Key_Escape);
}

// The condition is checked first, so one that already holds returns at once without running the
// event loop. WaitForMoreEvents blocks until an event arrives; the deadline timer's own event
// wakes it, and the condition is checked again before expired, so a condition met at the last
// moment still wins.
bool DeskScript::waitUntil(const std::function<bool()>& condition, int deadlineMs)
{
    bool expired = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    deadline.start(deadlineMs);
    while (!condition()) {
        if (expired) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace quendal::application
