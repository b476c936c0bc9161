// The stored state on the real file system in a scratch folder: values survive a restart, a
// write stopped between its two steps leaves the old file whole, and no damaged file can stop
// the program from starting. The autosave schedule and the starting document ride on it.
#include "persist/store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "fixtures.h"
#include "persist/autosave.h"
#include "persist/document_file.h"

namespace dentara::persist {
namespace {

namespace fs = std::filesystem;
using namespace document;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("dentara-store-" + std::to_string(::getpid()) + "-" + info->name()) / "state";
        fs::remove_all(folder.parent_path());
    }
    void TearDown() override { fs::remove_all(folder.parent_path()); }

    fs::path folder;  // not made yet: the first write makes it
};

TEST_F(StoreTest, ValuesSurviveARestart) {
    {
        KeyValueStore store(folder);
        EXPECT_FALSE(store.get(kInfoKey));
        EXPECT_TRUE(store.set(kInfoKey, "1").ok);
        EXPECT_TRUE(store.set(kHelpKey, "0").ok);
        EXPECT_TRUE(store.set(kInfoKey, "0").ok);
        EXPECT_TRUE(store.set(kDocumentKey, "{\"name\": \"Gr\xC3\xBC\xC3\x9F\\n\"}").ok);
    }
    const KeyValueStore again(folder);
    EXPECT_EQ(again.get(kInfoKey), "0");
    EXPECT_EQ(again.get(kHelpKey), "0");
    EXPECT_EQ(again.get(kDocumentKey), "{\"name\": \"Gr\xC3\xBC\xC3\x9F\\n\"}");
    EXPECT_FALSE(fs::exists(folder / kStoreTemporaryName));
}

