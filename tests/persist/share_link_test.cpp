// Share links: every fixture round-trips through its code, pasted text is cleaned up as a user
// would expect, and damaged or hostile links fail with a reason instead of a document.
#include "persist/share_link.h"

#include <gtest/gtest.h>

#include <string>

#include "dn2_codes.h"
#include "fixtures.h"
#include "persist/base64.h"
#include "persist/deflate.h"
#include "persist/document_json.h"
#include "persist/json_text.h"

namespace dentara::persist {
namespace {

using namespace document;
using testing::fixtureText;
using testing::readText;

// The three fixtures every round-trip test walks, a damaged one among them, so a design that read
// with repairs must still share and read back.
const char* const kFixtures[] = {"default.dn", "full_train.dn", "damaged.dn"};

// Builds a share code around any text, skipping the document writer, so tests can hand the reader
// payloads shareCode never makes: the prefix, then URL-safe base-64 of raw DEFLATE of the text.
std::string codeOfText(std::string_view text) {
    return std::string(kShareCodePrefix) + base64UrlEncode(deflateRaw(text));
}

// The full_train fixture; the tests that use it expect it to read without failure, since .value()
// is taken at once.
Document fullTrain() {
    return readText(fixtureText("full_train.dn")).value();
}

TEST(Base64, MatchesTheStandardVectors) {
    // RFC 4648 section 10, without padding, and bytes that need the URL-safe symbols.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "-_-_"},
    };
    // Each pair is checked both ways: encoding writes no padding, and decoding gives back the same
    // bytes.
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64UrlEncode(bytes), text);
        // The decoder returns a result whose .value holds the bytes; the loop below relies on the
        // same result converting to false on failure.
        EXPECT_EQ(base64Decode(text).value, bytes);
    }
    // Either alphabet and the padding are read.
    EXPECT_EQ(base64Decode("+/+/").value, "\xFB\xFF\xBF");
    // Encoding never writes '=', but decoding accepts the padding.
    EXPECT_EQ(base64Decode("Zm9vYg==").value, "foob");
    EXPECT_EQ(base64Decode("Zm9vYmE=").value, "fooba");
    // Each fails for a different reason: five symbols leave one over, which cannot make a byte;
    // '!' is in neither alphabet; '=' stands inside the text; there is a third '='; and a space.
    for (const char* bad : {"Zm9vY", "Zm9v!g", "Zm=vYg", "Zm9vYg===", "Zm 9v"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64Decode(bad));
    }
}

TEST(ShareCode, EveryFixtureRoundTrips) {
    // The receiver's theme and grid differ from the defaults, so the settings comparison below
    // shows whose settings the read document carries.
    Document receiver = defaultDocument();
    receiver.settings.theme = Theme::Light;
    receiver.settings.grid = false;
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const Document sent = readText(fixtureText(name)).value();
        const std::string code = shareCode(sent);
        // The prefix is exactly "d3:". From index 3 on, only the URL-safe alphabet may follow: no
        // '+', '/', '=' or white space.
        EXPECT_TRUE(code.starts_with("d3:"));
        EXPECT_EQ(code.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 3),
                  std::string::npos);
        // ASSERT ends this fixture's pass when the read fails and prints the reason, so the
        // dereferences below never see an empty result.
        const auto read = readShareCode(code);
        ASSERT_TRUE(read) << read.reason;
        // The view settings travel with the code; the receiver puts its own in.
        EXPECT_EQ(*read.value, sharedDocument(sent));
        // Copying view settings from the read document and from the sender onto one receiver gives
        // equal settings, so the code carries the sender's view settings.
        EXPECT_EQ(copyViewSettings(*read.value, receiver).settings,
                  copyViewSettings(sent, receiver).settings);
        // The URL is the code behind "dentara:/#", so the code itself is the fragment.
        EXPECT_EQ(shareUrl(sent), "dentara:/#" + code);
    }
}

