// The loader's repairs and rejections, each shown on the smallest document that needs it.
#include "persist/loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <variant>

#include "core/document/ranges.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"
#include "fixtures.h"
#include "persist/unknown_members.h"

namespace dentara::persist {
namespace {

using namespace document;
using Json = nlohmann::ordered_json;
using testing::readText;

// Parses with exceptions turned off, so malformed text yields a discarded value instead of
// throwing. The expectation flags a typo in a test string, so a rejection case cannot pass merely
// because its text failed to parse.
std::optional<Document> load(const std::string& json) {
    const Json value = Json::parse(json, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << json;
    return loadDocument(value);
}

// A document whose root (id 1) is the given object, plus further members at the top level.
std::string withRoot(const std::string& root, const std::string& more = "") {
    // Example: withRoot(R"({"type": "gear"})", R"("version": 7)") gives {"objects": {"1": {"type":
    // "gear"}}, "rootId": 1, "version": 7}. An empty `more` adds no comma, so the text stays valid
    // JSON.
    return R"({"objects": {"1": )" + root + R"(}, "rootId": 1)" +
           (more.empty() ? "" : ", " + more) + "}";
}

TEST(Loader, RejectsWhatCannotBeADesign) {
    // Each entry must make loadDocument return no document. The cases cover a top level that is
    // not an object, and "objects" that is missing, null, not an object or empty. They also cover
    // a rootId that is missing, null, text, fractional, zero, naming no object or far beyond the
    // id range. The rest are objects of an unknown kind or with no type, and two keys naming the
    // same id.
    const char* cases[] = {
        R"([1, 2])",
        R"("text")",
        R"({"rootId": 1})",
        R"({"objects": null, "rootId": 1})",
        R"({"objects": [], "rootId": 1})",
        R"({"objects": "1", "rootId": 1})",
        R"({"objects": 5, "rootId": 1})",
        R"({"objects": {}, "rootId": 1})",
        R"({"objects": {"1": {"type": "gear"}}})",
        R"({"objects": {"1": {"type": "gear"}}, "rootId": null})",
        R"({"objects": {"1": {"type": "gear"}}, "rootId": "1"})",
        R"({"objects": {"1": {"type": "gear"}}, "rootId": 1.5})",
        R"({"objects": {"1": {"type": "gear"}}, "rootId": 0})",
        R"({"objects": {"1": {"type": "gear"}}, "rootId": 2})",
        R"({"objects": {"1": {"type": "gear"}}, "rootId": 1e300})",
        // only unknown kinds, or a root of an unknown kind
        R"({"objects": {"1": {"type": "cog"}}, "rootId": 1})",
        R"({"objects": {"1": {"type": "cog"}, "2": {"type": "gear", "parentId": 1}}, "rootId": 1})",
        R"({"objects": {"1": {"name": "no type"}}, "rootId": 1})",
        R"({"objects": {"1": "gear"}, "rootId": 1})",
        // one id named twice
        R"({"objects": {"1": {"type": "gear"}, "01": {"type": "gear", "parentId": 1}}, "rootId": 1})",
        R"({"objects": {"01": {"type": "cog"}, "1": {"type": "gear"}}, "rootId": 1})",
    };
    for (const char* json : cases) {
        // SCOPED_TRACE prints the failing text alongside any expectation that fails in this
        // iteration.
        SCOPED_TRACE(json);
        EXPECT_FALSE(load(json));
    }
}

TEST(Loader, RejectsMoreObjectsThanADesignHolds) {
    // Builds kMaxObjects + 1 gears, then removes one. The loader must reject the larger set and
    // accept exactly kMaxObjects, so the limit is inclusive.
    Json value = {{"objects", Json::object()}, {"rootId", 1}};
    for (std::size_t i = 1; i <= kMaxObjects + 1; ++i)
        value["objects"][std::to_string(i)] = {{"type", "gear"}, {"parentId", 1}};
    EXPECT_FALSE(loadDocument(value));
    value["objects"].erase(std::to_string(kMaxObjects + 1));
    EXPECT_TRUE(loadDocument(value));
}

TEST(Loader, FillsSettingsAndKeepsUnknownOnes) {
    const auto doc = load(withRoot(R"({"type": "gear"})",
                                   R"("settings": {"zeta": 1, "theme": "dark", "alpha": [true]})"));
    ASSERT_TRUE(doc);
    // Starts from default Settings, so every field not named in the stored settings must come out
    // at its default.
    Settings expected;
    expected.theme = Theme::Dark;
    // Unknown settings are kept in stored order ("zeta" before "alpha"), each as compact JSON
    // text: 1 becomes "1" and [true] becomes "[true]". The known "theme" does not appear here.
    expected.extra = {{"zeta", "1"}, {"alpha", "[true]"}};
    EXPECT_EQ(doc->settings, expected);
}

TEST(Loader, SettingsOfTheWrongTypeOrOutOfRangeFallBack) {
    // Each stored value is of the wrong type, outside its range, or a valid value that must
    // survive. `labels: false` is a real boolean and is kept. `grid: "no"` is text, so grid stays
    // at its default true.
    const auto doc = load(withRoot(R"({"type": "gear"})", R"("settings": {
        "unitSystem": "furlongs", "theme": 3, "grid": "no", "labels": false, "scale": 0,
        "visibility": "object", "curveTolerance": 0.5})"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->settings.unitSystem, UnitSystem::Metric);
    EXPECT_EQ(doc->settings.theme, Theme::Blueprint);
    EXPECT_TRUE(doc->settings.grid);
    EXPECT_FALSE(doc->settings.labels);
    // A stored scale of 0 ends at 4, the same value that a null scale (1e999 read from text) gets
    // further below.
    EXPECT_EQ(doc->settings.scale, 4);
    EXPECT_EQ(doc->settings.visibility, Visibility::Object);
    // Out-of-range tolerances are moved to a limit: 0.5 comes down to 0.05 here, and 0 goes up to
    // 0.0001 in the next check. A NaN tolerance instead gets the default 0.002 (see
    // NumbersThatAreNotFiniteAreReplaced).
    EXPECT_EQ(doc->settings.curveTolerance, 0.05);
    EXPECT_EQ(load(withRoot(R"({"type": "gear"})", R"("settings": {"curveTolerance": 0})"))
                  ->settings.curveTolerance,
              0.0001);
    // Settings stored as an array rather than an object are ignored as a whole, giving all
    // defaults.
    EXPECT_EQ(load(withRoot(R"({"type": "gear"})", R"("settings": [1])"))->settings, Settings{});
}

TEST(Loader, VersionIsAlwaysOne) {
    // Whatever version is stored, the loaded document carries version 1.
    const auto doc = load(withRoot(R"({"type": "gear"})", R"("version": 7)"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->version, 1);
}

TEST(Loader, NextIdStaysAboveEveryObject) {
    // The highest object id here is 5, so nextId can never come out below 6.
    const std::string objects =
        R"({"objects": {"1": {"type": "gear"}, "2": {"type": "gear", "parentId": 1},
            "5": {"type": "gear", "parentId": 2}}, "rootId": 1, "nextId": )";
    struct Case {
        const char* stored;
        int expected;
    };
    // Traced: 3 rises to 6, and 10 is already above 5 so it is kept. Null, text or a negative
    // value falls back to 6. 7.2 is rounded up to 8, and 1e300 is held at kMaxId + 1. Taken
    // together, the result is the larger of the rounded-up stored value and the highest id plus
    // one, capped at kMaxId + 1.
    const Case cases[] = {{"3", 6},   {"10", 10}, {"null", 6},          {"\"12\"", 6},
                          {"7.2", 8}, {"-4", 6},  {"1e300", kMaxId + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto doc = load(objects + c.stored + "}");
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->nextId.value, c.expected);
    }
}

TEST(Loader, SelectionNamingNoObjectSelectsTheRoot) {
    struct Case {
        const char* stored;  // selectedId member, or empty for none
        std::optional<int> expected;
    };
    // Id 2 exists and is kept. Id 9 names no object, so the root (1) is selected. Null or no
    // member leaves nothing selected. Text "2" and fractional 2.5 are not accepted ids, so they
    // also select the root rather than nothing.
    const Case cases[] = {{R"("selectedId": 2)", 2},     {R"("selectedId": 9)", 1},
                          {R"("selectedId": null)", {}}, {R"("selectedId": "2")", 1},
                          {R"("selectedId": 2.5)", 1},   {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::string json =
            R"({"objects": {"1": {"type": "gear"}, "2": {"type": "gear", "parentId": 1}}, "rootId": 1)";
        // An empty `stored` string means the member is left out entirely; testing the first
        // character is enough to detect that.
        if (*c.stored) json += std::string(", ") + c.stored;
        const auto doc = load(json + "}");
        ASSERT_TRUE(doc);
        if (c.expected)
            EXPECT_EQ(doc->selectedId, ObjectId{*c.expected});
        else
            EXPECT_FALSE(doc->selectedId);
    }
}

TEST(Loader, OldRackEndlessFlagBecomesDisplay) {
    struct Case {
        const char* rack;
        RackDisplay expected;
    };
    // The legacy `endless` flag becomes a display mode: false or 0 gives Length, and true or even
    // "yes" gives Fade. An explicit "display" wins over the flag, but a null display does not, so
    // true still gives Fade.
    const Case cases[] = {
        {R"({"type": "rack", "parentId": 1, "connection": "mesh", "endless": true})",
         RackDisplay::Fade},
        {R"({"type": "rack", "parentId": 1, "connection": "mesh", "endless": false})",
         RackDisplay::Length},
        {R"({"type": "rack", "parentId": 1, "connection": "mesh", "endless": 0})",
         RackDisplay::Length},
        {R"({"type": "rack", "parentId": 1, "connection": "mesh", "endless": "yes"})",
         RackDisplay::Fade},
        {R"({"type": "rack", "parentId": 1, "connection": "mesh", "endless": false, "display": "cut"})",
         RackDisplay::Cut},
        {R"({"type": "rack", "parentId": 1, "connection": "mesh", "endless": true, "display": null})",
         RackDisplay::Fade},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rack);
        const auto doc = load(R"({"objects": {"1": {"type": "gear"}, "2": )" + std::string(c.rack) +
                              R"(}, "rootId": 1})");
        ASSERT_TRUE(doc);
        const Object& rack = doc->objects.at(ObjectId{2});
        EXPECT_EQ(std::get<RackParams>(rack.params).display, c.expected);
        // Once converted, `endless` must not also survive among the rack's unknown members, so the
        // saved document carries only `display`.
        EXPECT_FALSE(unknownJson(rack.extra).contains("endless"));
    }
    // On any other kind `endless` means nothing to us and is kept as it was.
    const auto gear = load(withRoot(R"({"type": "gear", "endless": true})"));
    ASSERT_TRUE(gear);
    EXPECT_EQ(unknownJson(gear->objects.at(ObjectId{1}).extra),
              Json::parse(R"({"endless": true})"));
}

TEST(Loader, WheelSetsAreAlwaysSpur) {
    // Chains and belts are forced to a spur form. The stored helix angle and hand are still kept
    // as read, so only `form` changes.
    for (const char* type : {"chain", "belt"}) {
        SCOPED_TRACE(type);
        const auto doc =
            load(withRoot(std::string(R"({"type": ")") + type +
                          R"(", "helix": {"form": "helical", "angle": 0.3, "hand": "left"}})"));
        ASSERT_TRUE(doc);
        const Helix& helix = helixOf(doc->objects.at(ObjectId{1}));
        EXPECT_EQ(helix.form, HelixForm::Spur);
        EXPECT_EQ(helix.angle, 0.3);
        EXPECT_EQ(helix.hand, Hand::Left);
    }
}

TEST(Loader, NestedRecordsOverlayTheDefaults) {
    // Each wheel record is merged field by field over the default wheel: wheel 0 takes N and
    // hub.d, and wheel 1 takes only the hole. The third entry leaves no trace, since the result
    // must equal the defaults with just the listed fields changed. The helix likewise keeps its
    // default form and angle and takes only the hand.
    const auto doc = load(withRoot(R"({"type": "chain", "wheels": [{"N": 20, "hub": {"d": 12}},
        {"hole": {"type": "hex", "af": 7}}, {"N": 99}], "helix": {"hand": "left"}})"));
    ASSERT_TRUE(doc);
    const auto& p = std::get<ChainParams>(doc->objects.at(ObjectId{1}).params);
    ChainParams expected;
    expected.wheels[0].N = 20;
    expected.wheels[0].hub.d = 12;
    expected.wheels[1].hole.type = HoleType::Hex;
    expected.wheels[1].hole.af = 7;
    expected.helix.hand = Hand::Left;
    EXPECT_EQ(p, expected);
}

// Each case: the root's stored members and what the loaded root must show.
TEST(Loader, ClampsParametersIntoThePanelRanges) {
    // `check` inspects the loaded root, so each case can assert just the fields it sets out of
    // range.
    struct Case {
        const char* root;
        std::function<void(const Object&)> check;
    };
    const Case cases[] = {
        {R"({"type": "gear", "N": 2, "module": 500, "pressureAngle": 1, "shift": 5, "backlash": -1, "thickness": 0})",
         [](const Object& o) {
             EXPECT_EQ(std::get<GearParams>(o.params), (GearParams{.N = 4,
                                                                   .module = 100,
                                                                   .pressureAngle = 35 * kDegree,
                                                                   .shift = 2,
                                                                   .backlash = 0,
                                                                   .thickness = 0.1}));
         }},
        {R"({"type": "gear", "N": 4000, "module": 0, "pressureAngle": 0.01, "shift": -3, "backlash": 9})",
         [](const Object& o) {
             const auto& p = std::get<GearParams>(o.params);
             EXPECT_EQ(p.N, 400);
             EXPECT_EQ(p.module, 0.05);
             EXPECT_EQ(p.pressureAngle, 10 * kDegree);
             EXPECT_EQ(p.shift, -1);
             EXPECT_EQ(p.backlash, 5);
         }},
        {R"({"type": "internal", "N": 5, "rim": 0.1})",
         [](const Object& o) {
             EXPECT_EQ(std::get<InternalParams>(o.params).N, 12);
             EXPECT_EQ(std::get<InternalParams>(o.params).rim, 0.5);
         }},
        {R"({"type": "planetary", "sunN": 1, "planetN": 301, "ringN": 11, "planets": 0})",
         [](const Object& o) {
             const auto& p = std::get<PlanetaryParams>(o.params);
             EXPECT_EQ(p.sunN, 4);
             EXPECT_EQ(p.planetN, 300);
             EXPECT_EQ(p.ringN, 12);
             EXPECT_EQ(p.planets, 1);
         }},
        {R"({"type": "chain", "wheels": [{"N": 1}, {"N": 201}], "distanceTarget": 0, "chamfer": 2})",
         [](const Object& o) {
             const auto& p = std::get<ChainParams>(o.params);
             EXPECT_EQ(p.wheels[0].N, 6);
             EXPECT_EQ(p.wheels[1].N, 200);
             EXPECT_EQ(p.distanceTarget, 1);
             EXPECT_EQ(p.chamfer, 45 * kDegree);
         }},
        {R"({"type": "chain", "chamfer": null})",
         [](const Object& o) { EXPECT_FALSE(std::get<ChainParams>(o.params).chamfer); }},
        {R"({"type": "belt", "wheels": [{"N": 7, "D": 1}, {"N": 301}], "thickness": -2})",
         [](const Object& o) {
             const auto& p = std::get<BeltParams>(o.params);
             EXPECT_EQ(p.wheels[0].N, 8);
             EXPECT_EQ(p.wheels[0].D, 2);
             EXPECT_EQ(p.wheels[1].N, 300);
             EXPECT_EQ(p.thickness, 0.1);
         }},
        {R"({"type": "rack", "teeth": 0, "bodyHeight": 0, "endMargin": -4, "helix": {"angle": 0, "gap": -1}})",
         [](const Object& o) {
             const auto& p = std::get<RackParams>(o.params);
             EXPECT_EQ(p.teeth, 1);
             EXPECT_EQ(p.bodyHeight, 0.5);
             EXPECT_EQ(p.endMargin, 0.0);
             EXPECT_EQ(p.helix.angle, 1 * kDegree);
             EXPECT_EQ(p.helix.gap, 0.0);
         }},
        {R"({"type": "gear", "helix": {"angle": 2}, "screws": {"count": 40, "r": -1}, "hole": {"type": "nutTrap", "count": 0, "bcd": -5}, "loadShare": 1.5})",
         [](const Object& o) {
             const auto& p = std::get<GearParams>(o.params);
             EXPECT_EQ(p.helix.angle, 45 * kDegree);
             EXPECT_EQ(p.screws.count, 24);
             EXPECT_EQ(p.screws.r, 0);
             EXPECT_EQ(p.hole.count, 1);
             EXPECT_EQ(p.hole.bcd, 0.0);
             EXPECT_EQ(o.loadShare, 1.0);
         }},
        // Values on a limit, stored by a program that converts degrees a little differently,
        // are not moved by the last bit.
        {R"({"type": "gear", "pressureAngle": 0.6108652381980154})",
         [](const Object& o) {
             EXPECT_EQ(std::get<GearParams>(o.params).pressureAngle, 0.6108652381980154);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const auto doc = load(withRoot(c.root));
        ASSERT_TRUE(doc);
        // Id 1 is always the root in these documents, since withRoot puts the given object under
        // key "1".
        c.check(doc->objects.at(ObjectId{1}));
    }
}

TEST(Loader, CountsAreRoundedToWholeNumbers) {
    const auto doc =
        load(withRoot(R"({"type": "planetary", "sunN": 15.4, "planetN": 9.5, "planets": 2.6,
                                        "ringScrews": {"count": 3.3}})"));
    ASSERT_TRUE(doc);
    const auto& p = std::get<PlanetaryParams>(doc->objects.at(ObjectId{1}).params);
    EXPECT_EQ(p.sunN, 15);
    EXPECT_EQ(p.planetN, 10);
    EXPECT_EQ(p.planets, 3);
    EXPECT_EQ(p.ringScrews.count, 3);
}

// Text cannot hold NaN or Infinity, but numbers beyond the double range read as Infinity in
// JavaScript and are written back as null; the reader makes them null. A known field then keeps
// its default and an unknown member stays null.
TEST(Loader, NumbersBeyondTheDoubleRangeAreReplaced) {
    const auto doc =
        readText(withRoot(R"({"type": "gear", "N": 1e999, "module": -1e999, "angle": 1e400,
                                           "x": 1e999, "mine": [1e999, 2, 1e-999, 0.5e310, 2E+308]})",
                          R"("settings": {"scale": 1e999}, "other": {"a": -1e999}, "big": )" +
                              std::string(400, '9')));
    ASSERT_TRUE(doc);
    const Object& root = doc->objects.at(ObjectId{1});
    // A null known field keeps its default: N becomes 15, module 2 and angle 0, and the optional x
    // stays empty.
    EXPECT_EQ(std::get<GearParams>(root.params).N, 15);
    EXPECT_EQ(std::get<GearParams>(root.params).module, 2);
    EXPECT_EQ(root.angle, 0);
    EXPECT_FALSE(root.x);
    // In an unknown array, overflowing numbers become null while 1e-999 underflows to 0 and stays
    // a number. Positions in the array are unchanged.
    EXPECT_EQ(unknownJson(root.extra), Json::parse(R"({"mine": [null, 2, 0, null, null]})"));
    EXPECT_EQ(doc->settings.scale, 4);
    EXPECT_EQ(unknownJson(doc->extra), Json::parse(R"({"other": {"a": null}, "big": null})"));
}

// A value handed over by other code may hold infinities and NaN; they never reach the document.
TEST(Loader, NumbersThatAreNotFiniteAreReplaced) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Built in memory, so NaN and infinities reach loadDocument directly, which text could never
    // deliver.
    Json value = Json::parse(withRoot(R"({"type": "rack", "parentId": 1})"));
    Json& root = value["objects"]["1"];
    root["teeth"] = inf;
    root["module"] = nan;
    root["endMargin"] = -inf;
    root["loadShare"] = nan;
    root["mine"] = Json::array({nan, 1});
    // A rootId of 1.0 counts as a whole number and is accepted, unlike 1.5, which is rejected
    // above.
    value["rootId"] = 1.0;
    // An infinite nextId is treated like a missing one, giving the highest id plus one (2). A huge
    // finite 1e300 is different: it is held at kMaxId + 1.
    value["nextId"] = inf;
    value["settings"] = {{"curveTolerance", nan}};
    const auto doc = loadDocument(value);
    ASSERT_TRUE(doc);
    // Every non-finite known field reverts to its default, and the root's stored parentId is
    // cleared. The whole object must therefore equal a fresh rack. The unknown array keeps its
    // shape, with NaN written as null.
    Object expected = newObject(Kind::Rack, ObjectId{1});
    expected.extra = {{"mine", "[null,1]"}};
    EXPECT_EQ(doc->objects.at(ObjectId{1}), expected);
    EXPECT_EQ(doc->nextId, ObjectId{2});
    EXPECT_EQ(doc->settings.curveTolerance, 0.002);
}

