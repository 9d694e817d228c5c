// The whole application, worked through its widgets by commands on the standard input (see
// DeskScript.h), for end-to-end tests that read what it sends from the other side of a
// network. Its outputs have no default addresses: the driver names the Art-Net broadcast
// address (and, if it wants, the LanBox bind address), so that nothing is ever sent where
// the driver did not choose.
//
//   quendal_scripted_desk --config FOLDER --artnet-broadcast ADDRESS [--lanbox-bind ADDRESS]
//                         [--remote-listen ADDRESS] [--osc-bind ADDRESS] [--second-start read-only|quit]
//
// --remote-listen is where the remote page's server listens when the preferences file in
// FOLDER allows remote play ("remote.enabled" 1), whatever network it names. OSC control,
// when the preferences switch it on, listens on --osc-bind's address: loopback unless the
// driver names another.
//
// FOLDER is locked as the program locks it. When another desk holds it, the question the
// program would ask goes to the standard error ("second start: ...", its lines joined by
// " / ") and --second-start answers it: quit (the default) ends with status 0 before
// anything is made, read-only plays without storing anything.

#include "DeskScript.h"

#include "quendal/app/App.h"
#include "quendal/app/testing/ShellFakes.h"
#include "quendal/application/DeskApplication.h"
#include "quendal/application/FolderClaim.h"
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
    application::SecondStartAnswer secondStart = application::SecondStartAnswer::quit;
};

// The program's question, answered as the driver said.
class PrintedSecondStartQuestion final : public application::SecondStartQuestion {
public:
    explicit PrintedSecondStartQuestion(application::SecondStartAnswer answer) : answer_(answer) {}
    application::SecondStartAnswer ask(const application::FolderHolder& holder) override
    {
        QString text = application::secondStartText(holder);
        text.replace(QStringLiteral("\n\n"), QStringLiteral(" / "));
        std::fprintf(stderr, "second start: %s\n", qPrintable(text));
        return answer_;
    }

private:
    application::SecondStartAnswer answer_;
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
        } else if (words[i] == QLatin1String("--second-start") && (value == "read-only" || value == "quit")) {
            arguments.secondStart = value == "read-only" ? application::SecondStartAnswer::playReadOnly
                                                         : application::SecondStartAnswer::quit;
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
                             "[--lanbox-bind ADDRESS] [--remote-listen ADDRESS] [--osc-bind ADDRESS] "
                             "[--second-start read-only|quit]\n");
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
    const std::filesystem::path folder(arguments->config);
    PrintedSecondStartQuestion secondStart(arguments->secondStart);
    const application::FolderClaim claim(folder, secondStart);
    if (claim.outcome() == application::FolderClaim::Outcome::quit) {
        return EXIT_SUCCESS;
    }
    app::testing::PrintedMessages messages;
    app::testing::NoLogFileChosen files;
    application::DeskApplication run(application::DeskApplicationSetup{
        messages, files, folder, [] { QCoreApplication::exit(EXIT_SUCCESS); }, network, nullptr, &claim});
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