TEST(ShareCode, LeavesOutTheViewAndTheSendersOwnMembers) {
    const Document sent = fullTrain();
    // Preconditions on the fixture. Without a view or these members, the checks below would pass
    // trivially.
    ASSERT_TRUE(sent.view);
    ASSERT_TRUE(findUnknown(sent.extra, "illustrations"));
    ASSERT_TRUE(findUnknown(sent.extra, "zUnknown"));
    const Document shared = sharedDocument(sent);
    EXPECT_FALSE(shared.view);
    // These three members are dropped from the shared document.
    for (const char* key : {"illustrations", "gears3d", "selected3d"})
        EXPECT_FALSE(findUnknown(shared.extra, key)) << key;
    // Exactly three members go, so every other unknown member, such as zUnknown, travels.
    EXPECT_EQ(shared.extra.size() + 3, sent.extra.size());
    const std::string code = shareCode(sent);
    // Unpacks the payload by hand: drop the three-symbol prefix, decode base-64, and inflate with
    // a 1 << 20 = 1,048,576-byte limit. This checks the text itself, not only the parsed document.
    const std::string json = inflateRaw(*base64Decode(code.substr(3)).value, 1 << 20).value.value();
    for (const char* key : {"\"view\"", "\"illustrations\"", "\"gears3d\"", "\"selected3d\""})
        EXPECT_EQ(json.find(key), std::string::npos) << key;
    // An unknown member outside the dropped list is kept.
    EXPECT_NE(json.find("\"zUnknown\""), std::string::npos);
    // Compact JSON of the document as it is otherwise written.
    EXPECT_EQ(json.front(), '{');
    // No newline and a leading '{' mean compact object layout.
    EXPECT_EQ(json.find('\n'), std::string::npos);
}