TEST(Loader, ValuesOfTheWrongTypeKeepTheDefault) {
    // Every known member here has the wrong type or an unknown enum text. Comparing against a
    // fresh gear also shows that such members are not kept among the unknown members.
    const auto doc = load(withRoot(R"({"type": "gear", "N": "20", "name": 5, "hole": "big",
        "helix": {"form": "twisted", "hand": 1}, "connection": "glue", "loadShare": "half"})"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->objects.at(ObjectId{1}), newObject(Kind::Gear, ObjectId{1}));
}

TEST(Loader, BadKeysAreDropped) {
    // Keys that are not whole numbers from 1 ("abc", "0", "-2", "1.5") are dropped, and so is
    // "2000000000". "007" is read as id 7, leading zeros and all.
    const auto doc =
        load(R"({"objects": {"1": {"type": "gear"}, "abc": {"type": "gear", "parentId": 1},
        "0": {"type": "gear", "parentId": 1}, "-2": {"type": "gear", "parentId": 1},
        "1.5": {"type": "gear", "parentId": 1}, "2000000000": {"type": "gear", "parentId": 1},
        "007": {"type": "gear", "parentId": 1, "N": 30}}, "rootId": 1})");
    ASSERT_TRUE(doc);
    // Only the root and object 7 remain. nextId is 8 because 7 is now the highest id.
    ASSERT_EQ(doc->objects.size(), 2u);
    EXPECT_EQ(std::get<GearParams>(doc->objects.at(ObjectId{7}).params).N, 30);
    EXPECT_EQ(doc->objects.at(ObjectId{7}).id, ObjectId{7});
    EXPECT_EQ(doc->nextId, ObjectId{8});
}

