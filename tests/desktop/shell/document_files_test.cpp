// Files, the session and the title with scripted dialogs: Save As proposes gearset.dn and
// appends .dn (asking before it replaces a file), Save writes in place, a failed write is shown
// and falls back to the dialog, unreadable and oversized files are refused with a message,
// a previous-version file asks to convert, quitting keeps the unsaved design for the next
// start and writes the autosave at once (and stays open when the session cannot be written),
// and a document handed over while a dialog is up opens after it.
#include "desktop/shell/document_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "desktop/shell/desktop_shell.h"
#include "desktop/shell/file_io.h"
#include "persist/document_file.h"
#include "persist/fingerprint.h"
#include "persist/store.h"
#include "support/qt_support.h"

namespace dentara::shell {
namespace {

using testing_support::StubDialogs;

// Returns an empty array when the file cannot be opened, so a missing file compares as "" instead
// of failing the read.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT in a void helper only returns from the helper; the calling test carries on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One run of the program's file side, over a data folder that outlives it.
struct Program {
    // The store sits on the data folder, which outlives each Program, so a later run reads what an
    // earlier run left there.
    persist::KeyValueStore store;
    ui::AppState state;
    DesktopShell shell;
    std::vector<std::pair<QString, QString>> messages;
    QString title;
    int quits = 0;
    // files is declared last so that state, shell, store, messages, title and quits already exist
    // when it is built; its callback and the window hooks write into those members.
    DocumentFiles files;

    Program(StubDialogs& dialogs, const QString& dataFolder)
        : store(dataFolder.toStdString()),
          state(store),
          shell(dialogs, dataFolder),
          files(state, shell, store,
                [this](const QString& t, const QString& m) { messages.emplace_back(t, m); }) {
        // Instead of a real window, the hooks record the title and count quit requests.
        shell.setWindowHooks(
            {.setTitle = [this](const QString& t) { title = t; }, .quit = [this] { ++quits; }});
        // Every run uses the same start-up order: the state starts, the saved session is restored,
        // the state is marked ready, and files is told it is ready.
        state.start();
        files.restoreSession();
        state.markReady();
        files.ready();
    }

    // Each call is one edit of gear 1's tooth count under the key "f:1:N".
    void editTeeth(int n) {
        state.edit("f:1:N", [n](document::Document& doc) {
            std::get<document::GearParams>(doc.objects.at(ObjectId{1}).params).N = n;
        });
    }
};

struct DocumentFilesTest : ::testing::Test {
    QTemporaryDir home;
    // data and docs are initialized from home, which is declared before them.
    QString data = home.filePath("data");
    QString docs = home.filePath("docs");
    StubDialogs dialogs;
    // The first Program is built by this member initializer, before SetUp creates the docs folder.
    std::unique_ptr<Program> run = std::make_unique<Program>(dialogs, data);

    void SetUp() override { QDir().mkpath(docs); }
    QString doc(const QString& name) const { return QDir(docs).filePath(name); }
    // The old run is destroyed before the new one is made, so the two never exist together over
    // the same data folder.
    void restart() {
        run.reset();
        run = std::make_unique<Program>(dialogs, data);
    }
};

TEST_F(DocumentFilesTest, SaveAsProposesGearsetAndAppendsDnThenSaveWritesInPlace) {
    EXPECT_EQ(run->title, "Untitled - Dentara");
    run->editTeeth(20);
    EXPECT_EQ(run->title, "Untitled - Dentara") << "after an edit the title waits 250 ms";
    // QTRY_COMPARE polls until the delayed title with its '*' appears.
    QTRY_COMPARE(run->title, QString("*Untitled - Dentara"));

    // "design.txt" does not end in .dn, so .dn is appended: the path becomes "design.txt.dn" and
    // the name "design.txt".
    dialogs.saveAnswers = {doc("design.txt")};
    ASSERT_TRUE(run->files.save());
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].proposedName, "gearset.dn");
    EXPECT_EQ(run->files.record().path, doc("design.txt.dn"));
    EXPECT_EQ(run->files.record().name, "design.txt");
    EXPECT_EQ(run->title, "design.txt.dn - Dentara");
    EXPECT_EQ(readAll(doc("design.txt.dn")).toStdString(),
              persist::documentText(run->state.document()));

