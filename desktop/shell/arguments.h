// The command line: `dentara [--screenshot FILE] [DESIGN|LINK]`, and what a list of
// arguments (this launch's, or those a second launch hands over) asks the program to open.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dentara::shell {

struct LaunchOptions {
    std::optional<QString> screenshot;  // save the ready window as PNG here, then quit
    QStringList documents;              // the positional arguments, as given
    QString error;                      // a usage error; the program says it and ends with 2
    bool help = false;
    bool version = false;
};

// Reads the program's arguments (the first is the program itself).
LaunchOptions parseLaunch(const QStringList& arguments);

// What to open: a document path or a share link.
struct OpenRequest {
    std::optional<QString> path{};  // an existing .dn or .dn3 file
    std::optional<QString> link{};  // "dentara:/#d3:…" or a bare "d3:…" code
};

// Whether an argument is a share link rather than a path.
bool isLinkArgument(const QString& argument);

// The first argument that is a share link or names an existing file with the extension "dn"
// or "dn3" (letter case ignored), by its path or a file URL; the others are ignored. Nothing
// when none is.
std::optional<OpenRequest> openRequest(const QStringList& arguments);

// The arguments as a second launch hands them over: paths (and file URLs) made absolute paths
// against `workingDir` (the receiving program runs elsewhere), links as they are.
QStringList handOverArguments(const QStringList& arguments, const QString& workingDir);

}  // namespace dentara::shell