TEST(Loader, KeyDecidesTheIdOverAStoredId) {
    const auto doc =
        load(R"({"objects": {"1": {"type": "gear", "id": 4}, "2": {"type": "gear", "id": 1,
        "parentId": 1}}, "rootId": 1})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->objects.at(ObjectId{1}).id, ObjectId{1});
    EXPECT_EQ(doc->objects.at(ObjectId{2}).id, ObjectId{2});
}

TEST(Loader, KeepsOnlyTheTreeUnderTheRoot) {
    struct Case {
        const char* name;
        const char* objects;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"parent cycle away from the root",
         R"({"1": {"type": "gear"}, "2": {"type": "gear", "parentId": 3}, "3": {"type": "gear", "parentId": 2}})",
         {1}},
        {"object that is its own parent",
         R"({"1": {"type": "gear"}, "2": {"type": "gear", "parentId": 2}})",
         {1}},
        {"root with a parent, in a cycle",
         R"({"1": {"type": "gear", "parentId": 2, "connection": "mesh"}, "2": {"type": "gear", "parentId": 1, "connection": "mesh"}})",
         {1, 2}},
        {"second parentless object",
         R"({"1": {"type": "gear"}, "2": {"type": "gear"}, "3": {"type": "gear", "parentId": 2}})",
         {1}},
        {"missing parent",
         R"({"1": {"type": "gear"}, "2": {"type": "gear", "parentId": 9}, "3": {"type": "gear", "parentId": 2}})",
         {1}},
        {"parent of an unknown kind",
         R"({"1": {"type": "gear"}, "2": {"type": "cog", "parentId": 1}, "3": {"type": "gear", "parentId": 2}, "4": {"type": "gear", "parentId": 1}})",
         {1, 4}},
        {"parent id that is not a number",
         R"({"1": {"type": "gear"}, "2": {"type": "gear", "parentId": "1"}})",
         {1}},
        {"deep chain",
         R"({"3": {"type": "gear", "parentId": 2}, "2": {"type": "gear", "parentId": 1}, "1": {"type": "gear"}})",
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = load(std::string(R"({"objects": )") + c.objects + R"(, "rootId": 1})");
        ASSERT_TRUE(doc);
        std::vector<int> kept;
        // The expected lists are in ascending id order, which is the order in which doc->objects
        // yields its entries.
        for (const auto& [id, object] : doc->objects) kept.push_back(id.value);
        EXPECT_EQ(kept, c.kept);
        EXPECT_FALSE(doc->objects.at(ObjectId{1}).parentId);
        EXPECT_FALSE(doc->objects.at(ObjectId{1}).connection);
        // Every object left, other than the root, must have its parent in the document; this holds
        // for each case.
        for (const auto& [id, object] : doc->objects) {
            if (id != doc->rootId) {
                EXPECT_TRUE(doc->objects.contains(*object.parentId));
            }
        }
    }
}