TEST(ShareCode, DamagedCodesFailWithAReason) {
    const std::string code = shareCode(fullTrain());
    // The shared document's compact JSON, used to build a well-formed stream followed by a stray
    // byte.
    const std::string compact =
        jsonText(documentJson(sharedDocument(fullTrain())), JsonLayout::Compact);
    // The first block header with BTYPE 11, which no DEFLATE stream may use.
    std::string badBlock = *base64Decode(code.substr(3)).value;
    // In DEFLATE, bit 0 of the first byte is BFINAL and bits 1–2 hold BTYPE. ORing 0x06 (binary
    // 110) sets both BTYPE bits, giving the reserved type 11 whatever the byte held.
    badBlock[0] = static_cast<char>(badBlock[0] | 0x06);

    struct Case {
        const char* name;
        std::string text;
        // Matched as a substring, so the exact wording may change around it.
        const char* reason;  // a part of the reason given
    };
    // For "one symbol left over", the payload length is (size − 4) / 4 × 4 + 1, which is always
    // one more than a multiple of four. For example, a 103-symbol code gives 24 × 4 + 1 = 97
    // payload symbols. "no prefix" and "prefix in capitals" show the prefix is matched
    // case-sensitively.
    const Case cases[] = {
        {"cut to half", code.substr(0, code.size() / 2), "cut short"},
        {"last symbol missing", code.substr(0, code.size() - 1), "cut"},
        {"one symbol left over", code.substr(0, 3 + (code.size() - 4) / 4 * 4 + 1), "cut short"},
        {"bad base-64 character", code.substr(0, 20) + "*" + code.substr(21), "base-64"},
        {"space inside", code.substr(0, 20) + " " + code.substr(20), "base-64"},
        {"reserved block type", "d3:" + base64UrlEncode(badBlock), "damaged"},
        {"data after the stream", "d3:" + base64UrlEncode(deflateRaw(compact) + "x"), "after"},
        {"not JSON", codeOfText("{\"objects\": {\"1\": {\"type\": \"gear\"}}, \"rootId\": 1"),
         "JSON"},
        {"JSON that is no design", codeOfText("[1, 2, 3]"), "not a Dentara design"},
        {"no root", codeOfText(R"({"objects": {"1": {"type": "gear"}}, "rootId": 2})"),
         "not a Dentara design"},
        {"no prefix", code.substr(3), "not a Dentara 3 share code"},
        {"prefix in capitals", "D3:" + code.substr(3), "not a Dentara 3 share code"},
        {"empty payload", "d3:", "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readShareCode(c.text);
        // Every damaged code fails outright; none yields a partial document.
        EXPECT_FALSE(read);
        // The reason names the stage that failed: base-64, inflation, trailing data, JSON or the
        // design check.
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
        // Every reason is a sentence ending in a full stop.
        EXPECT_EQ(read.reason.back(), '.');
    }
}

TEST(ShareCode, LinksThatUnpackPastTheLimitAreRefused) {
    // 33 MiB of spaces around a small document: the JSON would be valid, but no design needs
    // this much, and the reader stops unpacking at the limit.
    const std::string padded = "{\"objects\": {\"1\": {\"type\": \"gear\"}}, \"rootId\": 1" +
                               std::string(33u << 20, ' ') + "}";
    // Runs of one byte deflate to almost nothing, so a short code can unpack to a very large text.
    const std::string bomb = codeOfText(padded);
    // The code stays under 100,000 symbols, which shows the size limit applies to the unpacked
    // text, not the code.
    EXPECT_LT(bomb.size(), 100'000u);
    const auto read = readShareCode(bomb);
    EXPECT_FALSE(read);
    // The refusal comes from the unpacking limit, not from the JSON parser.
    EXPECT_NE(read.reason.find("more than"), std::string::npos) << read.reason;

    // With the prefix this is three symbols longer than kMaxLinkBytes. 'A' is valid base-64, so
    // only the length can cause the refusal.
    const std::string tooLong = "d3:" + std::string(kMaxLinkBytes, 'A');
    EXPECT_FALSE(readShareCode(tooLong));
    // The length limit holds for pasted text too.
    EXPECT_FALSE(openLinkText(tooLong));
}

TEST(InflateRaw, StopsAtTheLimit) {
    const std::string data(100'000, 'x');
    const std::string packed = deflateRaw(data);
    // The limit is inclusive: output exactly as long as the limit is accepted.
    EXPECT_EQ(inflateRaw(packed, data.size()).value, data);
    // One byte below the output size, inflation fails instead of returning a cut result.
    EXPECT_FALSE(inflateRaw(packed, data.size() - 1));
    // An empty stream with a zero limit still succeeds.
    EXPECT_EQ(inflateRaw(deflateRaw(""), 0).value, "");
}

TEST(OpenLinkText, AcceptsUrlsCodesAndTextBrokenByWhiteSpace) {
    const Document sent = fullTrain();
    const std::string code = shareCode(sent);
    const std::string url = shareUrl(sent);
    // Inserts a space after each index i with i % 17 == 5 (5, 22, 39 …), CR LF where i % 61 == 7,
    // and a tab plus two more bytes where i % 97 == 3. The reader must drop all of them.
    std::string broken;
    for (std::size_t i = 0; i < url.size(); ++i) {
        broken += url[i];
        if (i % 17 == 5) broken += " ";
        if (i % 61 == 7) broken += "\r\n";
        if (i % 97 == 3) broken += "\t\xC2\xA0";
    }
    // The bare code, the code behind '#', text around the URL, and a URL on another host with a
    // query all lead to the same code.
    const std::string texts[] = {
        url,
        code,
        "#" + code,
        broken,
        "  \n" + url + "\n\n",
        "https://example.com/dentara/?x=1#" + code,
        "see: dentara:/#" + code,
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const auto read = openLinkText(text);
        ASSERT_TRUE(read) << read.reason;
        // Every form gives the shared document, as a link made by shareUrl does.
        EXPECT_EQ(*read.value, sharedDocument(sent));
    }
}

TEST(OpenLinkText, ReadsPreviousVersionLinksEscapedOrNot) {
    // A link in the previous comma-separated format. It is read from the raw text, the
    // percent-escaped text, a URL fragment, and with '#' itself escaped as %23.
    const std::string comma = "0,0,96,12,0,0,0,1,0,20,0,12.7,20,0,0,0,0,0,0,12345";
    std::string escaped;
    // Only the commas are escaped, as %2C.
    for (char c : comma) escaped += c == ',' ? std::string("%2C") : std::string(1, c);
    // The name literal is split because "\xE4d" would be read as one hex escape taking in the 'd'.
    const std::string packed =
        testing::packedDn2({"R\xE4"
                            "d"},
                           "1,96,0,0,0,0,10,0,0,1,1,-1,0,0,20,20,.5,0,0,0,0");
    // Every symbol escaped, in lower-case hex.
    std::string packedEscaped;
    // The high and low four bits of each char index the lower-case digit table, giving three
    // symbols per byte.
    for (char c : packed) {
        static constexpr char kHex[] = "0123456789abcdef";
        packedEscaped += {'%', kHex[c >> 4], kHex[c & 15]};
    }

    for (const std::string& text :
         {comma, escaped, "http://old.example/#" + escaped, "#" + comma, "%23" + escaped}) {
        SCOPED_TRACE(text);
        const auto read = openLinkText(text);
        ASSERT_TRUE(read) << read.reason;
        // Each form reads to the same design, checked through the tooth count stored for object 1.
        EXPECT_EQ(std::get<GearParams>(read.value->objects.at(ObjectId{1}).params).N, 20);
    }
    // The packed form is read raw, fully escaped, and behind a '#' with text before it.
    for (const std::string& text : {packed, packedEscaped, "x#" + packed}) {
        SCOPED_TRACE(text);
        const auto read = openLinkText(text);
        ASSERT_TRUE(read) << read.reason;
        // The name packed with the single byte 0xE4 comes back as the two UTF-8 bytes below. The
        // literal is split for the same hex-escape reason as above.
        EXPECT_EQ(read.value->objects.at(ObjectId{1}).name,
                  "R\xC3\xA4"
                  "d");
    }
}

TEST(OpenLinkText, BadLinksFailWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Empty input, a bare '#' and a prefix with nothing after it all report a cut-short code. "%2"
    // and "%zz12" are broken escapes. "%C3" and "%FF%FE" decode to bytes that are not UTF-8. A URL
    // without a fragment reports the code's alphabet.
    const Case cases[] = {
        {"", "cut short"},
        {"#", "cut short"},
        {"dentara:/#", "cut short"},
        {"dentara:/#d3:", "cut short"},
        {"%2", "percent"},
        {"%zz12", "percent"},
        {"%C3", "UTF-8"},
        {"%FF%FE", "UTF-8"},
        {"hello", "cut short"},
        {"https://example.com/page", "alphabet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = openLinkText(c.text);
        EXPECT_FALSE(read);
        // Only the reason is checked; no case may give a document.
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
    }
}

TEST(PercentDecode, DecodesAsAWebPageDoes) {
    // Hex digits are read in either case.
    EXPECT_EQ(percentDecode("a%2Cb%2cc").value, "a,b,c");
    EXPECT_EQ(percentDecode("%E2%9A%99 gear").value, "\xE2\x9A\x99 gear");
    // %25 stands for '%' itself.
    EXPECT_EQ(percentDecode("100%25").value, "100%");
    EXPECT_EQ(percentDecode("plain").value, "plain");
    // A '%' without two digits after it fails instead of being kept as it is.
    EXPECT_FALSE(percentDecode("50%"));
    EXPECT_FALSE(percentDecode("%G0"));
    // Each escape is valid on its own, but the bytes they give are not well-formed UTF-8, so
    // decoding fails.
    EXPECT_FALSE(percentDecode("%ED%A0%80"));  // an encoded surrogate
}

}  // namespace
}  // namespace dentara::persist
