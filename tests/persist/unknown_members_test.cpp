// Unknown members between JSON values and the text the document keeps.
#include "persist/unknown_members.h"

#include <gtest/gtest.h>

namespace dentara::persist {
namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps "b" before "a" as written, so the kept text keeps member order and drops
// every space.
TEST(UnknownMembers, ValuesAreKeptAsCompactTextAndReadBack) {
    const Json value = Json::parse(R"({"b": [1, 2.5, "x\n", null], "a": {"deep": true}})");
    const document::UnknownMember kept = keepUnknown("k", value);
    EXPECT_EQ(kept.key, "k");
    EXPECT_EQ(kept.json, R"({"b":[1,2.5,"x\n",null],"a":{"deep":true}})");
    EXPECT_EQ(unknownValue(kept), value);
}

TEST(UnknownMembers, TextThatIsNotJsonReadsAsNull) {
    // Empty text, an unclosed object, a trailing comma, a bare word and two values in a row each
    // fail to parse, and read back as null instead of an error.
    for (const char* text : {"", "{", "[1,]", "nan", "1 2"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(unknownValue({"k", text}), Json(nullptr));
    }
    // An ill-formed byte inside a string is replaced, not refused.
    EXPECT_EQ(unknownValue({"k", "\"a\xFF\""}), Json("a\xEF\xBF\xBD"));
}

TEST(UnknownMembers, AppendedAfterTheKnownMembersWithoutTakingTheirKeys) {
    Json object = Json::object();
    object["id"] = 1;
    object["type"] = "gear";
    // The unknown "type" would clash with a known key and is skipped; the others follow the known
    // members in the order given.
    appendUnknown(object, {{"zz", "1"}, {"type", R"("rack")"}, {"aa", "[]"}});
    EXPECT_EQ(object.dump(), R"({"id":1,"type":"gear","zz":1,"aa":[]})");
    // Unknown members are written in list order, not sorted.
    EXPECT_EQ(unknownJson({{"b", "2"}, {"a", "1"}}).dump(), R"({"b":2,"a":1})");
}

}  // namespace
}  // namespace dentara::persist
