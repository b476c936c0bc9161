// Each shape's cache key is derived from its whole input: change any field and the key changes.
#include <gtest/gtest.h>

#include <tuple>

#include "core/catalogues/belts.h"
#include "core/catalogues/hole_cache.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/geometry/pulley.h"
#include "core/geometry/rack.h"
#include "core/geometry/sprocket.h"
#include "support/cache_key_checks.h"

namespace dentara::geometry {
namespace {

using dentara::testing::expectEveryChangeChangesTheKey;
using dentara::testing::FieldChanges;

TEST(CacheKeys, ExternalGearKeyHoldsEveryInput) {
    const ExternalGearInput base{.N = 15,
                                 .m = 2,
                                 .alpha = 0.35,
                                 .x = 0.1,
                                 .tipReduction = 0.05,
                                 .backlash = 0.02,
                                 .tol = 0.002};
    // tol is varied three ways (a new value, absent and zero), so the key must tell an absent
    // tolerance from a zero one and both from 0.002.
    expectEveryChangeChangesTheKey(base, externalGearKey,
                                   FieldChanges<ExternalGearInput>{
                                       {"N", [](auto& in) { in.N = 16; }},
                                       {"m", [](auto& in) { in.m = 2.01; }},
                                       {"alpha", [](auto& in) { in.alpha = 0.351; }},
                                       {"x", [](auto& in) { in.x = 0.2; }},
                                       {"tipReduction", [](auto& in) { in.tipReduction = 0; }},
                                       {"backlash", [](auto& in) { in.backlash = 0.03; }},
                                       {"tol", [](auto& in) { in.tol = 0.001; }},
                                       {"tol absent", [](auto& in) { in.tol.reset(); }},
                                       {"tol 0", [](auto& in) { in.tol = 0; }},
                                   });
}

TEST(CacheKeys, InternalGearKeyHoldsEveryInputAndEachCutter) {
    const InternalGearInput base{.N = 40,
                                 .m = 2,
                                 .alpha = 0.35,
                                 .x = 0.1,
                                 .tol = 0.002,
                                 .backlash = 0.02,
                                 .rim = 3,
                                 .cutters = {{15, 0.1}, {20, 0}}};
    // Cutters are keyed as an ordered list: changing one cutter's N or x, dropping one, clearing
    // all and swapping the two must each give a new key, so a count or an order-free total of the
    // cutters would not pass.
    expectEveryChangeChangesTheKey(
        base, internalGearKey,
        FieldChanges<InternalGearInput>{
            {"N", [](auto& in) { in.N = 41; }},
            {"m", [](auto& in) { in.m = 2.01; }},
            {"alpha", [](auto& in) { in.alpha = 0.351; }},
            {"x", [](auto& in) { in.x = 0.2; }},
            {"tol", [](auto& in) { in.tol = 0.001; }},
            {"tol absent", [](auto& in) { in.tol.reset(); }},
            {"backlash", [](auto& in) { in.backlash = 0.03; }},
            {"rim", [](auto& in) { in.rim = 2.5; }},
            {"cutter N", [](auto& in) { in.cutters[0].N = 16; }},
            {"cutter x", [](auto& in) { in.cutters[1].x = 0.3; }},
            {"one cutter", [](auto& in) { in.cutters.pop_back(); }},
            {"no cutters", [](auto& in) { in.cutters.clear(); }},
            {"cutters swapped", [](auto& in) { std::swap(in.cutters[0], in.cutters[1]); }},
        });
}

TEST(CacheKeys, PulleyKeyHoldsEveryInputAndTheGroove) {
    // The base is the catalogue's HTD5M belt at 20 teeth; findBelt's result is dereferenced, so
    // the test needs that entry to be present.
    const PulleyInput base = catalogues::pulleyInput(*catalogues::findBelt("HTD5M"), 20);
    // Groove edits use += so they move away from whatever the catalogue set, instead of relying on
    // a particular base value.
    expectEveryChangeChangesTheKey(
        base, pulleyProfileKey,
        FieldChanges<PulleyInput>{
            {"N", [](auto& in) { in.N = 21; }},
            {"p", [](auto& in) { in.p += 0.1; }},
            {"a", [](auto& in) { in.a += 0.1; }},
            {"profile", [](auto& in) { in.profile = catalogues::BeltProfile::Trapezoid; }},
            {"groove depth", [](auto& in) { in.groove.depth += 0.1; }},
            {"groove radius", [](auto& in) { in.groove.radius += 0.1; }},
            {"groove width", [](auto& in) { in.groove.w += 0.1; }},
            {"groove angle", [](auto& in) { in.groove.angle += 1; }},
            {"groove fillet", [](auto& in) { in.groove.fillet += 0.1; }},
            {"flare", [](auto& in) { in.flare = 0.1; }},
            {"flare 0", [](auto& in) { in.flare = 0; }},
        });
}

// Builders that take plain numbers: the key holds each of them.
TEST(CacheKeys, RackSprocketAndFlatWheelKeysHoldEveryInput) {
    using Three = std::tuple<double, double, double>;
    // The plain-argument builders are wrapped to take one tuple, so the same checker that varies
    // struct fields can vary one argument at a time.
    const auto rackKey = [](const Three& t) {
        return rackProfileKey(get<0>(t), get<1>(t), get<2>(t));
    };
    expectEveryChangeChangesTheKey(Three{2, 0.35, 3}, rackKey,
                                   FieldChanges<Three>{{"m", [](Three& t) { get<0>(t) = 2.5; }},
                                                       {"alpha", [](Three& t) { get<1>(t) = 0.4; }},
                                                       {"body", [](Three& t) { get<2>(t) = 4; }}});
    const auto sprocketKey = [](const Three& t) {
        // sprocketProfileKey takes an integer tooth count while the tuple holds doubles, so N is
        // cast; 18 → 19 keeps it whole.
        return sprocketProfileKey(int(get<0>(t)), get<1>(t), get<2>(t));
    };
    expectEveryChangeChangesTheKey(Three{18, 6, 4}, sprocketKey,
                                   FieldChanges<Three>{{"N", [](Three& t) { get<0>(t) = 19; }},
                                                       {"p", [](Three& t) { get<1>(t) = 8; }},
                                                       {"d1", [](Three& t) { get<2>(t) = 5; }}});
    // 15 and 15.5 must give different key text, so the diameter may not be cut down to an integer
    // inside the key.
    EXPECT_NE(flatPulleyKey(15).text(), flatPulleyKey(15.5).text());
}

TEST(CacheKeys, HoleSetKeyHoldsTheHoleTheScrewsAndTheLimits) {
    // holeSetKey takes three separate records; bundling them in one struct lets a single checker
    // vary a field of any of them.
    struct Input {
        document::Hole hole;
        document::Screws screws;
        catalogues::HoleLimits limits;
    };
    // Every hole member is given a value here, so each edit has something to change; rMax is also
    // reset later, so an absent limit must key differently from 30.
    const Input base{.hole = {.type = document::HoleType::NutTrap,
                              .d = 5,
                              .flat = 4,
                              .af = 6,
                              .angle = 0.1,
                              .size = "M3",
                              .count = 3,
                              .bcd = 20,
                              .bore = 5,
                              .clearance = 0.2},
                     .screws = {.count = 4, .r = 12, .d = 3, .angle = 0.2},
                     .limits = {.rMax = 30, .rMin = 2, .wall = 0.8}};
    const auto key = [](const Input& in) {
        return catalogues::holeSetKey(in.hole, in.screws, in.limits);
    };
    // The edits cover the hole, the screws and the limits, so a change to any of the three records
    // must give a new key.
    expectEveryChangeChangesTheKey(
        base, key,
        FieldChanges<Input>{
            {"type", [](Input& in) { in.hole.type = document::HoleType::Hex; }},
            {"d", [](Input& in) { in.hole.d = 6; }},
            {"flat", [](Input& in) { in.hole.flat = 3; }},
            {"af", [](Input& in) { in.hole.af = 7; }},
            {"angle", [](Input& in) { in.hole.angle = 0.3; }},
            {"size", [](Input& in) { in.hole.size = "M4"; }},
            {"count", [](Input& in) { in.hole.count = 4; }},
            {"bcd", [](Input& in) { in.hole.bcd = 21; }},
            {"bore", [](Input& in) { in.hole.bore = 6; }},
            {"clearance", [](Input& in) { in.hole.clearance = 0.3; }},
            {"screw count", [](Input& in) { in.screws.count = 5; }},
            {"screw r", [](Input& in) { in.screws.r = 13; }},
            {"screw d", [](Input& in) { in.screws.d = 4; }},
            {"screw angle", [](Input& in) { in.screws.angle = 0.3; }},
            {"rMax", [](Input& in) { in.limits.rMax = 31; }},
            {"no rMax", [](Input& in) { in.limits.rMax.reset(); }},
            {"rMin", [](Input& in) { in.limits.rMin = 3; }},
            {"wall", [](Input& in) { in.limits.wall = 1; }},
        });
}

}  // namespace
}  // namespace dentara::geometry
