// The smaller services: the export name made safe and its filter, what the arguments ask to
// open, the hand-over between two programs (also over a socket left behind), the commands'
// text rules, the session file that a damaged copy never replaces, and the window's remembered
// size and place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "desktop/shell/arguments.h"
#include "desktop/shell/desktop_shell.h"
#include "desktop/shell/export_name.h"
#include "desktop/shell/file_io.h"
#include "desktop/shell/help_window.h"
#include "desktop/shell/identity.h"
#include "desktop/shell/single_instance.h"
#include "desktop/shell/window_state.h"
#include "support/qt_support.h"

namespace dentara::shell {
namespace {

// Keeps only the part after the last / or \, removes C0, DEL and C1 control characters, and falls
// back to "export" when nothing usable remains. That covers empty input, ".", a trailing ".." and
// a trailing slash.
TEST(ExportName, KeepsTheLastComponentWithoutControlCharacters) {
    struct Case {
        QString name, expected;
    };
    const Case cases[] = {
        {"Spur Gear 1.svg", "Spur Gear 1.svg"},
        {"../../x.stl", "x.stl"},
        {"a\\b\\c.dxf", "c.dxf"},
        {QString("tab\tand\x7f"
                 "del.obj"),
         "tabanddel.obj"},
        {QString::fromUtf8("r\xc2\x85ing.svg"), "ring.svg"},  // C1 control
        {"", "export"},
        {".", "export"},
        {"dir/..", "export"},
        {"folder/", "export"},
        {QString::fromUtf8("Zahnrad ü.svg"), QString::fromUtf8("Zahnrad ü.svg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(proposedExportName(c.name), c.expected);
    }
    // The extension is matched regardless of case: the label comes back upper case and the
    // extension lower case. A name with no extension gives no filter.
    EXPECT_EQ(exportFilter("my gears.SVG")->label, "SVG");
    EXPECT_EQ(exportFilter("my gears.SVG")->extensions, QStringList{"svg"});
    EXPECT_FALSE(exportFilter("export"));
}

// openRequest skips files that are not documents and files that do not exist. It takes the first
// existing .dn or .dn3 file, with the extension matched regardless of case, or the first link.
TEST(Arguments, TheFirstExistingDocumentOrLinkIsOpened) {
    QTemporaryDir dir;
    // Creates an empty file and returns its full path, so the test can tell an existing file from
    // a missing one.
    auto touch = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return dir.filePath(name);
    };
    const QString notes = touch("notes.txt"), upper = touch("GEARS.DN3"), plain = touch("b.dn");
    EXPECT_FALSE(openRequest({notes}));
    EXPECT_FALSE(openRequest({dir.filePath("missing.dn")}));
    EXPECT_EQ(openRequest({notes, dir.filePath("missing.dn"), upper, plain})->path, upper);
    // The link comes first here, so it wins over the later document. A link is accepted with or
    // without the "dentara:/#" prefix.
    EXPECT_EQ(openRequest({"dentara:/#d3:abc", plain})->link, "dentara:/#d3:abc");
    EXPECT_EQ(openRequest({"d3:abc"})->link, "d3:abc");

    // The desktop entry's %U: a file manager may name the document by its URL.
    const QString url = QUrl::fromLocalFile(upper).toString();
    // A file URL to a missing file is skipped, and a local file URL is turned back into its path.
    EXPECT_EQ(openRequest({"file:///no/such.dn", url})->path, upper);
    // A file URL that names a host is refused, since it points to another machine.
    EXPECT_FALSE(openRequest({"file://host.example/x.dn"}));

    // The receiving program runs in a different folder. So relative names are resolved against the
    // sender's folder, and file URLs become paths, while links and absolute paths pass through
    // unchanged.
    EXPECT_EQ(handOverArguments({"b.dn", "d3:abc", "/abs/c.dn", url}, dir.path()),
              (QStringList{dir.filePath("b.dn"), "d3:abc", "/abs/c.dn", upper}));

    // parseLaunch expects the program name as the first element, as in argv.
    const LaunchOptions options = parseLaunch({"dentara", "--screenshot", "out.png", "b.dn"});
    EXPECT_EQ(options.screenshot, "out.png");
    EXPECT_EQ(options.documents, QStringList{"b.dn"});
    EXPECT_FALSE(parseLaunch({"dentara", "--bogus"}).error.isEmpty());
    // After "--" (as the desktop entry starts the program) nothing given is read as an option.
    const LaunchOptions given = parseLaunch({"dentara", "--", "--screenshot=/x.png", "b.dn"});
    // screenshot is optional, so an empty value means no screenshot was asked for.
    EXPECT_FALSE(given.screenshot);
    EXPECT_EQ(given.documents, (QStringList{"--screenshot=/x.png", "b.dn"}));
}

TEST(SingleInstance, ALaterLaunchHandsOverItsArguments) {
    QTemporaryDir dir;
    // The name is derived from the data folder alone. The same folder always gives the same name,
    // and another folder gives a different one.
    const QString name = instanceName(dir.path());
    EXPECT_EQ(name, instanceName(dir.path()));
    EXPECT_NE(name, instanceName(dir.filePath("other")));

    SingleInstance later(name);
    // With no listener, handOver gives up after its 200 ms timeout and reports failure.
    EXPECT_FALSE(later.handOver({"x"}, 200)) << "nobody runs yet";
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    SingleInstance second(name);
    EXPECT_FALSE(second.listen()) << "the name is taken while the first runs";
    QSignalSpy received(&first, &SingleInstance::received);
    // later was made before first listened. It still connects, because handOver looks for the
    // listener at the time of the call.
    ASSERT_TRUE(later.handOver({"/a/b.dn", "d3:xyz"}));
    // The list arrives through the event loop; wait() runs that loop until the signal comes or 2 s
    // pass.
    ASSERT_TRUE(received.wait(2000));
    EXPECT_EQ(received.front().front().toStringList(), (QStringList{"/a/b.dn", "d3:xyz"}));
}

TEST(SingleInstance, ASocketLeftBehindIsRemoved) {
    QTemporaryDir dir;
    const QString name = instanceName(dir.path());
    // What a crashed program leaves: the socket's file with nobody listening.
    QFile stale(QDir::temp().filePath(name));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance instance(name);
    EXPECT_TRUE(instance.listen());
}

TEST(DesktopShell, CommandsKeepTheirRules) {
    QTemporaryDir dir;
    testing_support::StubDialogs dialogs;
    DesktopShell shell(dialogs, dir.filePath("data"));
    QString title;
    shell.setWindowHooks({.setTitle = [&](const QString& t) { title = t; }});
    shell.setDocument("gearset.dn", true);
    // A leading * marks unsaved changes in the title.
    EXPECT_EQ(title, "*gearset.dn - Dentara");
    shell.setDocument("gearset.dn", false);
    EXPECT_EQ(title, "gearset.dn - Dentara");

    // A path without a document extension is refused with kNotADocumentPath, and no file is
    // written.
    const auto refused = shell.saveDocument(dir.filePath("design.json"), "{}");
    EXPECT_EQ(refused.error, kNotADocumentPath);
    EXPECT_FALSE(QFile::exists(dir.filePath("design.json")));

    // Before any save there is no session. After a save, the same text comes back unchanged.
    EXPECT_FALSE(shell.sessionLoad());
    ASSERT_TRUE(shell.sessionSave(R"({"version":1})").ok());
    EXPECT_EQ(shell.sessionLoad(), R"({"version":1})");
    EXPECT_TRUE(shell.copyText("dentara:/#d3:abc").ok());

    // StubDialogs hands out its answers in queue order, one per ask call, and ask maps each answer
    // to its constant.
    dialogs.askAnswers = {Answer::Yes, Answer::No, Answer::Cancel};
    EXPECT_EQ(shell.ask("m", "d", "Save", "Don't Save", "Cancel"), kAnswerYes);
    EXPECT_EQ(shell.ask("m", "d", "Save", "Don't Save", "Cancel"), kAnswerNo);
    EXPECT_EQ(shell.ask("m", "d", "Save", "Don't Save", "Cancel"), kAnswerCancel);
}

TEST(DesktopShell, DocumentsWaitForReadyAndOnlyTheLatestIsKept) {
    testing_support::StubDialogs dialogs;
    DesktopShell shell(dialogs, QDir::tempPath());
    int shown = 0;
    shell.setWindowHooks({.showReady = [&] { ++shown; }});
    QSignalSpy opened(&shell, &DesktopShell::openRequested);
    // Both arrive before the front end is ready. Only the later one is kept, so a burst of
    // launches opens just the last document.
    shell.deliver({.path = "/a.dn"});
    shell.deliver({.path = "/b.dn"});
    EXPECT_EQ(opened.count(), 0);
    // Readiness shows the window once and releases the one queued request.
    shell.frontendReady();
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.front().front().value<OpenRequest>().path, "/b.dn");
    // Once ready, a delivery is emitted at once instead of being queued.
    shell.deliver({.link = "d3:x"});
    EXPECT_EQ(opened.count(), 2);
}

TEST(HelpWindow, KeepsItsOwnPagesAndSendsWebLinksToTheBrowser) {
    struct Case {
        const char* url;
        LinkRoute route;
    };
    // Help pages, relative names, fragments, about: pages and loopback http(s) stay in the window.
    // Other http(s) addresses go to the browser whatever their case, and every other scheme is
    // refused.
    const Case cases[] = {
        {"qrc:/manual/help.html#gears", LinkRoute::Inside},
        {"help/rack.svg", LinkRoute::Inside},
        {"#hubs", LinkRoute::Inside},
        {"about:blank", LinkRoute::Inside},
        {"http://localhost:8000/x", LinkRoute::Inside},
        {"https://127.0.0.1/x", LinkRoute::Inside},
        {"https://example.org/gears", LinkRoute::Browser},
        {"HTTP://Example.org", LinkRoute::Browser},
        {"file:///etc/passwd", LinkRoute::Refused},
        {"mailto:someone@example.org", LinkRoute::Refused},
        {"javascript:alert(1)", LinkRoute::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(routeOf(QUrl(c.url)), c.route);
    }
    HelpWindow window(QUrl("about:blank"));
    EXPECT_EQ(window.windowTitle(), "Dentara Manual");
    EXPECT_EQ(window.size(), QSize(960, 820));
    EXPECT_EQ(window.minimumSize(), QSize(480, 400));
}

TEST(WindowState, SizePlaceAndMaximisedComeBackAndAnythingElseGivesTheFirstRunSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(".window-state.json");
    QWidget before;
    before.setGeometry(30, 40, 640, 480);  // within the offscreen screen of 800 × 600
    before.setWindowState(Qt::WindowMaximized);
    // saveWindowState returns an empty string on success and the error text otherwise.
    ASSERT_TRUE(saveWindowState(&before, file).isEmpty());
    QWidget after;
    ASSERT_TRUE(restoreWindowState(&after, file));
    EXPECT_TRUE(after.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(after.normalGeometry(), QRect(30, 40, 640, 480));
    // Restoring sets the geometry and state but leaves showing the window to its caller.
    EXPECT_FALSE(after.isVisible()) << "the window starts hidden";

    // Empty text, text that is not JSON, a geometry that is not a string, a string that does not
    // restore, and an array instead of an object. Each one falls back to the first-run size.
    const char* damaged[] = {"", "not json", R"({"geometry":5})", R"({"geometry":"AAAA"})", "[]"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // writeFileAtomically reports success as an empty error string.
        ASSERT_TRUE(writeFileAtomically(file, text).isEmpty());
        QWidget fresh;
        EXPECT_FALSE(restoreWindowState(&fresh, file));
        EXPECT_EQ(fresh.size(), QSize(kWindowWidth, kWindowHeight));
    }
}

TEST(FileIo, TextMustBeUtf8AndAFailedWriteLeavesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.dn");
    ASSERT_TRUE(writeFileAtomically(path, "first").isEmpty());
    EXPECT_EQ(readTextFile(path).value, "first");
    // The write takes any bytes. Only reading checks the UTF-8 and reports kNotUtf8.
    ASSERT_TRUE(writeFileAtomically(path, "\xff\xfe bad").isEmpty());
    EXPECT_EQ(readTextFile(path).error, kNotUtf8);
    EXPECT_FALSE(readTextFile(dir.filePath("none.dn")).ok());

    // A folder where the file should be: the write fails and nothing is lost.
    QDir(dir.path()).mkpath("taken.dn/inner");
    // The write fails and the folder's contents are left in place, so a failed write never removes
    // what stood at the path.
    EXPECT_FALSE(writeFileAtomically(dir.filePath("taken.dn"), "x").isEmpty());
    EXPECT_TRUE(QDir(dir.filePath("taken.dn/inner")).exists());
    // A missing parent folder makes the write fail, unless the third argument is true, in which
    // case the folders are created.
    EXPECT_FALSE(writeFileAtomically(dir.filePath("no/such/folder.dn"), "x").isEmpty());
    EXPECT_TRUE(writeFileAtomically(dir.filePath("made/folder.dn"), "x", true).isEmpty());
}

}  // namespace
}  // namespace dentara::shell
