// Repair must replace exactly as a web text decoder does (expected results from TextDecoder),
// and the UTF-16 units must be those a JavaScript string holds.
#include "persist/utf8.h"

#include <gtest/gtest.h>

namespace dentara::persist {
namespace {

// The three-byte UTF-8 form of U+FFFD, the replacement character.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, RepairReplacesEachMaximalSubpart) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    // An overlong form, a surrogate or a value past U+10FFFF already fails at its second byte, so
    // each byte becomes its own replacement. A truncated sequence, however long, becomes one
    // replacement, and a following ASCII byte is kept.
    const Case cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         "a" + kFffd + "b"},
        {"overlong two-byte", "\xC0\xAF", kFffd + kFffd},
        {"overlong three-byte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"truncated at end", "\xE2\x82", kFffd},
        {"truncated four-byte", "\xF0\x9F\x98", kFffd},
        {"truncated before ASCII",
         "\xE2\x82"
         "A",
         kFffd + "A"},
        {"never a lead byte", "\xFF\xFE", kFffd + kFffd},
        {"well-formed", "\xC3\xA9 \xE2\x9A\x99 \xF0\x9F\x98\x80",
         "\xC3\xA9 \xE2\x9A\x99 \xF0\x9F\x98\x80"},
        {"NUL is valid", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(repairUtf8(c.in), c.out);
        // Text is valid exactly when repair leaves it unchanged.
        EXPECT_EQ(isValidUtf8(c.in), c.in == c.out);
        // Whatever goes in, repair's output is valid.
        EXPECT_TRUE(isValidUtf8(repairUtf8(c.in)));
    }
}

TEST(Utf8, Utf16UnitsSplitAstralCharactersIntoSurrogates) {
    // ASCII and other BMP characters are one unit each, with the code point as its value.
    EXPECT_EQ(utf16Units("Az"), u"Az");
    EXPECT_EQ(utf16Units("\xC3\xA9\xE2\x9A\x99"), std::u16string({0xE9, 0x2699}));
    // A four-byte character becomes a high surrogate followed by a low one.
    EXPECT_EQ(utf16Units("\xF0\x9F\x98\x80"), std::u16string({0xD83D, 0xDE00}));
    // An ill-formed byte becomes one U+FFFD unit, as repair would give.
    EXPECT_EQ(utf16Units("x\xFF"), std::u16string({u'x', 0xFFFD}));
}

}  // namespace
}  // namespace dentara::persist
