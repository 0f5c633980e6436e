#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

namespace flipbook {
namespace {

// The options every Qt program takes, which QGuiApplication, QApplication and
// Qt's X11 platform consume themselves. Declared here only so they are not
// called unknown.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("style"),         QStringLiteral("stylesheet"),
    QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),       QStringLiteral("display"),
    QStringLiteral("geometry"),      QStringLiteral("name"),
    QStringLiteral("visual"),
};
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                              QStringLiteral("nograb"), QStringLiteral("dograb")};

QString usage()
{
    return QStringLiteral(
        "Usage: flipbook [options] [folder]\n"
        "Plays four pictures in a loop as a flip-book, with a stopwatch.\n"
        "\n"
        "  folder         a folder holding the frames M131.jpg to M134.jpg, played\n"
        "                 instead of the GCL folder beside the program\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's own options, such as -style NAME or -platform NAME, work as in every\n"
        "Qt program.\n");
}

CommandLine answer(CommandLine::Action action, const QString& text)
{
    CommandLine line;
    line.action = action;
    line.text = text;
    return line;
}

CommandLine refuse(const QString& complaint, bool withUsage)
{
    QString text = QStringLiteral("flipbook: ") + complaint + QLatin1Char('\n');
    if (withUsage) {
        text += usage();
    }
    return answer(CommandLine::Action::Refuse, text);
}

// The parser reads text, so each byte of an argument is carried as the one
// character of the same number: the options are ASCII either way, and a
// folder's name comes back byte for byte, whatever its bytes.
QStringList carried(const QList<QByteArray>& arguments)
{
    QStringList texts;
    for (const QByteArray& argument : arguments) {
        texts << QString::fromLatin1(argument);
    }
    return texts;
}

// What was carried, as the text it spells for the reader.
QString shown(const QString& carriedText)
{
    return QFile::decodeName(carriedText.toLatin1());
}

} // namespace

CommandLine parseCommandLine(const QList<QByteArray>& rawArguments, const QString& version)
{
    const QStringList arguments = carried(rawArguments);
    QCommandLineParser parser;
    // Qt's options are written with one dash (-style), so ours are read the
    // same way: -help is --help, not -h -e -l -p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption showVersion(
        QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(showVersion);
    for (const QString& name : kQtOptionsWithValue) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString& name : kQtFlags) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments)) {
        return refuse(shown(parser.errorText()), true);
    }
    if (parser.isSet(help)) {
        return answer(CommandLine::Action::ShowHelp, usage());
    }
    if (parser.isSet(showVersion)) {
        return answer(CommandLine::Action::ShowVersion,
                      QStringLiteral("flipbook %1\n").arg(version));
    }

    CommandLine play;
    play.qtArgumentCount = static_cast<int>(arguments.indexOf(QStringLiteral("--"), 1));
    if (play.qtArgumentCount < 0) {
        play.qtArgumentCount = static_cast<int>(arguments.size());
    }
    play.qtPlatform = shown(parser.value(QStringLiteral("platform")));
    play.qtDisplay = shown(parser.value(QStringLiteral("display")));
    const QStringList folders = parser.positionalArguments();
    if (folders.isEmpty()) {
        return play;
    }
    if (folders.size() > 1) {
        return refuse(QStringLiteral("one folder at most, not %1.").arg(folders.size()), true);
    }
    std::variant<FrameFolder, QString> folder = FrameFolder::open(folders.front().toLatin1());
    if (const QString* complaint = std::get_if<QString>(&folder)) {
        return answer(CommandLine::Action::Refuse, *complaint);
    }
    play.frameFolder = std::get<FrameFolder>(std::move(folder));
    return play;
}

} // namespace flipbook