    run->editTeeth(21);
    ASSERT_TRUE(run->files.save());
    EXPECT_EQ(dialogs.saveRequests.size(), 1u) << "saved in place, no dialog";
    EXPECT_EQ(run->title, "design.txt.dn - Dentara");
    // Looks for the new tooth count in the JSON text that was written in place.
    EXPECT_NE(readAll(doc("design.txt.dn")).indexOf("\"N\": 21"), -1);

    // "Design.DN" already ends in .dn when case is ignored, so nothing is appended.
    dialogs.saveAnswers = {doc("Design.DN")};
    run->files.saveAs();
    // Save As proposes the current file's name.
    EXPECT_EQ(dialogs.saveRequests.back().proposedName, "design.txt.dn");
    EXPECT_EQ(run->files.record().path, doc("Design.DN"));
    EXPECT_TRUE(run->messages.empty());
}

TEST_F(DocumentFilesTest, SaveAsAsksBeforeReplacingTheFileItAppendedDnTo) {
    writeAll(doc("plan.dn"), "keep me");
    // The answer "plan" becomes "plan.dn", which already exists, so a question comes first. Cancel
    // leaves both the file and the record unchanged.
    dialogs.saveAnswers = {doc("plan")};
    dialogs.askAnswers = {Answer::Cancel};
    run->files.saveAs();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message,
              "\"plan.dn\" already exists. Do you want to replace it?");
    EXPECT_EQ(readAll(doc("plan.dn")), "keep me");
    EXPECT_FALSE(run->files.record().path);

    dialogs.saveAnswers = {doc("plan"), doc("plan")};
    dialogs.askAnswers = {Answer::No, Answer::Yes};  // another name, then the same: replace
    run->files.saveAs();
    // Three save dialogs in all: the one before, plus one for each answer in this round.
    EXPECT_EQ(dialogs.saveRequests.size(), 3u);
    EXPECT_EQ(run->files.record().path, doc("plan.dn"));
    EXPECT_NE(readAll(doc("plan.dn")), "keep me");
}

TEST_F(DocumentFilesTest, AFailedSaveIsShownAndFallsBackToTheDialog) {
    // Opens a file in a subfolder and then deletes the folder, so the next save in place fails.
    QDir().mkpath(doc("gone"));
    writeAll(doc("gone/a.dn"),
             QByteArray::fromStdString(persist::documentText(run->state.document())));
    dialogs.openAnswers = {doc("gone/a.dn")};
    run->files.open();
    ASSERT_EQ(run->files.record().path, doc("gone/a.dn"));
    ASSERT_TRUE(QDir(doc("gone")).removeRecursively());

    run->editTeeth(22);
    run->files.save();
    // The failure is reported once under "Save", then the save dialog comes up with the old name,
    // and the document stays edited.
    ASSERT_EQ(run->messages.size(), 1u);
    EXPECT_EQ(run->messages[0].first, "Save");
    EXPECT_FALSE(run->messages[0].second.isEmpty());
    EXPECT_EQ(dialogs.saveRequests.size(), 1u) << "the save dialog came up";
    EXPECT_EQ(dialogs.saveRequests[0].proposedName, "a.dn");
    EXPECT_TRUE(run->files.edited());

    // A path inside a missing folder also fails to write and adds a second "Save" message.
    dialogs.saveAnswers = {doc("missing-folder/b.dn")};
    run->files.saveAs();
    ASSERT_EQ(run->messages.size(), 2u);
    EXPECT_EQ(run->messages[1].first, "Save");
}

