#pragma once

#include "quendal/ui/tabs/testing/MessageBoxAnswers.h"

#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

class QPushButton;

#include <functional>

namespace quendal::application {

class DeskApplication;

// Works a running application through its widgets, one command per line read from the
// standard input, and answers each with one line on the standard output: "ok" and what
// the user would now see, or "error" and why. It lets a test driver in another process
// (one that can read what reached the network) play the user:
//
//   tab NAME                 clicks the tab with that title
//   network PREFIX           opens the Network pop-up and takes the row starting with PREFIX
//   start-address N          opens the Start Address pop-up and takes N
//   sacn-start-address N     the same in the sACN box
//   sacn-mode multicast|unicast  takes that row of the sACN box's pop-up
//   connect artnet|lanbox|sacn|dmxusb  presses the connect button and confirms the warning
//   button artnet|lanbox|sacn|dmxusb   the connect button's caption
//   dmxusb-port PATH         takes "Other…" in the DMX USB box's port pop-up and types PATH
//   wait-row IP OUTPUT       waits up to 10 s for that destination, then clicks its row
//   lever D full|zero        drags lever D far up or far down
//   lever D wheel N          turns the mouse wheel N notches toward the user over lever D (N < 0: away)
//   wheel master|B N         the same over the grand master or bank B's shaft wheel
//   clutch B up|free|down    clicks that gearing in bank B's clutch box
//   switch on|dim|off S      clicks contactor S (1-24 dimmers, 25-30 shafts, 31 master)
//   field port|address TEXT  clicks the LanBox field, selects all and types TEXT
//   field sacn-universe|sacn-priority|sacn-address TEXT  the same in the sACN box
//   click NAME               clicks the shown button of that object name
//   tick NAME on|off         clicks the check box of that object name unless it is so already
//   shown NAME               the text of the label or button of that object name, a tab, then
//                            its tool tip (line feeds in either as " / ")
//   log TEXT                 how many lines of the event log hold TEXT, then each, tab-separated
//   levels                   the 24 levers as their widgets show them, then the 24 lamps' levels
//   title                    the main window's title
//   quit                     File > Quit; the program ends once the window has closed
//
// A message box that no command expects is reported on the standard error and escaped,
// so that a surprise cannot hang the run.
class DeskScript final : public QObject {
    Q_OBJECT

public:
    // Reads from the standard input until quit or its end.
    explicit DeskScript(DeskApplication& run);

private:
    void readCommands();
    void run(const QString& line);
    // The answer line for one command.
    QString perform(const QStringList& words);
    QString clickTab(const QString& title);
    QString pickNetwork(const QString& prefix);
    QString connectOutput(const QString& output);
    QPushButton* connectButton(const QString& output) const;
    QString typeDmxUsbPath(const QString& path);
    QString waitForRow(const QString& address, const QString& output);
    QString moveLever(int dimmer, const QStringList& how);
    QString turnWheel(const QString& which, int notches);
    QString setClutch(int bank, const QString& gearing);
    QString clickButton(const QString& name);
    QString tick(const QString& name, const QString& state);
    QString shownText(const QString& name) const;
    QString logLines(const QString& holding) const;
    QString clickSwitch(const QString& position, int index);
    QString typeInField(const QString& field, const QString& text);
    QString levels() const;
    QString quit();
    void escapeUnexpectedDialogs();
    static bool waitUntil(const std::function<bool()>& condition, int deadlineMs);

    DeskApplication& run_;
    QSocketNotifier input_;
    QTimer dialogWatch_;
    ui::testing::MessageBoxAnswers answers_{*this};
    QString pending_;
    bool busy_ = false;
};

} // namespace quendal::application
