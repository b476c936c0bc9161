// Random trains built with the editing operations: the geometry pass completes for every state,
// every outline and kept hole is a valid loop, and every pair record is finite.
#include <gtest/gtest.h>

#include <random>

#include "core/document/connections.h"
#include "core/document/editing.h"
#include "core/document/shared_parameters.h"
#include "core/pass/geometry_pass.h"
#include "support/loop_checks.h"

namespace dentara::pass {
namespace {

using namespace geometry;
using namespace solver;
using catalogues::cachedHoles;
using catalogues::holeWall;

using document::Document;
using document::Kind;

// Random but valid values within the ranges the panel allows.
void randomise(Document& doc, ObjectId id, std::mt19937& rng) {
    // Draws in [0, 1); each field below scales it into its own range.
    std::uniform_real_distribution<double> unit(0, 1);
    document::Object& o = doc.objects.at(id);
    if (auto* g = std::get_if<document::GearParams>(&o.params)) {
        // int(unit × 60) is 0 to 59, so N runs from 4 to 63; shift lies in [-1, 2), and backlash
        // is zero half the time.
        g->N = 4 + int(unit(rng) * 60);
        g->shift = -1 + 3 * unit(rng);
        g->backlash = unit(rng) < 0.5 ? 0 : unit(rng) * 0.5;
        // Picks one of the enum's first eight underlying values, 0 to 7.
        g->hole = {.type = document::HoleType(int(unit(rng) * 8)), .d = 1 + unit(rng) * 20};
        g->screws = {.count = int(unit(rng) * 8), .r = unit(rng) * 30, .d = 1 + unit(rng) * 4};
    } else if (auto* r = std::get_if<document::InternalParams>(&o.params)) {
        r->N = 12 + int(unit(rng) * 80);
        r->shift = -1 + 3 * unit(rng);
        r->rim = 0.5 + unit(rng) * 10;
        // The screw circle radius grows with N.
        r->screws = {.count = int(unit(rng) * 12), .r = r->N * 1.2 + unit(rng) * 10, .d = 2};
    } else if (auto* k = std::get_if<document::RackParams>(&o.params)) {
        k->teeth = 1 + int(unit(rng) * 40);
        k->bodyHeight = 0.5 + unit(rng) * 10;
    }
    // clampTeeth runs after every tooth count set above.
    document::clampTeeth(doc, id);
}

TEST(GeometryPassProperty, RandomTrainsAlwaysBuildValidShapes) {
    // Gear is listed twice, so rng() % 5 picks it two times in five.
    const Kind kinds[] = {Kind::Gear, Kind::Gear, Kind::Internal, Kind::Rack, Kind::Planetary};
    GeometryCache cache;
    int states = 0, pairs = 0;
    // Six seeds of 40 steps give the 240 states checked at the end.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        Document doc = document::defaultDocument();
        document::KindMemory memory;
        for (int step = 0; step < 40; ++step) {
            std::vector<ObjectId> ids;
            for (const auto& [id, o] : doc.objects) ids.push_back(id);
            // The default document always holds object 1, so ids is never empty and the modulo is
            // defined.
            const ObjectId target = ids[rng() % ids.size()];
            // Cases 0 and 1 add a child, 2 re-randomises, 3 changes the type, and 4 sets the
            // module.
            switch (rng() % 5) {
                case 0:
                case 1:
                    // Growth is capped at 12 objects; addChildObject may return no id, and then
                    // nothing is randomised.
                    if (doc.objects.size() < 12)
                        if (auto id = document::addChildObject(doc, target, kinds[rng() % 5]))
                            randomise(doc, *id, rng);
                    break;
                case 2:
                    randomise(doc, target, rng);
                    break;
                case 3:
                    document::changeObjectType(doc, target, kinds[rng() % 5], memory);
                    break;
                case 4:
                    document::setSharedParameter(doc, target, document::SharedParameter::Module,
                                                 0.3 + (rng() % 40) * 0.1);
                    break;
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            // One cache serves every state, so entries left by earlier states are exercised too.
            const GeometryResult geo = buildGeometry(doc, cache);
            ++states;
            for (const auto& [id, object] : doc.objects) {
                const Kind kind = document::kindOf(object);
                // Only gears, rings and racks must have a geometry entry.
                if (kind == Kind::Gear || kind == Kind::Internal || kind == Kind::Rack) {
                    ASSERT_EQ(geo.objects.count(id), 1u) << "object " << id.value;
                }
            }
            for (const auto& [id, entry] : geo.objects) {
                const std::vector<Loop>* loops = nullptr;
                const catalogues::HoleSet* holes = nullptr;
                if (const auto* g = std::get_if<GearGeometry>(&entry))
                    loops = &g->g->loops, holes = g->holes.get();
                if (const auto* r = std::get_if<InternalGeometry>(&entry))
                    loops = &r->g->loops, holes = r->holes.get();
                if (loops) {
                    for (const Loop& loop : *loops) {
                        ASSERT_TRUE(dentara::testing::closedAndContinuous(loop.segments));
                    }
                }
                if (holes) {
                    for (const Loop& loop : holes->loops) {
                        ASSERT_TRUE(dentara::testing::closedAndContinuous(loop.segments));
                        // Kept holes must also flatten at 0.01 into a simple polygon; outlines are
                        // only checked for being closed and continuous.
                        ASSERT_TRUE(dentara::testing::simplePolygon(flatten(loop.segments, 0.01)));
                    }
                }
            }
            for (const auto& [id, pair] : geo.pairs) {
                ++pairs;
                ASSERT_TRUE(std::isfinite(pair.a));
                ASSERT_TRUE(std::isfinite(pair.alphaW));
                ASSERT_GE(pair.contactRatio, 0);
                // lag is optional and is checked only when present.
                if (pair.lag) {
                    ASSERT_GE(*pair.lag, 0);
                }
            }
        }
    }
    EXPECT_EQ(states, 240);
    // Requires more than 100 pair records across all states, so meshing pairs are actually
    // exercised.
    EXPECT_GT(pairs, 100);
}

}  // namespace
}  // namespace dentara::pass