TEST_F(DocumentFilesTest, UnreadableAndOversizedFilesAreRefusedWithAMessage) {
    run->editTeeth(23);
    // A copy of the edited design to compare against after both refusals.
    const auto before = run->state.document();
    writeAll(doc("notes.dn"), "these are not gears");
    QFile big(doc("big.dn"));
    // resize makes the file one byte over kMaxFileBytes. Only its size matters, not its bytes.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(kMaxFileBytes + 1));
    big.close();
    // The design is edited, so each open first asks about saving. No goes on to the open dialog
    // without saving.
    dialogs.askAnswers = {Answer::No, Answer::No};
    dialogs.openAnswers = {doc("notes.dn"), doc("big.dn")};
    run->files.open();
    run->files.open();
    ASSERT_EQ(run->messages.size(), 2u);
    EXPECT_EQ(run->messages[0], std::make_pair(QString("Open"), kNotADocument));
    EXPECT_EQ(run->messages[1], std::make_pair(QString("Open"), kFileTooLarge));
    EXPECT_EQ(run->state.document(), before);
    QTRY_COMPARE(run->title, QString("*Untitled - Dentara"));
}

TEST_F(DocumentFilesTest, APreviousVersionFileAsksToConvertBeforeSavingInPlace) {
    // A session whose file record says the document came from Dentara 2.
    const std::string text = persist::documentText(document::defaultDocument());
    writeAll(doc("old.dn"), "dn2 original");
    // A hand-written session whose file record has dn2 set and no fingerprint. %1 is the file's
    // path and %2 the document text.
    const QString session =
        QString(R"({"version":1,"file":{"path":"%1","name":"old","saved":0,"dn2":true},"doc":%2})")
            .arg(doc("old.dn"), QString::fromStdString(text));
    QDir().mkpath(data);
    // The session is written into the data folder before restart, so the new run restores it.
    writeAll(QDir(data).filePath("session.json"), session.toUtf8());
    restart();
    ASSERT_TRUE(run->files.record().dn2);
    EXPECT_EQ(run->title, "old.dn - Dentara")
        << "a restored record without fingerprint is unedited";

    // Cancel on the conversion question writes nothing.
    dialogs.askAnswers = {Answer::Cancel};
    run->files.save();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message, "\"old.dn\" is a Dentara 2 document.");
    EXPECT_EQ(dialogs.questions[0].yes, "Convert");
    EXPECT_EQ(readAll(doc("old.dn")), "dn2 original");

    dialogs.askAnswers = {Answer::No};  // Save As…: the dialog, cancelled
    run->files.save();
    // The Save As dialog came up and got no scripted answer; the old file is untouched.
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(readAll(doc("old.dn")), "dn2 original");

    // Yes converts: the document is written in place in the current format, and the record loses
    // its dn2 flag.
    dialogs.askAnswers = {Answer::Yes};
    run->files.save();
    EXPECT_EQ(readAll(doc("old.dn")).toStdString(), persist::documentText(run->state.document()));
    EXPECT_FALSE(run->files.record().dn2);
}

TEST_F(DocumentFilesTest, QuittingWithoutSavingKeepsTheDesignUnsavedForTheNextStart) {
    dialogs.openAnswers = {QString(DENTARA_TEST_DATA "/train.dn")};
    run->files.open();
    run->editTeeth(25);
    // The selection is part of what the next start restores.
    run->state.select(ObjectId{2});
    dialogs.askAnswers = {Answer::No};
    ASSERT_TRUE(run->files.quit());
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message,
              "Do you want to save the changes you made to \"train.dn\"?");
    EXPECT_EQ(dialogs.questions[0].detail,
              "If you don't save them, they will be here again, still unsaved, the next time "
              "Dentara starts.");
    EXPECT_EQ(run->quits, 1);
    const auto design = run->state.document();
    const auto record = run->files.record();
    // The autosave of the last edit is written on quitting, not 400 ms later.
    const auto autosaved = persist::readDocumentText(
        persist::KeyValueStore(data.toStdString()).get(persist::kDocumentKey).value_or(""));
    ASSERT_TRUE(autosaved);
    EXPECT_EQ(std::get<document::GearParams>(autosaved->document.objects.at(ObjectId{1}).params).N,
              25);

    restart();
    // The designs are compared through comparableForm. The selection, file record, edited state,
    // starred title and empty undo history must all come back.
    EXPECT_EQ(persist::comparableForm(run->state.document()), persist::comparableForm(design));
    EXPECT_EQ(run->state.document().selectedId, ObjectId{2});
    EXPECT_EQ(run->files.record(), record);
    EXPECT_TRUE(run->files.edited());
    EXPECT_EQ(run->title, "*train.dn - Dentara");
    EXPECT_FALSE(run->state.canUndo());
}

