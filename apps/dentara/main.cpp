// The desktop program: `dentara [--screenshot FILE] [DESIGN|LINK]`. A second launch hands its
// arguments to the running program and ends; with --screenshot the program starts as usual,
// saves its window as PNG once ready and drawn, and quits.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "desktop/shell/application.h"
#include "desktop/shell/arguments.h"
#include "desktop/shell/dialog_provider.h"
#include "desktop/shell/identity.h"
#include "desktop/shell/single_instance.h"

using namespace dentara::shell;

namespace {

void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

const char* const kUsage =
    "Usage: dentara [--screenshot FILE] [DESIGN|LINK]\n"
    "  DESIGN             a .dn or .dn3 document to open\n"
    "  LINK               a share link (dentara:/#d3:...) or a bare d3:... code\n"
    "  --screenshot FILE  start, save the window as PNG once it is drawn, and quit\n"
    "A second launch hands its document or link to the running program.\n";

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationId);
    QCoreApplication::setApplicationVersion(kVersion);
    QGuiApplication::setApplicationDisplayName(kProductName);
    QGuiApplication::setDesktopFileName(kApplicationId);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/dentara.svg")));

    const LaunchOptions options = parseLaunch(QCoreApplication::arguments());
    if (!options.error.isEmpty()) {
        print(stderr, "dentara: " + options.error + "\n" + kUsage);
        return 2;
    }
    if (options.help) {
        print(stdout, kUsage);
        return 0;
    }
    if (options.version) {
        print(stdout, kProductName + " " + kVersion + "\n");
        return 0;
    }

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A screenshot is a run of its own: it neither hands over nor answers later launches.
    SingleInstance instance(instanceName(dataFolder));
    if (!options.screenshot) {
        const QStringList handed = handOverArguments(options.documents, QDir::currentPath());
        if (instance.handOver(handed)) return 0;
        if (!instance.listen()) {
            if (instance.handOver(handed)) return 0;  // one started at the same moment
            print(stderr, "dentara: the running program could not be reached\n");
        }
    }

    NativeDialogs dialogs;
    Application program(dialogs, dataFolder);
    QObject::connect(&instance, &SingleInstance::received, &program, &Application::receive);
    program.start(openRequest(options.documents));
    dialogs.setParent(&program.window());

    if (options.screenshot) {
        // Ready: the window is shown; one turn of the event loop lays it out and draws it.
        QTimer::singleShot(0, &program, [&program, file = *options.screenshot] {
            const bool saved = program.screenshot(file);
            if (!saved) print(stderr, "dentara: could not write " + file + "\n");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