TEST(Loader, MeshAnglesOnGearsAreWrappedIntoAHalfTurn) {
    // Which angles are wrapped depends on the connection and the parent. Mesh angles of objects
    // whose parent is a gear are wrapped into [-π, π] with remainder. Axle angles within range and
    // positions along a rack are left alone.
    const auto doc = load(R"({"objects": {"1": {"type": "gear"},
        "2": {"type": "gear", "parentId": 1, "connection": "mesh", "angle": 7},
        "3": {"type": "gear", "parentId": 1, "connection": "axle", "angle": 7},
        "4": {"type": "rack", "parentId": 2, "connection": "mesh", "angle": 70},
        "5": {"type": "gear", "parentId": 4, "connection": "mesh", "angle": -40},
        "6": {"type": "gear", "parentId": 1, "connection": "mesh", "angle": -3.14159}}, "rootId": 1})");
    ASSERT_TRUE(doc);
    // 7 is beyond π, so it becomes 7 - 2π, about 0.717.
    EXPECT_NEAR(doc->objects.at(ObjectId{2}).angle, 7 - 2 * std::numbers::pi, 1e-12);
    EXPECT_EQ(doc->objects.at(ObjectId{3}).angle, 7);  // an axle phase
    // Object 4 is a rack, but it meshes with gear 2, so its angle of 70 is wrapped like a gear's:
    // 70 - 22π, about 0.885.
    EXPECT_NEAR(doc->objects.at(ObjectId{4}).angle, std::remainder(70, 2 * std::numbers::pi),
                1e-12);
    EXPECT_EQ(doc->objects.at(ObjectId{5}).angle, -40);  // child of a rack: a distance
    // -3.14159 already lies within a half turn, so it is kept exactly rather than passed through
    // remainder.
    EXPECT_EQ(doc->objects.at(ObjectId{6}).angle, -3.14159);
}