TEST_F(DocumentFilesTest, QuitStaysOpenOnceWhenTheSessionCannotBeWritten) {
    run.reset();
    // A plain file stands where the data folder should be, so the session cannot be written.
    writeAll(home.filePath("blocked"), "a file where the data folder should be");
    run = std::make_unique<Program>(dialogs, home.filePath("blocked"));
    // quit returns true, yet the quit hook is not called; only a "Quit" message appears.
    ASSERT_TRUE(run->files.quit());
    EXPECT_EQ(run->quits, 0);
    ASSERT_EQ(run->messages.size(), 1u);
    EXPECT_EQ(run->messages[0].first, "Quit");
    EXPECT_TRUE(run->messages[0].second.startsWith("The session could not be written: "));
    run->files.quit();
    EXPECT_EQ(run->quits, 1) << "the second quit goes ahead";
}

TEST_F(DocumentFilesTest, ADocumentArrivingWhileADialogIsUpOpensAfterIt) {
    const QString first = doc("first.dn"), second = doc("second.dn");
    auto train = QByteArray::fromStdString(persist::documentText(document::defaultDocument()));
    writeAll(first, train);
    writeAll(second, train);
    run->editTeeth(26);
    // whileAsking runs while the stub shows its question. At that point files is busy, and two
    // open requests arrive.
    dialogs.whileAsking = [&] {
        EXPECT_TRUE(run->files.busy());
        run->files.openRequest({.path = first});
        run->files.openRequest({.path = second});  // only the latest is kept
    };
    // The first No answers the open's question about unsaved work; the second answers the same
    // question when the kept request is opened.
    dialogs.askAnswers = {Answer::No, Answer::No};
    run->files.open();  // asks (the requests arrive), then the open dialog is cancelled
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(dialogs.questions.size(), 2u) << "the kept request asked too";
    // After the open dialog is cancelled, the kept request opens second.dn, unedited.
    EXPECT_EQ(run->files.record().path, second);
    EXPECT_FALSE(run->files.edited());
}

TEST_F(DocumentFilesTest, ExportsProposeACleanNameAndShowFailures) {
    // The proposed name loses its path parts and the control character, leaving "evilname.svg",
    // with an SVG filter.
    run->files.exportFile("<svg/>", "../..\\evil\x01name.svg");
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].proposedName, "evilname.svg");
    ASSERT_TRUE(dialogs.saveRequests[0].filter);
    EXPECT_EQ(dialogs.saveRequests[0].filter->label, "SVG");

    // The first answer writes the export; the second points into a missing folder and gives one
    // "Export" message.
    dialogs.saveAnswers = {doc("gears.svg"), doc("no-such-folder/gears.svg")};
    run->files.exportFile("<svg/>", "gears.svg");
    EXPECT_EQ(readAll(doc("gears.svg")), "<svg/>");
    EXPECT_TRUE(run->messages.empty());
    run->files.exportFile("<svg/>", "gears.svg");
    ASSERT_EQ(run->messages.size(), 1u);
    EXPECT_EQ(run->messages[0].first, "Export");
}

}  // namespace
}  // namespace dentara::shell
