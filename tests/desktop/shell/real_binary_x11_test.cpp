// The real program under a virtual X server: a second launch hands its document to the running
// program and ends at once, and --screenshot writes the window as a PNG and quits.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "desktop/shell/identity.h"
#include "desktop/shell/single_instance.h"

namespace {

// A home of its own for each test: the session, the stored state and the instance's name.
struct Home {
    QTemporaryDir dir;
    QString data() const { return dir.filePath(".local/share/" + dentara::shell::kApplicationId); }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");  // the X server of xvfb-run
        env.insert("HOME", dir.path());
        env.insert("XDG_DATA_HOME", dir.filePath(".local/share"));
        env.insert("XDG_CONFIG_HOME", dir.filePath(".config"));
        env.insert("XDG_RUNTIME_DIR", dir.path());
        // Under the sanitizers: the program draws its 3-D view with Mesa here, which unloads
        // its driver before the leak check, so the driver's lifelong allocations cannot be told
        // from ours by name. The program's own leaks are checked by the in-process tests.
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        return env;
    }
    void start(QProcess& process, const QStringList& arguments, const QString& folder = {}) const {
        process.setProcessEnvironment(environment());
        if (!folder.isEmpty()) process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(DENTARA_APP_PATH, arguments);
    }
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RealProgram, ASecondLaunchHandsItsDocumentOverAndEnds) {
    Home home;
    QProcess first;
    home.start(first, {});
    ASSERT_TRUE(first.waitForStarted());
    // Running once it answers on its socket.
    const QString name = dentara::shell::instanceName(home.data());
    QElapsedTimer waited;
    waited.start();
    bool answering = false;
    while (!answering && waited.elapsed() < 20000 && first.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(name);
        answering = probe.waitForConnected(200);
        if (!answering) QTest::qWait(100);
    }
    ASSERT_TRUE(answering) << "the first program never answered";

    ASSERT_TRUE(QDir(home.dir.path()).mkpath("docs"));
    ASSERT_TRUE(QFile::copy(DENTARA_TEST_DATA "/train.dn", home.dir.filePath("docs/train.dn")));
    QProcess second;
    home.start(second, {"train.dn"}, home.dir.filePath("docs"));  // a path relative to its folder
    ASSERT_TRUE(second.waitForFinished(2000)) << "the second launch did not end within 2 s";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    // The first program opened it: its session names the file by its whole path.
    const QByteArray path = home.dir.filePath("docs/train.dn").toUtf8();
    QTRY_VERIFY_WITH_TIMEOUT(readAll(home.data() + "/session.json").contains(path), 10000);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(5000);
}

TEST(RealProgram, ScreenshotWritesTheWindowAsPng) {
    Home home;
    QProcess program;
    const QString png = home.dir.filePath("shot.png");
    home.start(program, {"--screenshot", png});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QImage image(png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), dentara::shell::kWindowWidth);
    EXPECT_EQ(image.height(), dentara::shell::kWindowHeight);
    // The blueprint stage fills the window right of the property panel, below the menu bar;
    // the default gear at its middle. Its bottom right corner shows the background between the
    // grid's lines (no more than a few of the 16 × 16 pixels there lie on a line).
    int background = 0;
    for (int x = image.width() - 16; x < image.width(); ++x)
        for (int y = image.height() - 16; y < image.height(); ++y)
            background += image.pixelColor(x, y) == QColor(0x00, 0x71, 0xb8) ? 1 : 0;
    EXPECT_GT(background, 16 * 16 / 2);
    EXPECT_NE(image.pixelColor(image.width() / 2 + 60, image.height() / 2),
              QColor(0x00, 0x71, 0xb8));

    QProcess bad;
    home.start(bad, {"--screenshot", home.dir.filePath("no/such/folder/shot.png")});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 1);
}

}  // namespace