// Stored numbers once reached the train unbounded: a drive at 1e308 rpm, an axle phase of
// 1e308 or a wheel 1e308 mm across came out as infinities. Every such input is held in a range
// that stays finite through the train.
TEST(Loader, ExtremeInputsAreHeldSoTheTrainStaysFinite) {
    // Each object tests a different bound. Positions and part sizes are clamped, an axle angle of
    // 1e308 is wrapped, and an angle along a rack is clamped as a distance. The drive's rpm and
    // load are also held.
    const auto doc = load(R"({"objects": {
        "1": {"type": "gear", "x": 1e308, "y": -1e308, "thickness": 1e308},
        "2": {"type": "gear", "parentId": 1, "connection": "axle", "angle": 1e308},
        "3": {"type": "rack", "parentId": 2, "connection": "mesh", "bodyHeight": 1e308},
        "4": {"type": "gear", "parentId": 3, "connection": "mesh", "angle": -1e308},
        "5": {"type": "belt", "parentId": 2, "connection": "axle", "belt": "FLAT", "angle": 7,
              "distanceTarget": 1e308, "wheels": [{"D": 1e308}, {"D": 1e308}]},
        "6": {"type": "internal", "parentId": 5, "connection": "axle", "rim": 1e308}},
        "rootId": 1,
        "drives": [{"id": 1, "rpm": 1e308, "load": {"mode": "power", "value": 1e308}}]})");
    ASSERT_TRUE(doc);
    const auto& objects = doc->objects;
    EXPECT_EQ(objects.at(ObjectId{1}).x, kMaxPosition);
    EXPECT_EQ(objects.at(ObjectId{1}).y, -kMaxPosition);
    EXPECT_EQ(std::get<GearParams>(objects.at(ObjectId{1}).params).thickness, kMaxPartLength);
    // An axle angle this large is wrapped. The axle angle 7 on object 5 is kept as stored because
    // it lies within range.
    EXPECT_LE(std::abs(objects.at(ObjectId{2}).angle), std::numbers::pi);  // wrapped
    EXPECT_EQ(std::get<RackParams>(objects.at(ObjectId{3}).params).bodyHeight, kMaxPartLength);
    EXPECT_EQ(objects.at(ObjectId{4}).angle, -kMaxPosition);  // a distance along the rack
    EXPECT_EQ(objects.at(ObjectId{5}).angle, 7);              // within a thousand turns: as stored
    const auto& belt = std::get<BeltParams>(objects.at(ObjectId{5}).params);
    EXPECT_EQ(belt.wheels[0].D, kMaxPartLength);
    EXPECT_EQ(belt.distanceTarget, kMaxPartLength);
    EXPECT_EQ(std::get<InternalParams>(objects.at(ObjectId{6}).params).rim, kMaxPartLength);
    EXPECT_EQ(doc->drives.at(0).rpm, kMaxRpm);
    EXPECT_EQ(doc->drives.at(0).load.value, kMaxLoad);

    // Runs the loaded document through geometry, kinematics and loads in that order; each stage
    // takes the results of the ones before it.
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(*doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(*doc, geo);
    const solver::Loads loads = solver::solveLoads(*doc, geo, kin);
    // One drive angle per drive, each 1.0, at which each rotation expression is evaluated.
    const std::vector<double> thetas(kin.drives, 1.0);
    // Every kept object must have a kinematic state; otherwise the finiteness checks below would
    // miss some objects.
    ASSERT_EQ(kin.states.size(), objects.size());
    for (const auto& [id, state] : kin.states) {
        SCOPED_TRACE(id.value);
        EXPECT_TRUE(std::isfinite(state.x) && std::isfinite(state.y));
        EXPECT_TRUE(std::isfinite(solver::objectSpeed(kin, id)));
        EXPECT_TRUE(std::isfinite(solver::rackSpeed(kin, id)));
        if (state.rot) {
            EXPECT_TRUE(std::isfinite(solver::valueAt(*state.rot, thetas)));
        }
        const solver::ObjectLoads& load = loads.byId.at(id);
        EXPECT_TRUE(std::isfinite(load.Tin) && std::isfinite(load.Fin));
        EXPECT_TRUE(std::isfinite(load.power));
    }
}

