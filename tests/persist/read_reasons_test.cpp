// Why document text gives no document: the reader's and the loader's reasons, with the place
// of a syntax error in lines and characters of the text as it was given.
#include <gtest/gtest.h>

#include <string>

#include "persist/document_file.h"
#include "persist/fixtures.h"
#include "persist/loader.h"

namespace dentara::persist {
namespace {

// A document whose objects are `objects` (JSON members) under root id `rootId`.
std::string design(const std::string& objects, const std::string& rootId = "1") {
    return R"({"objects": {)" + objects + R"(}, "rootId": )" + rootId + "}";
}

const std::string kGear = R"({"type": "gear"})";

TEST(ReadDocumentExplained, NamesTheReason) {
    std::string manyObjects;
    for (std::size_t i = 1; i <= kMaxObjects + 1; ++i)
        manyObjects += (i > 1 ? ", \"" : "\"") + std::to_string(i) + "\": " + kGear;
    std::string manyValues = R"({"a": [)";
    for (std::size_t i = 0; i < kMaxJsonValues; ++i) manyValues += "0,";
    manyValues += "0]}";

    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"empty", "", "It is empty."},
        {"blank", " \n\t\xEF\xBB\xBF ", "It is empty."},
        {"not JSON", "just some notes",
         "It is not a JSON object (it does not begin with \"{\"), nor a Dentara 2 code: the "
         "Dentara 2 code holds a character outside its alphabet."},
        {"a link code", "d3:eJwLycgsVgCi4vzcVAWQJAA",
         "It is not a JSON object (it does not begin with \"{\"), nor a Dentara 2 code: the "
         "Dentara 2 code holds a character outside its alphabet."},
        {"syntax error", "{\"a\": x}", "Syntax error at line 1, column 7."},
        // Lines and columns count the white space before the text, and characters, not bytes.
        {"on a later line", "\n\n  {\"a\": 1,\n \"b\": x}", "Syntax error at line 4, column 7."},
        {"after a wide character", "{\"\xC3\xA9\xE2\x9A\x99\": x}",
         "Syntax error at line 1, column 8."},
        // A number beyond the double range is read as null without moving the columns after it.
        {"after a huge number", "{\"a\": 1e999, \"b\": x}", "Syntax error at line 1, column 19."},
        {"cut short", "{\"version\": [", "Unexpected end of text at line 1, column 14."},
        {"nested too deeply",
         "{\"a\": " + std::string(kMaxNesting, '[') + std::string(kMaxNesting, ']') + "}",
         "It is nested deeper than 100 levels."},
        {"too many values", manyValues, "It holds more than 1000000 JSON values."},
        {"too large", std::string(kMaxDocumentBytes + 1, ' '), "It is larger than 64 MiB."},
        {"too many objects", design(manyObjects), "It holds more than 5000 objects."},
        {"no objects", R"({"rootId": 1})", "It has no \"objects\" member holding the parts."},
        {"objects not an object", R"({"objects": [], "rootId": 1})",
         "It has no \"objects\" member holding the parts."},
        {"no root id", R"({"objects": {"1": {"type": "gear"}}})",
         "Its \"rootId\" is not a whole number from 1."},
        {"root id 0", design("\"1\": " + kGear, "0"),
         "Its \"rootId\" is not a whole number from 1."},
        {"no root", design("\"1\": " + kGear, "2"), "Its root id 2 names no part of a known type."},
        {"root of an unknown type", design(R"("1": {"type": "worm"})"),
         "Its root id 1 names no part of a known type."},
        {"one id twice", design("\"1\": " + kGear + ", \"01\": " + kGear),
         "Two keys of \"objects\" name the part #1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = readDocumentExplained(c.text);
        EXPECT_FALSE(result.value.has_value());
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_FALSE(readDocumentText(c.text).has_value());
    }
}

TEST(ReadDocumentExplained, AReadableDesignHasNoReason) {
    for (const std::string& text :
         {testing::fixtureText("full_train.dn"), design("\"1\": " + kGear)}) {
        const ReadResult result = readDocumentExplained(text);
        EXPECT_TRUE(result.value.has_value());
        EXPECT_EQ(result.reason, "");
    }
}

}  // namespace
}  // namespace dentara::persist
