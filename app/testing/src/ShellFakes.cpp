#include "quendal/app/testing/ShellFakes.h"

#include <QFile>

#include <cstdio>

namespace quendal::app::testing {

void PrintedMessages::showMessage(const QString& message)
{
    std::fprintf(stderr, "message: %s\n", qPrintable(message));
}

std::optional<QString> ScriptedLogFileChooser::chooseLogFile()
{
    ++timesAsked;
    if (answers.empty()) {
        return std::nullopt;
    }
    const bool chosen = answers.front().has_value();
    const QString file = answers.front().value_or(QString());
    answers.pop_front();
    if (!chosen) {
        return std::nullopt;
    }
    return file;
}

TestApp::TestApp() : app(messages, chooser)
{
    app.Event_Open(pFolder.path().toStdString());
    app.setClock(&TestApp::fixedTime);
}

QDateTime TestApp::fixedTime()
{
    return QDateTime(QDate(2024, 3, 5), QTime(21, 7, 3));
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace quendal::app::testing