// A kill can come at any moment of a write. Before the rename, the store file is the old one;
// after it, the new one; the temporary file is never read.
TEST_F(StoreTest, AWriteStoppedBeforeTheRenameLeavesTheOldFileWhole) {
    KeyValueStore(folder).set(kInfoKey, "1");
    const std::string before = fileText(folder / kStoreFileName);

    struct Case {
        const char* name;
        StoreWriteSteps steps;
    };
    const StoreWriteSteps real = fileSystemSteps();
    const Case cases[] = {
        {"killed between the temporary file and the rename",
         {.writeFile = real.writeFile,
          .replaceFile = [](const fs::path&, const fs::path&) { return false; }}},
        {"killed half way through the temporary file",
         {.writeFile =
              [&](const fs::path& path, std::string_view text) {
                  real.writeFile(path, text.substr(0, text.size() / 2));
                  return false;
              },
          .replaceFile = real.replaceFile}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore store(folder, c.steps);
        const Outcome written = store.set(kInfoKey, "0");
        EXPECT_FALSE(written.ok);
        EXPECT_FALSE(written.reason.empty());
        EXPECT_EQ(store.get(kInfoKey), "0");  // kept in memory all the same
        EXPECT_TRUE(fs::exists(folder / kStoreTemporaryName));
        EXPECT_EQ(fileText(folder / kStoreFileName), before);
        EXPECT_EQ(KeyValueStore(folder).get(kInfoKey), "1");
    }

    // The next whole write replaces both the file and the leftover.
    KeyValueStore store(folder);
    EXPECT_TRUE(store.set(kInfoKey, "0").ok);
    EXPECT_EQ(KeyValueStore(folder).get(kInfoKey), "0");
    EXPECT_FALSE(fs::exists(folder / kStoreTemporaryName));
}

// The same with a real kill: the process dies between the two steps.
TEST_F(StoreTest, AProcessKilledBeforeTheRenameLeavesTheOldFileWhole) {
    KeyValueStore(folder).set(kInfoKey, "1");
    const std::string before = fileText(folder / kStoreFileName);
    const StoreWriteSteps real = fileSystemSteps();
    KeyValueStore store(
        folder, {.writeFile = real.writeFile, .replaceFile = [](const fs::path&, const fs::path&) {
                     std::raise(SIGKILL);
                     return false;
                 }});
    EXPECT_EXIT(store.set(kInfoKey, "0"), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(fileText(folder / kStoreFileName), before);
    EXPECT_EQ(fileText(folder / kStoreTemporaryName), R"({"dn3.info":"0"})");
    EXPECT_EQ(KeyValueStore(folder).get(kInfoKey), "1");
}

TEST_F(StoreTest, DamagedFilesStartEmpty) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> help;
    };
    const Case cases[] = {
        {"empty file", "", std::nullopt},
        {"cut short", "{\"dn3.help\": \"1\", \"dn3.in", std::nullopt},
        {"binary", std::string("\x00\xFF\x13{", 4), std::nullopt},
        {"array", "[\"dn3.help\", \"1\"]", std::nullopt},
        {"null", "null", std::nullopt},
        {"values of other types", R"({"dn3.info": 1, "dn3.document": {}, "dn3.help": "1"})", "1"},
        {"ill-formed UTF-8", "{\"dn3.help\": \"\xC3\"}", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(folder);
        writeText(folder / kStoreFileName, c.text);
        KeyValueStore store(folder);
        EXPECT_EQ(store.get(kHelpKey), c.help);
        EXPECT_FALSE(store.get(kInfoKey));
        EXPECT_FALSE(store.get(kDocumentKey));
        // Writing mends the file.
        EXPECT_TRUE(store.set(kInfoKey, "1").ok);
        EXPECT_EQ(KeyValueStore(folder).get(kInfoKey), "1");
    }
}

TEST_F(StoreTest, AStoreFileThatCannotBeReadOrReplacedIsSurvived) {
    fs::create_directories(folder / kStoreFileName);  // a folder where the file should be
    KeyValueStore store(folder);
    EXPECT_FALSE(store.get(kInfoKey));
    EXPECT_FALSE(store.set(kInfoKey, "1").ok);
    EXPECT_EQ(store.get(kInfoKey), "1");
}

TEST_F(StoreTest, AutosaveIsDueFourHundredMillisecondsAfterTheLastChange) {
    KeyValueStore store(folder);
    Autosave autosave(store);
    EXPECT_FALSE(autosave.deadline());
    EXPECT_FALSE(autosave.due(1'000'000));

    autosave.changed(1000);
    EXPECT_EQ(autosave.deadline(), 1400);
    EXPECT_FALSE(autosave.due(1399));
    EXPECT_TRUE(autosave.due(1400));
    autosave.changed(1300);  // a change restarts the wait
    EXPECT_FALSE(autosave.due(1400));
    EXPECT_TRUE(autosave.due(1700));
    EXPECT_FALSE(store.get(kDocumentKey));

    const Document doc = testing::readText(testing::fixtureText("full_train.dn")).value();
    EXPECT_TRUE(autosave.flush(doc).ok);
    EXPECT_FALSE(autosave.deadline());
    EXPECT_FALSE(autosave.due(1'000'000));
    EXPECT_EQ(startingDocument(KeyValueStore(folder)), doc);
}

// Closing the program right after an edit flushes at once; the next start finds the edit.
TEST_F(StoreTest, ClosingWithinTheDelayStillStoresTheEdit) {
    Document edited = defaultDocument();
    std::get<GearParams>(edited.objects.at(ObjectId{1}).params).N = 42;
    {
        KeyValueStore store(folder);
        Autosave autosave(store);
        autosave.changed(0);
        ASSERT_FALSE(autosave.due(100));
        autosave.flush(edited);
    }
    EXPECT_EQ(startingDocument(KeyValueStore(folder)), edited);
}

TEST_F(StoreTest, StartsWithTheDefaultDocumentWhenNothingUsableIsStored) {
    EXPECT_EQ(startingDocument(KeyValueStore(folder)), defaultDocument());
    const char* slots[] = {
        "",
        "not json",
        R"({"objects": {"1": {"type": "cog"}}, "rootId": 1})",
        R"({"objects": {}, "rootId": 1})",
    };
    for (const char* slot : slots) {
        SCOPED_TRACE(slot);
        KeyValueStore store(folder);
        store.set(kDocumentKey, slot);
        EXPECT_EQ(startingDocument(KeyValueStore(folder)), defaultDocument());
    }
}

}  // namespace
}  // namespace dentara::persist
