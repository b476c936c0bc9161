// A new user's session with the whole program, in two processes sharing a temporary home: the
// first opens a two-gear design from the command line, selects by clicking, edits, undoes and
// redoes with the keys, saves with Ctrl+S, exports the selection as SVG and STL through the
// menu, edits again and closes without saving; the second
// starts with no argument and finds the same edited design, title and view.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "persist/document_file.h"

namespace {

// What one run of the session program leaves behind: its exit code, or -1 when it timed out or did
// not exit normally, and the JSON object read from its report file, empty when that file could not
// be opened.
struct SessionRun {
    int exitCode = -1;
    QJsonObject seen;
};

// Runs the session program with HOME and the XDG data, config and runtime directories all inside
// the temporary home, so both runs of a test share one set of saved state and the user's real
// files stay untouched. The offscreen platform needs no display.
SessionRun runSession(const QTemporaryDir& home, const QStringList& arguments,
                      const QString& report) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    // The child's standard error goes straight to the test's output, so its messages appear next
    // to a failure.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(DENTARA_USER_SESSION_PATH, arguments);
    SessionRun run;
    // After sixty seconds the child is killed and waited for again so it is reaped. The run then
    // returns with exitCode -1 and an empty report.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the session did not end";
        return run;
    }
    // A crash counts as -1, so the caller's check for exit code 0 fails instead of reading a
    // meaningless code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QFile file(report);
    // Malformed JSON yields an empty object, so each lookup returns a default value and the
    // expectations fail rather than crash.
    if (file.open(QIODevice::ReadOnly)) run.seen = QJsonDocument::fromJson(file.readAll()).object();
    return run;
}

// The SVG file reads as XML with at least one path.
bool isSvg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader xml(&file);
    bool svg = false, drawn = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        svg = svg || xml.name() == u"svg";
        drawn = drawn || xml.name() == u"path";
    }
    return !xml.hasError() && svg && drawn;
}

// A binary STL: an 80-byte header, the triangle count n, and 50 bytes per triangle.
bool isBinaryStl(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 84) return false;
    const auto* count = reinterpret_cast<const unsigned char*>(bytes.constData() + 80);
    // The count is little-endian. The top byte is widened before the 24-bit shift so a byte of 128
    // or more cannot overflow int. Example: bytes 12, 0, 0, 0 give n = 12, so the file must be 84
    // + 600 = 684 bytes.
    const qint64 n = count[0] | count[1] << 8 | count[2] << 16 | qint64(count[3]) << 24;
    return n > 0 && bytes.size() == 84 + 50 * n;
}

// Reads the design back from disk and returns the tooth count N of object `id`. It returns 0 if
// the file cannot be opened or parsed or the object is absent. std::get throws if that object's
// params are not GearParams.
int savedTeeth(const QString& path, int id) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const auto read = dentara::persist::readDocumentText(file.readAll().toStdString());
    if (!read) return 0;
    const auto* object = dentara::document::findObject(read->document, dentara::ObjectId{id});
    return object ? std::get<dentara::document::GearParams>(object->params).N : 0;
}

TEST(UserSession, OpenSelectEditUndoSaveCloseAndComeBack) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("docs"));
    const QString design = home.filePath("docs/train.dn");
    ASSERT_TRUE(QFile::copy(DENTARA_TEST_DATA "/train.dn", design));

    // The arguments are the mode, the design to open and the report path. The report path is
    // passed again so runSession can read it afterwards.
    const SessionRun first = runSession(home, {"first", design, home.filePath("first.json")},
                                        home.filePath("first.json"));
    ASSERT_EQ(first.exitCode, 0);
    const QJsonObject start = first.seen["start"].toObject();
    EXPECT_EQ(start["title"].toString(), "train.dn - Dentara");
    EXPECT_FALSE(start["canUndo"].toBool());
    EXPECT_EQ(first.seen["selectedAfterClick"].toInt(), 2);
    EXPECT_EQ(first.seen["teethAfterEdit"].toInt(), 30);
    EXPECT_EQ(first.seen["teethAfterUndo"].toInt(), 24);
    EXPECT_EQ(first.seen["teethAfterRedo"].toInt(), 30);
    EXPECT_EQ(first.seen["titleBeforeSave"].toString(), "*train.dn - Dentara");
    EXPECT_EQ(first.seen["titleAfterSave"].toString(), "train.dn - Dentara");
    EXPECT_EQ(first.seen["saveDialogs"].toInt(), 0) << "Ctrl+S saved in place";
    EXPECT_EQ(savedTeeth(design, 2), 30);
    EXPECT_TRUE(isSvg(home.filePath("first.json.gear.svg"))) << "the SVG of the selection";
    EXPECT_TRUE(isBinaryStl(home.filePath("first.json.gear.stl"))) << "the STL of the selection";
    EXPECT_TRUE(first.seen["view3dEnabled"].toBool());
    EXPECT_EQ(first.seen["modeAfterTab"].toString(), "3d");
    EXPECT_TRUE(first.seen["noticeShown"].toBool()) << "no OpenGL offscreen: the notice shows";
    EXPECT_TRUE(first.seen["stageBack"].toBool());
    const QJsonObject end = first.seen["end"].toObject();
    EXPECT_EQ(end["title"].toString(), "*train.dn - Dentara");
    EXPECT_EQ(first.seen["questions"].toInt(), 1);
    // The session file lies under the XDG_DATA_HOME that runSession points into the temporary
    // home, so the second run finds it.
    EXPECT_TRUE(QFile::exists(home.filePath(".local/share/example.dentara.Dentara/session.json")));

    // With no design argument, the second run must restore everything from that session file.
    const SessionRun second =
        runSession(home, {"second", home.filePath("second.json")}, home.filePath("second.json"));
    ASSERT_EQ(second.exitCode, 0);
    const QJsonObject again = second.seen["start"].toObject();
    EXPECT_EQ(again["title"].toString(), "*train.dn - Dentara");
    // 31 teeth, while the file on disk still holds 30: the edit was restored from the session, not
    // from the saved design.
    EXPECT_EQ(again["teeth2"].toInt(), 31);
    EXPECT_EQ(again["fingerprint"].toString(), end["fingerprint"].toString());
    EXPECT_FALSE(again["canUndo"].toBool());
    // Checked first because a missing key reads as 0.0 on both sides, and the loop would then pass
    // without comparing anything.
    ASSERT_TRUE(end.contains("viewK"));
    for (const char* key : {"viewX", "viewY", "viewK"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(again[key].toDouble(), end[key].toDouble());
    }
    EXPECT_EQ(savedTeeth(design, 2), 30) << "the unsaved edit stayed out of the file";
}

}  // namespace
