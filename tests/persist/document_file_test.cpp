// Document text: the file form matches JavaScript's JSON.stringify(doc, null, 1) byte for byte
// (the fixtures were written that way), round trips are exact, and no text can break the reader.
#include "persist/document_file.h"

#include <gtest/gtest.h>

#include <random>
#include <variant>

#include "fixtures.h"
#include "persist/fingerprint.h"
#include "persist/loader.h"
#include "persist/unknown_members.h"
#include "persist/utf8.h"

namespace dentara::persist {
namespace {

using namespace document;
using Json = nlohmann::ordered_json;
using testing::fixtureText;
using testing::readText;

// The three fixtures that every round-trip and damage test walks: a new document, a complete one,
// and one the reader has to repair.
const char* const kFixtures[] = {"default.dn", "full_train.dn", "damaged.dn"};

TEST(DocumentText, NewDocumentIsWrittenAsJavaScriptWritesIt) {
    // The comparison is byte for byte, so any change the writer makes to indentation, member order
    // or number layout fails here.
    EXPECT_EQ(documentText(defaultDocument()), fixtureText("default.dn"));
}

// Every kind, non-ASCII and escaped text, a view, and unknown members at the top level, in
// settings, in drives and in objects: all written back unchanged and in their order.
TEST(DocumentText, CompleteDocumentIsWrittenBackUnchanged) {
    const std::string text = fixtureText("full_train.dn");
    const auto doc = readText(text);
    ASSERT_TRUE(doc);
    EXPECT_EQ(documentText(*doc), text);
}

TEST(DocumentText, LoadSaveLoadGivesTheSameDocument) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const auto first = readText(fixtureText(name));
        ASSERT_TRUE(first);
        // damaged.dn is repaired on load, so its first save can differ from the fixture. The check
        // is therefore that the saved text is a fixed point: reading it gives an equal document
        // and fingerprint, and saving it again gives the same bytes.
        const std::string saved = documentText(*first);
        const auto second = readText(saved);
        ASSERT_TRUE(second);
        EXPECT_EQ(*second, *first);
        EXPECT_EQ(changeFingerprint(*second), changeFingerprint(*first));
        EXPECT_EQ(documentText(*second), saved);
    }
}

TEST(DocumentText, DamagedFileLoadsRepaired) {
    const auto doc = readText(fixtureText("damaged.dn"));
    ASSERT_TRUE(doc);
    std::vector<int> ids;
    // The expected list is the ids that survive repair, in iteration order; 4, 6, 7 and 8 are not
    // among them.
    for (const auto& [id, object] : doc->objects) ids.push_back(id.value);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 9}));
    const Object& root = doc->objects.at(ObjectId{1});
    // Ill-formed bytes in the name are replaced by a three-byte sequence, so the load does not
    // fail.
    EXPECT_EQ(root.name, "Bad \xEF\xBF\xBD byte \xEF\xBF\xBD lone");
    EXPECT_FALSE(root.parentId);
    EXPECT_EQ(std::get<GearParams>(root.params).N, 16);
    EXPECT_EQ(std::get<RackParams>(doc->objects.at(ObjectId{3}).params).display,
              RackDisplay::Length);
    EXPECT_EQ(std::get<PlanetaryParams>(doc->objects.at(ObjectId{5}).params).planets, 12);
    // nextId is 10, one past the highest surviving id, 9.
    EXPECT_EQ(doc->nextId, ObjectId{10});
    EXPECT_EQ(doc->selectedId, ObjectId{1});
    ASSERT_EQ(doc->drives.size(), 2u);
    EXPECT_EQ(doc->drives[1].target, (DriveTarget{ObjectId{5}, Member::Ring}));
    EXPECT_EQ(doc->drives[1].rpm, 3);
    // Repair must leave the two drive ids distinct and must move nextDriveId past 7.
    EXPECT_NE(doc->drives[0].id, doc->drives[1].id);
    EXPECT_GT(doc->nextDriveId.value, 7);
    EXPECT_FALSE(doc->view);
    EXPECT_EQ(unknownJson(doc->extra), Json::parse(R"({"extraTop": [1, 2, {"x": null}]})"));
}

TEST(ReadDocumentText, WhiteSpaceAndByteOrderMarkAroundJsonAreIgnored) {
    const std::string doc = fixtureText("default.dn");
    // The byte-order mark and the white space, including the multibyte kinds in the third case,
    // are skipped on both sides of the JSON. The dn2 flag of each result stays false.
    const std::string wrapped[] = {
        "\xEF\xBB\xBF" + doc,
        " \n\t\r" + doc + "\n\n ",
        "\xEF\xBB\xBF\xC2\xA0\xE2\x80\x83" + doc + "\xE2\x80\xA8\xE3\x80\x80",
    };
    for (const auto& text : wrapped) {
        SCOPED_TRACE(text.substr(0, 12));
        const auto read = readDocumentText(text);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->dn2);
        EXPECT_EQ(read->document, defaultDocument());
    }
}

