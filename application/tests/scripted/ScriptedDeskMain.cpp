// The whole application, worked through its widgets by commands on the standard input (see
// DeskScript.h), for end-to-end tests that read what it sends from the other side of a
// network. Its outputs have no default addresses: the driver names the Art-Net broadcast
// address (and, if it wants, the LanBox bind address), so that nothing is ever sent where
// the driver did not choose.
//
//   quendal_scripted_desk --config FOLDER --artnet-broadcast ADDRESS [--lanbox-bind ADDRESS]
//                         [--remote-listen ADDRESS] [--osc-bind ADDRESS]
//
// --remote-listen is where the remote page's server listens when the preferences file in
// FOLDER allows remote play ("remote.enabled" 1), whatever network it names. OSC control,
// when the preferences switch it on, listens on --osc-bind's address: loopback unless the
// driver names another.

#include "DeskScript.h"

#include "quendal/app/App.h"
#include "quendal/app/testing/ShellFakes.h"
#include "quendal/application/DeskApplication.h"
#include "quendal/ui/MainWindow.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace quendal;

struct Arguments {
    std::string config;
    std::string artNetBroadcast;
    std::optional<std::string> lanBoxBind;
    std::optional<std::string> oscBind;
    std::string remoteListen;
};

std::optional<Arguments> parse(const QStringList& words)
{
    Arguments arguments;
    for (qsizetype i = 1; i + 1 < words.size(); i += 2) {
        const std::string value = words[i + 1].toStdString();
        if (words[i] == QLatin1String("--config")) {
            arguments.config = value;
        } else if (words[i] == QLatin1String("--artnet-broadcast")) {
            arguments.artNetBroadcast = value;
        } else if (words[i] == QLatin1String("--lanbox-bind")) {
            arguments.lanBoxBind = value;
        } else if (words[i] == QLatin1String("--osc-bind")) {
            arguments.oscBind = value;
        } else if (words[i] == QLatin1String("--remote-listen")) {
            arguments.remoteListen = value;
        } else {
            return std::nullopt;
        }
    }
    if (words.size() % 2 == 0 || arguments.config.empty() || arguments.artNetBroadcast.empty()) {
        return std::nullopt;
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qtApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::optional<Arguments> arguments = parse(QApplication::arguments());
    if (!arguments) {
        std::fprintf(stderr, "usage: quendal_scripted_desk --config FOLDER --artnet-broadcast ADDRESS "
                             "[--lanbox-bind ADDRESS] [--remote-listen ADDRESS] [--osc-bind ADDRESS]\n");
        return 2;
    }

    application::DeskNetworkSetup network;
    network.artNet.broadcastAddress = arguments->artNetBroadcast;
    if (arguments->lanBoxBind) {
        network.lanBoxBindAddress = *arguments->lanBoxBind;
    }
    network.remoteListenAddress = arguments->remoteListen;
    // Never the production default here: OSC listens only where the driver says, or not at all.
    network.oscBindAddress = arguments->oscBind.value_or("127.0.0.1");
    app::testing::PrintedMessages messages;
    app::testing::NoLogFileChosen files;
    application::DeskApplication run(application::DeskApplicationSetup{
        messages, files, std::filesystem::path(arguments->config), [] { QCoreApplication::exit(EXIT_SUCCESS); },
        network});
    run.open();
    run.mainWindow().activateWindow();
    if (!QTest::qWaitForWindowActive(&run.mainWindow())) {
        std::fprintf(stderr, "the main window did not become active\n");
        return 1;
    }
    application::DeskScript script(run);
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
