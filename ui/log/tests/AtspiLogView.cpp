// The log view alone in a window, for reading through AT-SPI as a screen reader does (see
// log_atspi_test.py). Commands, one a line on standard input, each answered on one line:
//   add TEXT     a new entry at the end        -> ok
//   caret        where the caret is            -> caret LINE COLUMN
//   selected     the selected text, "\n" as \n -> selected TEXT
//   quit
// It prints "ready" once the window shows.

#include "quendal/app/LogStore.h"
#include "quendal/ui/LogTextArea.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>

using namespace quendal;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    app::LogStore store;
    for (const char* line : {"Dimmer 1 set to 4", "Red clutch up", "Caf\xc3\xa9 cue 3"}) {
        store.append(line);
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Log"));
    window.resize(420, 320);
    auto* area = new ui::LogTextArea(&window);
    area->setAccessibleName(QStringLiteral("Log"));
    area->setGeometry(10, 10, 400, 300);
    area->showLog(store);

    const auto answer = [](const QString& text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    };
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        if (line.rfind("add ", 0) == 0) {
            store.append(std::string_view(line).substr(4));
            area->linesAdded();
            answer(QStringLiteral("ok"));
        } else if (line == "caret") {
            answer(QStringLiteral("caret %1 %2").arg(area->caret().line).arg(area->caret().column));
        } else if (line == "selected") {
            QString selected = area->selectedText();
            answer(QStringLiteral("selected ") + selected.replace(QLatin1Char('\n'), QStringLiteral("\\n")));
        } else {
            answer(QStringLiteral("error ") + QString::fromStdString(line));
        }
    });

    window.show();
    window.activateWindow();
    area->setFocus();
    QTimer::singleShot(0, [&] { answer(QStringLiteral("ready")); });
    return QApplication::exec();
}