// The negative load and the speeds just inside the range are kept or moved to the limit.
TEST(Loader, DriveSpeedAndLoadAreHeldInTheirRanges) {
    struct Case {
        // `keptRpm` and `keptValue` are what the loaded drive must hold for the stored rpm and
        // torque.
        double rpm, value;
        double keptRpm, keptValue;
    };
    const Case cases[] = {
        {6, 1, 6, 1},
        {-99999, 0, -99999, 0},
        {-1e6, -3, -kMaxRpm, 0},
        {2e5, 2e6, kMaxRpm, kMaxLoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        Json value = Json::parse(withRoot(R"({"type": "gear"})"));
        value["drives"] = Json::array(
            {{{"id", 1}, {"rpm", c.rpm}, {"load", {{"mode", "torque"}, {"value", c.value}}}}});
        const auto doc = loadDocument(value);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->drives.at(0).rpm, c.keptRpm);
        EXPECT_EQ(doc->drives.at(0).load.value, c.keptValue);
    }
}

TEST(Loader, DriveListFollowsTheRoles) {
    // The planetary sits on the root's axle with roles marking its sun and ring as inputs. In
    // every case the resulting list holds at most one drive on the root and one on the sun; the
    // ring never gets one.
    const std::string objects = R"("objects": {"1": {"type": "gear"},
        "2": {"type": "planetary", "parentId": 1, "connection": "axle",
              "roles": {"sun": "input2", "carrier": "output", "ring": "input"}}}, "rootId": 1)";
    struct Case {
        const char* name;
        const char* members;
        std::vector<Drive> expected;
        int nextDriveId;
    };
    // The drive created for the root when none is stored: id 1, 6 rpm and a torque load of 1.
    const Drive root{
        .id = DriveId{1}, .target = {ObjectId{1}, {}}, .rpm = 6, .load = {LoadMode::Torque, 1}};
    const Case cases[] = {
        {"missing list", "", {root, {.id = DriveId{2}, .target = {ObjectId{2}, Member::Sun}}}, 3},
        {"empty list",
         R"("drives": [], "nextDriveId": 5)",
         {root, {.id = DriveId{5}, .target = {ObjectId{2}, Member::Sun}}},
         6},
        {"stored next drive id too small",
         R"("drives": [{"id": 1, "target": {"objectId": 3}, "rpm": 2},
                       {"id": 4, "target": {"objectId": 2, "member": "sun"}, "rpm": 9}], "nextDriveId": 2)",
         {{.id = DriveId{1}, .target = {ObjectId{1}, {}}, .rpm = 2},
          {.id = DriveId{4}, .target = {ObjectId{2}, Member::Sun}, .rpm = 9}},
         5},
        {"drives for other members, twice for one member, and no record",
         R"("drives": [7, {"id": 3, "rpm": 1}, {"id": 4, "target": {"objectId": 2, "member": "ring"}},
                       {"id": 5, "target": {"objectId": 2, "member": "sun"}, "rpm": 8},
                       {"id": 6, "target": {"objectId": 2, "member": "sun"}, "rpm": 9}])",
         {{.id = DriveId{3}, .target = {ObjectId{1}, {}}, .rpm = 1},
          {.id = DriveId{5}, .target = {ObjectId{2}, Member::Sun}, .rpm = 8}},
         7},
        {"repeated and missing drive ids",
         R"("drives": [{"id": 2, "rpm": 1}, {"id": 2, "target": {"objectId": 2, "member": "sun"}, "rpm": 3}])",
         {{.id = DriveId{2}, .target = {ObjectId{1}, {}}, .rpm = 1},
          {.id = DriveId{3}, .target = {ObjectId{2}, Member::Sun}, .rpm = 3}},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = "{" + objects;
        if (*c.members) json += std::string(", ") + c.members;
        const auto doc = load(json + "}");
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->drives, c.expected);
        EXPECT_EQ(doc->nextDriveId.value, c.nextDriveId);
    }
}

