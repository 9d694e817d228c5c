#include "quendal/application/CommandLine.h"

#include <QCommandLineParser>

#include <utility>

namespace quendal::application {

namespace {

// The options QApplication and QGuiApplication document as taken by every program; X11's
// -display and -geometry among them. Those with a value name take a value.
struct QtOption {
    const char* name;
    const char* valueName;
    const char* description;
};

constexpr QtOption kQtOptions[] = {
    {"platform", "name[:options]", "Qt platform plugin to show the windows with (xcb, wayland, offscreen...)."},
    {"platformpluginpath", "path", "Folder to look for platform plugins in."},
    {"platformtheme", "theme", "Platform theme to use."},
    {"plugin", "plugin", "Extra input plugin to load."},
    {"qmljsdebugger", "port", "QML debugger connection, as -qmljsdebugger=port:1234."},
    {"qwindowgeometry", "geometry", "Geometry of the first window, as 1000x654+10+10."},
    {"qwindowicon", "icon", "Default window icon."},
    {"qwindowtitle", "title", "Title of the first window."},
    {"reverse", nullptr, "Lays the windows out right to left."},
    {"session", "session", "Session to restore, given by the session manager."},
    {"display", "display", "X11 display to open, as hostname:screen_number."},
    {"geometry", "geometry", "X11: geometry of the first window."},
    {"style", "style", "Widget style, as -style fusion."},
    {"stylesheet", "file", "Style sheet file to apply."},
    {"widgetcount", nullptr, "Reports undestroyed widgets at the end."},
};

QCommandLineOption qtOption(const QtOption& option)
{
    const QString name = QString::fromLatin1(option.name);
    const QString description = QString::fromLatin1(option.description);
    if (option.valueName == nullptr)
        return QCommandLineOption(name, description);
    return QCommandLineOption(name, description, QString::fromLatin1(option.valueName));
}

} // namespace

CommandLine::CommandLine(QString programName, QString applicationName, QString version)
    : programName_(std::move(programName)),
      versionLine_(applicationName + u' ' + version + u'\n'),
      help_({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
            QStringLiteral("Shows this help.")),
      helpAll_(QStringLiteral("help-all"), QStringLiteral("Shows this help with the Qt options.")),
      version_({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Shows the version."))
{
    for (const QtOption& option : kQtOptions)
        qtOptions_.push_back(qtOption(option));
}

CommandLineRequest CommandLine::read(const QStringList& arguments) const
{
    QCommandLineParser parser;
    // Qt's own options are single-dash words (-platform, -style), so every single-dash word is
    // read as one option, never as a bundle of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help_, helpAll_, version_});
    for (const QCommandLineOption& option : qtOptions_)
        parser.addOption(option);

    const QString tryHelp = QStringLiteral(" Try '%1 --help'.\n").arg(programName_);
    if (!parser.parse(arguments)) {
        return {CommandLineRequest::Action::reportError,
                programName_ + QStringLiteral(": ") + parser.errorText() + tryHelp, kUsageErrorStatus};
    }
    if (parser.isSet(helpAll_))
        return {CommandLineRequest::Action::printAnswer, helpText(true), 0};
    if (parser.isSet(help_))
        return {CommandLineRequest::Action::printAnswer, helpText(false), 0};
    if (parser.isSet(version_))
        return {CommandLineRequest::Action::printAnswer, versionLine_, 0};
    // The desk opens no files: a word that is not an option is a mistake, such as a
    // forgotten dash.
    if (!parser.positionalArguments().isEmpty()) {
        return {CommandLineRequest::Action::reportError,
                programName_ + QStringLiteral(": unexpected argument '%1'.").arg(parser.positionalArguments().first())
                    + tryHelp,
                kUsageErrorStatus};
    }
    CommandLineRequest start;
    start.platformChosen = parser.isSet(QStringLiteral("platform"));
    return start;
}

QString CommandLine::helpText(bool withQtOptions) const
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quendal: a shaft-driven stage-lighting desk on the screen, sending its dimmer levels\n"
                       "as DMX512 over Ethernet (Art-Net or LanBox)."));
    parser.addOptions({help_, helpAll_, version_});
    if (withQtOptions) {
        for (const QCommandLineOption& option : qtOptions_)
            parser.addOption(option);
    }
    // Without an application object the parser cannot know the program's name.
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), programName_);
    return text;
}

} // namespace quendal::application
