#pragma once

#include <QString>

namespace quendal::application {

// What the command line asks of this run: start the desk, or end at once with a text.
struct CommandLineRequest {
    enum class Action {
        startDesk,   // no text; the Qt options are left for QApplication to take
        printAnswer, // `text` goes to the standard output, then the run ends with `exitStatus`
        reportError, // `text` (one line) goes to the standard error, then the run ends
    };

    Action action = Action::startDesk;
    QString text;
    int exitStatus = 0;
    // startDesk: -platform names the Qt platform plugin (offscreen, wayland...), so whether a
    // display is there is that plugin's to say, not the display variables'.
    bool platformChosen = false;
};

} // namespace quendal::application
