// Quendal: the shaft-driven stage-lighting desk on the screen.

#include "quendal/app/App.h"
#include "quendal/app/PreferencesFolder.h"
#include "quendal/app/QtLogFileChooser.h"
#include "quendal/app/QtMessagePresenter.h"
#include "quendal/app/TerminationSignals.h"
#include "quendal/application/DeskApplication.h"
#include "quendal/application/StartupReport.h"
#include "quendal/ui/MainWindow.h"
#include "quendal/ui/SignalQuitPath.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt ends the process with a long message when it finds no display; say what to do instead.
bool displayMissing()
{
    const auto unset = [](const char* name) { return qEnvironmentVariableIsEmpty(name); };
    return unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quendal;

    if (displayMissing()) {
        std::fprintf(stderr, "quendal: no display (DISPLAY and WAYLAND_DISPLAY are unset); run it on a desktop, "
                             "or under a virtual one: xvfb-run -s '-screen 0 1280x800x24' quendal (package xvfb)\n");
        return EXIT_FAILURE;
    }

    // High-resolution screens: Qt 6 scales by each screen's own ratio and draws the 2x and 3x
    // pictures there; fractional ratios are kept as they are rather than rounded.
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendal"));
    QApplication::setOrganizationName(QString::fromLatin1(app::App::kCompanyName));
    QApplication::setApplicationVersion(app::App::shortVersion());
    QApplication::setDesktopFileName(QString::fromLatin1(kApplicationIdentifier.data(),
                                                         qsizetype(kApplicationIdentifier.size())));
    // The main window's close steps end the run, never the last window closing by itself.
    QApplication::setQuitOnLastWindowClosed(false);

    // The log's file type ("Text") is the save dialog's only filter; on this platform there
    // is nothing to register beforehand.
    app::QtMessagePresenter messages;
    app::QtLogFileChooser logFileChooser;
    application::DeskApplication run(application::DeskApplicationSetup{
        messages, logFileChooser, userConfigFolder(), [] { QCoreApplication::exit(EXIT_SUCCESS); }});

    app::TerminationSignals caught;
    ui::SignalQuitPath signalQuit(caught, [&run] { run.mainWindow().quitApplication(); });
    application::StartupReport startupReport(run.mainWindow());

    run.open();
    return QApplication::exec();
}