TEST(ReadDocumentText, TextThatIsNotJsonIsNotReadable) {
    // Text that is not JSON is read as a previous-version code; none of these passes as one.
    const char* cases[] = {
        "",         "   ",    "\xEF\xBB\xBF",        "hello", "d3:eJyrVkrLz1eyUkpKLFKqBQA",
        "#Ah3kQ9x", "12,3,4", "[{\"objects\": {}}]", "null"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readDocumentText(text));
    }
}

TEST(ReadDocumentText, MalformedJsonGivesNothing) {
    const std::string ok = R"({"objects": {"1": {"type": "gear"}}, "rootId": 1})";
    const std::string cases[] = {
        "{",
        R"({"objects": )",
        R"({"objects": {"1": {"type": "gear"}}, "rootId": 1,})",
        ok + "}",
        ok + " x",
        ok + ok,
        R"({"objects": {"1": {"type": "gear"}}, "rootId": NaN})",
        R"({"objects": {"1": {"type": "gear", "N": Infinity}}, "rootId": 1})",
        R"({"objects": {"1": {"type": "gear"}}, 'rootId': 1})",
        R"({"objects": {"1": {"type": "ge)" + std::string(1, '\0') + R"(ar"}}, "rootId": 1})",
        R"({"objects": {"1": {"type": "gear", "name": "tab	inside"}}, "rootId": 1})",
        R"({"objects": {"1": {"type": "gear", "name": "\x41"}}, "rootId": 1})",
        "{\"a\": \"\\u12\"}",
        "{\"a\": \"unterminated\\\"}",
        "{\xFF}",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readDocumentText(text));
    }
    // The base text reads, so each failure above comes from the one change its case makes.
    EXPECT_TRUE(readDocumentText(ok));
}

TEST(ReadDocumentText, IllFormedTextIsRepairedAndWrittenAsValidUtf8) {
    // The two bytes after a are not valid UTF-8, and each becomes a three-byte substitute. A lone
    // low-surrogate escape becomes one substitute, and the escaped surrogate pair joins into one
    // four-byte character. The bad key byte and the lone high surrogate are repaired the same way.
    const auto doc = readText(
        "{\"objects\": {\"1\": {\"type\": \"gear\", \"name\": \"a\xC0\xAF"
        "b\\udc00c\\ud83d\\ude00\"}},"
        " \"rootId\": 1, \"k\xFF\": \"\\ud800\"}");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->objects.at(ObjectId{1}).name,
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xF0\x9F\x98\x80");
    EXPECT_EQ(unknownJson(doc->extra), Json::parse("{\"k\xEF\xBF\xBD\": \"\xEF\xBF\xBD\"}"));
    EXPECT_TRUE(isValidUtf8(documentText(*doc)));
}

TEST(DocumentText, InvalidUtf8InMemoryNeverMakesTheWriterThrow) {
    Document doc = defaultDocument();
    doc.objects.at(ObjectId{1}).name = "bad \xFF\xFE end";
    setUnknown(doc.extra, "\xC3", "\"\xE2\x82\"");
    std::string text;
    // The writer substitutes ill-formed bytes by itself, in names and in unknown keys and raw
    // values alike. A document built in memory without the reader therefore still saves.
    ASSERT_NO_THROW(text = documentText(doc));
    EXPECT_TRUE(isValidUtf8(text));
    const auto back = readText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->objects.at(ObjectId{1}).name, "bad \xEF\xBF\xBD\xEF\xBF\xBD end");
    EXPECT_NO_THROW(changeFingerprint(doc));
}

TEST(DocumentText, ControlCharactersAreEscapedAsJavaScriptDoes) {
    Document doc = defaultDocument();
    // The explicit length of 15 keeps the trailing NUL, which a plain literal would cut off.
    doc.objects.at(ObjectId{1}).name = std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\0", 15);
    const std::string text = documentText(doc);
    EXPECT_NE(text.find(R"("name": "q\"b\\s/\b\f\n\r\t\u0001\u001f)"
                        "\x7f"
                        R"(\u0000")"),
              std::string::npos);
    EXPECT_EQ(readText(text)->objects.at(ObjectId{1}).name, doc.objects.at(ObjectId{1}).name);
}

// nested(2) is "[[]]": depth arrays nested inside one another.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(ReadDocumentText, RefusesTextNestedTooDeeply) {
    const std::string head = R"({"objects": {"1": {"type": "gear"}}, "rootId": 1, "deep": )";
    // Under the top-level object, kMaxNesting-1 arrays is the deepest that reads, and the writer's
    // output for it must read back too. One more array is refused.
    const auto fits = readText(head + nested(kMaxNesting - 1) + "}");
    ASSERT_TRUE(fits);
    EXPECT_TRUE(readText(documentText(*fits)));
    EXPECT_FALSE(readText(head + nested(kMaxNesting) + "}"));
    EXPECT_FALSE(readText(head + nested(1'000'000) + "}"));
    // Brackets inside strings do not count.
    EXPECT_TRUE(readText(head + "\"" + std::string(500, '[') + "\"}"));
}

