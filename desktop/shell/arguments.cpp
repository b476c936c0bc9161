/*
 * Parses the command line and works out what an argument list asks to open. parseLaunch reads the
 * options with QCommandLineParser and stops at the first parse error. openRequest and
 * handOverArguments share pathOf, which turns a file: URL into a local path, and isLinkArgument,
 * which marks an argument as a share link that is passed on unchanged.
 */
#include "desktop/shell/arguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "desktop/shell/file_io.h"

namespace dentara::shell {

LaunchOptions parseLaunch(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Start as usual, save the main window as a PNG file once it is drawn, and "
                       "quit."),
        QStringLiteral("FILE"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    parser.addOption(screenshot);
    parser.addOption(help);
    parser.addOption(version);
    LaunchOptions options;
    // On a parse error only error is filled; screenshot, the flags and documents keep their
    // defaults.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (parser.isSet(screenshot)) options.screenshot = parser.value(screenshot);
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    options.documents = parser.positionalArguments();
    return options;
}

namespace {

// A desktop that opens a document through the desktop entry may name it by a file URL.
QString pathOf(const QString& argument) {
    // Only arguments starting with "file:" in any case are read as URLs; everything else is taken
    // as a path as given.
    if (!argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) return argument;
    return QUrl(argument).toLocalFile();  // empty for a URL that names no local file
}

}  // namespace

bool isLinkArgument(const QString& argument) {
    // The "dentara:" scheme matches in any letter case, the bare "d3:" prefix only in lower case.
    return argument.startsWith(QStringLiteral("dentara:"), Qt::CaseInsensitive) ||
           argument.startsWith(QStringLiteral("d3:"));
}

std::optional<OpenRequest> openRequest(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // Arguments are tried in order and the first match wins: for "a.txt d3:x b.dn" the link is
        // returned. An argument naming a missing or non-document file is skipped.
        if (isLinkArgument(argument)) return OpenRequest{.link = argument};
        const QString path = pathOf(argument);
        const QFileInfo info(path);
        if (!path.isEmpty() && info.isFile() && isDocumentPath(path))
            return OpenRequest{.path = info.absoluteFilePath()};
    }
    return std::nullopt;
}

QStringList handOverArguments(const QStringList& arguments, const QString& workingDir) {
    QStringList handed;
    const QDir dir(workingDir);
    for (const QString& argument : arguments) {
        const QString path = pathOf(argument);
        // Unlike openRequest, nothing is checked for existence here: "x.dn" with workingDir
        // "/home/u" becomes "/home/u/x.dn", an absolute path stays as it is, and a file URL naming
        // no local file is dropped.
        if (isLinkArgument(argument))
            handed << argument;
        else if (!path.isEmpty())
            handed << QDir::cleanPath(dir.absoluteFilePath(path));
    }
    return handed;
}

}  // namespace dentara::shell
