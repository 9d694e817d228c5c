#pragma once

#include "quendal/application/CommandLineRequest.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <vector>

namespace quendal::application {

// The quendal command line: --help, --help-all, --version, and the options every Qt program
// takes (-platform, -style, -session, ...), which are accepted here and left in place for
// QApplication to act on.
//
// It is read before the QApplication exists, because that needs a display: --help, --version
// and a mistyped option are answered on a machine without one, and a mistake never opens a
// window.
class CommandLine {
public:
    // A mistake in the arguments, as usual for command-line programs (1 is a failed run).
    static constexpr int kUsageErrorStatus = 2;

    // `programName` is how the usage line and the error line name the program (the file
    // name it was started as); `applicationName` and `version` make the --version line.
    CommandLine(QString programName, QString applicationName, QString version);

    // `arguments` as the program received them, the program itself first.
    CommandLineRequest read(const QStringList& arguments) const;

private:
    QString helpText(bool withQtOptions) const;

    QString programName_;
    QString versionLine_;
    QCommandLineOption help_;
    QCommandLineOption helpAll_;
    QCommandLineOption version_;
    std::vector<QCommandLineOption> qtOptions_;
};

} // namespace quendal::application
