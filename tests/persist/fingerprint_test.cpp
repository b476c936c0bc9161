// The fingerprint must agree with the JavaScript cyrb53 and with the comparable form a
// JavaScript program builds; the expected numbers were computed that way.
#include "persist/fingerprint.h"

#include <gtest/gtest.h>

#include <variant>

#include "fixtures.h"
#include "persist/utf8.h"

namespace dentara::persist {
namespace {

using namespace document;
using testing::fixtureText;
using testing::readText;

TEST(Cyrb53, MatchesTheJavaScriptFunction) {
    struct Case {
        const char* text;  // UTF-8
        std::uint64_t seed0, seed42;
    };
    // Each text is hashed over its UTF-16 code units, as a JavaScript string would be, once with
    // seed 0 and once with seed 42.
    const Case cases[] = {
        {"", 3338908027751811u, 237522606461695u},
        {"a", 7929297801672961u, 1768335378950291u},
        {"The quick brown fox jumps over the lazy dog", 3873927021076717u, 8299376315810858u},
        {"Zahnrad \xE2\x9A\x99 \xF0\x9F\x98\x80", 7180350476992599u, 8190928755010728u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cyrb53(utf16Units(c.text)), c.seed0);
        EXPECT_EQ(cyrb53(utf16Units(c.text), 42), c.seed42);
        // Staying below 2^53 means JavaScript holds every result exactly as a number.
        EXPECT_LT(cyrb53(utf16Units(c.text)), std::uint64_t{1} << 53);
    }
}

// full_train.dn holds every kind, non-ASCII text, a view, view settings and unknown members
// at every level; its fingerprint was computed by a JavaScript program from the file itself.
TEST(ChangeFingerprint, MatchesJavaScriptOverTheComparableForm) {
    const auto doc = readText(fixtureText("full_train.dn"));
    ASSERT_TRUE(doc);
    // This is a fixed number, so any change to what the comparable form holds, to its member order
    // or to its number layout changes it.
    EXPECT_EQ(changeFingerprint(*doc), 7160247703306646u);
}

TEST(ComparableForm, LeavesOutViewSelectionAndViewSettings) {
    const auto doc = readText(fixtureText("full_train.dn"));
    ASSERT_TRUE(doc);
    const std::string form = comparableForm(*doc);
    // The form is compact JSON, with no newlines and no space after colons. It leaves out the
    // view, selected3d and view-only settings such as theme, projection and lostMotion.
    for (const char* absent : {"\"view\"", "\"selected3d\"", "\"theme\"", "\"projection\"",
                               "\"lostMotion\"", "\n", ": "}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(form.find(absent), std::string::npos);
    }
    // selectedId is written as null whatever is selected, so the selection never affects the
    // fingerprint.
    EXPECT_NE(form.find("\"selectedId\":null"), std::string::npos);
    // Design settings stay, in this order and with numbers in the JavaScript layout.
    EXPECT_NE(form.find("\"unitSystem\":\"imperial\",\"scale\":3.5,\"curveTolerance\":0.001"),
              std::string::npos);
    EXPECT_NE(form.find("\"gears3d\""), std::string::npos);
}

TEST(ChangeFingerprint, IgnoresViewAndSelectionButNotDesign) {
    const auto loaded = readText(fixtureText("full_train.dn"));
    ASSERT_TRUE(loaded);
    const std::uint64_t base = changeFingerprint(*loaded);

    struct Case {
        const char* name;
        void (*change)(Document&);
        bool changesFingerprint;
    };
    const Case cases[] = {
        {"theme", [](Document& d) { d.settings.theme = Theme::Light; }, false},
        {"grid", [](Document& d) { d.settings.grid = !d.settings.grid; }, false},
        {"every view setting",
         [](Document& d) { d.settings = copyViewSettings(d.settings, Settings{}); }, false},
        {"selection", [](Document& d) { d.selectedId = ObjectId{2}; }, false},
        {"no selection", [](Document& d) { d.selectedId.reset(); }, false},
        {"view", [](Document& d) { d.view->v2.k = 3; }, false},
        {"no view", [](Document& d) { d.view.reset(); }, false},
        {"selected3d", [](Document& d) { setUnknown(d.extra, "selected3d", "5"); }, false},
        {"tooth count",
         [](Document& d) { std::get<GearParams>(d.objects.at(ObjectId{2}).params).N = 41; }, true},
        {"scale", [](Document& d) { d.settings.scale = 4; }, true},
        {"unit system", [](Document& d) { d.settings.unitSystem = UnitSystem::Metric; }, true},
        {"name", [](Document& d) { d.objects.at(ObjectId{3}).name = "ring"; }, true},
        {"drive speed", [](Document& d) { d.drives[0].rpm = 12; }, true},
        {"unknown setting",
         [](Document& d) { setUnknown(d.settings.extra, "zLast", R"("changed")"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each change goes to a fresh copy of the loaded document, so the cases never add up.
        Document doc = *loaded;
        c.change(doc);
        EXPECT_EQ(changeFingerprint(doc) != base, c.changesFingerprint);
    }
}

TEST(ChangeFingerprint, SurvivesSaveAndLoad) {
    auto doc = readText(fixtureText("damaged.dn"));
    ASSERT_TRUE(doc);
    // Each round reads what the last one wrote, so drift that builds up over several saves would
    // show.
    for (int round = 0; round < 3; ++round) {
        const auto again = readText(documentText(*doc));
        ASSERT_TRUE(again);
        EXPECT_EQ(changeFingerprint(*again), changeFingerprint(*doc));
        doc = again;
    }
}

}  // namespace
}  // namespace dentara::persist