TEST(Loader, KeepsUnknownMembersInTheirOrder) {
    const auto doc =
        load(R"({"zz": 1, "objects": {"1": {"type": "gear", "b": 2, "N": 20, "a": {"k": [1]}}},
        "illustrations": [], "rootId": 1, "gears3d": {"1": 2}, "selected3d": null, "aa": "x",
        "drives": [{"id": 1, "q": true, "rpm": 3}]})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(unknownJson(doc->extra).dump(),
              R"({"zz":1,"illustrations":[],"gears3d":{"1":2},"selected3d":null,"aa":"x"})");
    EXPECT_EQ(unknownJson(doc->objects.at(ObjectId{1}).extra).dump(), R"({"b":2,"a":{"k":[1]}})");
    EXPECT_EQ(unknownJson(doc->drives[0].extra).dump(), R"({"q":true})");
}

TEST(Loader, ViewOfTheWrongShapeIsDropped) {
    // A view that is not an object, or that lacks v2 and v3, is dropped entirely rather than
    // filled with defaults.
    EXPECT_FALSE(load(withRoot(R"({"type": "gear"})", R"("view": "2d")"))->view);
    EXPECT_FALSE(load(withRoot(R"({"type": "gear"})", R"("view": {"mode": "3d"})"))->view);
    const auto doc = load(
        withRoot(R"({"type": "gear"})",
                 R"("view": {"mode": "3d", "v2": {"c": [1, "x"], "k": 0.5}, "v3": {"d": 9}})"));
    ASSERT_TRUE(doc->view);
    EXPECT_EQ(doc->view->mode, ViewMode::ThreeD);
    EXPECT_EQ(doc->view->v2, (View2d{.c = {1, 0}, .k = 0.5}));
    EXPECT_EQ(doc->view->v3, (View3d{.d = 9}));
}

}  // namespace
}  // namespace dentara::persist
