#include "quendal/app/App.h"

#include "quendal/app/LogFileChooser.h"
#include "quendal/app/LogFileFormat.h"
#include "quendal/app/MessagePresenter.h"
#include "quendal/app/PreferencesFolder.h"

#include <QDir>
#include <QSaveFile>

#include <string>
#include <utility>

namespace quendal::app {

App::App(MessagePresenter& messages, LogFileChooser& chooser, QObject* parent)
    : QObject(parent), pMessages(messages), pChooser(chooser), pNow([] { return QDateTime::currentDateTime(); })
{
}

// The store writes the preferences file as it goes.
App::~App() = default;

QString App::shortVersion()
{
    return QStringLiteral("%1.%2.%3").arg(kVersion.major).arg(kVersion.minor).arg(kVersion.bug);
}

void App::Event_Open()
{
    Event_Open(userConfigFolder());
}

void App::Event_Open(std::optional<std::filesystem::path> preferencesFolder)
{
    if (pPreferences) {
        return;
    }
    setShowTT(true);
    pPreferences = std::make_unique<cQZpreferencesManager>(
        std::string(kApplicationIdentifier), std::move(preferencesFolder),
        [this](const std::string& message) { pMessages.showMessage(QString::fromStdString(message)); });
}

cQZpreferencesManager& App::preferences()
{
    if (!pPreferences) {
        Event_Open();
    }
    return *pPreferences;
}

void App::setShowTT(bool on)
{
    if (pShowTT != on) {
        pShowTT = on;
        emit showTTChanged(on);
    }
}

void App::setOpenFlag(bool& flag, bool open)
{
    if (flag != open) {
        flag = open;
        emit openWindowsChanged();
    }
}

void App::setWindowIsOpenLog(bool open)
{
    setOpenFlag(pWindowIsOpenLog, open);
}

void App::setWindowIsOpenManual(bool open)
{
    setOpenFlag(pWindowIsOpenManual, open);
}

void App::setWindowIsOpenAbout(bool open)
{
    setOpenFlag(pWindowIsOpenAbout, open);
}

LogSaveResult App::SaveLogFile(const QString& text)
{
    if (!pLogFile) {
        pLogFile = pChooser.chooseLogFile();
        if (!pLogFile) {
            return LogSaveResult::cancelled;
        }
    }
    const QString path = *pLogFile;
    const QByteArray bytes = (logFileHeader(pNow(), QLocale::system()) + text).toUtf8();

    // The new text replaces the old file only once it is all written, so a failed save
    // leaves the previous log intact. Where the folder forbids the temporary file but the
    // file itself may be written, it is written in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        reportSaveFailure(path, file.errorString());
        return LogSaveResult::failed;
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        reportSaveFailure(path, reason);
        return LogSaveResult::failed;
    }
    if (!file.commit()) {
        reportSaveFailure(path, file.errorString());
        return LogSaveResult::failed;
    }
    emit logFileSaved();
    return LogSaveResult::saved;
}

void App::reportSaveFailure(const QString& file, const QString& reason)
{
    // Forgotten first, so that whatever the message leads to, the next save asks anew.
    pLogFile.reset();
    pMessages.showMessage(QStringLiteral("The log could not be saved to \"%1\".\n\n%2")
                              .arg(QDir::toNativeSeparators(file), reason));
}

} // namespace quendal::app
