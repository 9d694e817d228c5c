#include "quendal/application/CommandLine.h"

#include <gtest/gtest.h>

namespace quendal::application {
namespace {

using Action = CommandLineRequest::Action;

CommandLineRequest read(QStringList arguments)
{
    const CommandLine commandLine(QStringLiteral("quendal"), QStringLiteral("Quendal"), QStringLiteral("2.4.6"));
    arguments.prepend(QStringLiteral("/opt/somewhere/bin/quendal"));
    return commandLine.read(arguments);
}

TEST(CommandLine, NoArgumentsStartTheDeskOnTheDisplayTheEnvironmentGives)
{
    const CommandLineRequest request = read({});
    EXPECT_EQ(request.action, Action::startDesk);
    EXPECT_FALSE(request.platformChosen);
}

TEST(CommandLine, VersionPrintsTheNameAndVersionOnOneLine)
{
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const CommandLineRequest request = read({option});
        EXPECT_EQ(request.action, Action::printAnswer) << option.toStdString();
        EXPECT_EQ(request.text, QStringLiteral("Quendal 2.4.6\n")) << option.toStdString();
        EXPECT_EQ(request.exitStatus, 0);
    }
}

TEST(CommandLine, HelpNamesTheProgramAndItsOwnOptionsOnly)
{
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("-?")}) {
        const CommandLineRequest request = read({option});
        EXPECT_EQ(request.action, Action::printAnswer) << option.toStdString();
        EXPECT_TRUE(request.text.startsWith(QStringLiteral("Usage: quendal [options]\n"))) << request.text.toStdString();
        EXPECT_TRUE(request.text.contains(QStringLiteral("--version")));
        EXPECT_TRUE(request.text.contains(QStringLiteral("--help-all")));
        EXPECT_FALSE(request.text.contains(QStringLiteral("--platform")));
        EXPECT_EQ(request.exitStatus, 0);
    }
}

TEST(CommandLine, HelpAllAddsTheQtOptions)
{
    const CommandLineRequest request = read({QStringLiteral("--help-all")});
    EXPECT_EQ(request.action, Action::printAnswer);
    for (const char* option : {"--version", "--platform <name[:options]>", "--style <style>", "--session <session>",
                               "--reverse", "--display <display>"})
        EXPECT_TRUE(request.text.contains(QString::fromLatin1(option))) << option;
}

TEST(CommandLine, QtOptionsAreLeftForQApplicationInEitherSpelling)
{
    const CommandLineRequest request =
        read({QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--stylesheet=desk.qss"),
              QStringLiteral("-reverse"), QStringLiteral("-session"), QStringLiteral("1a2b3c"),
              QStringLiteral("-qwindowgeometry"), QStringLiteral("1000x654+0+0"), QStringLiteral("-widgetcount")});
    EXPECT_EQ(request.action, Action::startDesk) << request.text.toStdString();
    EXPECT_FALSE(request.platformChosen);
}

TEST(CommandLine, APlatformOnTheCommandLineIsNoted)
{
    for (const QStringList& arguments : {QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")},
                                        QStringList{QStringLiteral("--platform=xcb")}}) {
        const CommandLineRequest request = read(arguments);
        EXPECT_EQ(request.action, Action::startDesk) << request.text.toStdString();
        EXPECT_TRUE(request.platformChosen) << arguments.join(u' ').toStdString();
    }
}

void expectOneLineMistake(const QStringList& arguments, const QString& naming)
{
    const CommandLineRequest request = read(arguments);
    const std::string given = arguments.join(u' ').toStdString();
    EXPECT_EQ(request.action, Action::reportError) << given;
    EXPECT_EQ(request.exitStatus, 2) << given;
    EXPECT_TRUE(request.text.startsWith(QStringLiteral("quendal: "))) << request.text.toStdString();
    EXPECT_TRUE(request.text.contains(naming)) << request.text.toStdString();
    EXPECT_TRUE(request.text.contains(QStringLiteral("quendal --help"))) << request.text.toStdString();
    EXPECT_EQ(request.text.count(u'\n'), 1) << request.text.toStdString();
    EXPECT_TRUE(request.text.endsWith(u'\n'));
}

TEST(CommandLine, AnUnknownOptionIsOneLineAndStatusTwo)
{
    expectOneLineMistake({QStringLiteral("--fullscreen")}, QStringLiteral("'fullscreen'"));
    // A single dash starts a word, never a bundle of letters: -vh is not -v -h.
    expectOneLineMistake({QStringLiteral("-vh")}, QStringLiteral("'vh'"));
    // Even beside --version, which would otherwise end the run with success.
    expectOneLineMistake({QStringLiteral("--version"), QStringLiteral("--bogus")}, QStringLiteral("'bogus'"));
}

TEST(CommandLine, AMissingValueIsAMistake)
{
    expectOneLineMistake({QStringLiteral("-platform")}, QStringLiteral("'-platform'"));
}

TEST(CommandLine, AWordThatIsNotAnOptionIsAMistake)
{
    expectOneLineMistake({QStringLiteral("version")}, QStringLiteral("'version'"));
    expectOneLineMistake({QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("show.qlc")},
                         QStringLiteral("'show.qlc'"));
}

} // namespace
} // namespace quendal::application