TEST(ReadDocumentText, RefusesTextTooLargeToBeADesign) {
    const std::string head = R"({"objects": {"1": {"type": "gear"}}, "rootId": 1, "many": [0)";
    std::string text = head;
    // The array holds kMaxJsonValues+1 zeros, so the value count exceeds the limit even though the
    // text stays small.
    for (size_t i = 0; i < kMaxJsonValues; ++i) text += ",0";
    EXPECT_FALSE(readDocumentText(text + "]}"));

    std::string huge = head + "]}";
    // Trailing spaces keep the JSON valid, since surrounding white space is accepted, so only
    // being one byte over kMaxDocumentBytes refuses it.
    huge.resize(kMaxDocumentBytes + 1, ' ');
    EXPECT_FALSE(readDocumentText(huge));
}

// Truncations and byte changes of valid files: never a crash, and whatever is read is stable
// under another save and load.
TEST(ReadDocumentText, DamagedVariantsOfValidFilesAreHandled) {
    std::mt19937 random(20240611);
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string text = fixtureText(name);
        for (size_t n = 0; n < text.size(); n += 7)
            EXPECT_NO_THROW(readDocumentText(text.substr(0, n)));
        // Changes are drawn from JSON punctuation, digits, letters of literals and escapes, and
        // two bytes that are not valid UTF-8. sizeof - 1 leaves out the array's closing NUL.
        static constexpr char kBytes[] = "{}[]\",:0123456789-.eE \\utnfl\xFF\x80";
        for (int i = 0; i < 300; ++i) {
            std::string changed = text;
            for (int k = 0; k < 3; ++k)
                changed[random() % changed.size()] = kBytes[random() % (sizeof kBytes - 1)];
            const auto first = readText(changed);
            // Only variants that still read are checked, and their saved form must read back
            // equal.
            if (!first) continue;
            const auto second = readText(documentText(*first));
            ASSERT_TRUE(second) << changed;
            EXPECT_EQ(*second, *first) << changed;
        }
    }
}

TEST(ReadDocumentText, RepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    const auto doc = readText(R"({"objects": {"1": {"type": "gear", "N": 20, "N": 30}}, "a": 1,
        "rootId": 1, "b": 2, "a": 3, "rootId": 1})");
    ASSERT_TRUE(doc);
    // N keeps 30, its last value. In extra, "a" stays ahead of "b", where it first appeared, but
    // takes its later value 3. rootId, a known member, is not in extra.
    EXPECT_EQ(std::get<GearParams>(doc->objects.at(ObjectId{1}).params).N, 30);
    EXPECT_EQ(unknownJson(doc->extra).dump(), R"({"a":3,"b":2})");
}

// The ordered object type looks keys up one by one; reading and writing must not, or one
// object with many members would take hours.
TEST(ReadDocumentText, ObjectWithVeryManyMembersIsReadAndWrittenWhole) {
    // 100,000 members would make per-key lookup quadratic, which shows up as a timeout.
    constexpr int kMembers = 100'000;
    std::string text = R"({"objects": {"1": {"type": "gear"}}, "rootId": 1, "many": {)";
    for (int i = 0; i < kMembers; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    const auto doc = readText(text + "}}");
    ASSERT_TRUE(doc);
    const Json many = unknownJson(doc->extra)["many"];
    ASSERT_EQ(many.size(), static_cast<size_t>(kMembers));
    EXPECT_EQ(many.begin().key(), "k0");
    EXPECT_EQ(many.back(), kMembers - 1);
    const auto again = readText(documentText(*doc));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->extra, doc->extra);
}

TEST(DocumentName, DropsTheDocumentExtensionInAnyCase) {
    struct Case {
        const char* file;
        const char* name;
    };
    // The extensions .dn, .dn3, .json and .txt are removed in any letter case, but only the last
    // one: a.dn.txt keeps .dn. An unrecognised .dnx stays, and a name that is only an extension
    // becomes empty.
    const Case cases[] = {{"Clock.dn", "Clock"},
                          {"Clock.DN", "Clock"},
                          {"old.dn3", "old"},
                          {"shared.JSON", "shared"},
                          {"notes.txt", "notes"},
                          {"a.dn.txt", "a.dn"},
                          {"archive.dnx", "archive.dnx"},
                          {".dn", ""},
                          {"gear", "gear"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(documentName(c.file), c.name);
    }
}

}  // namespace
}  // namespace dentara::persist
