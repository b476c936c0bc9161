// Read-outs: contact points that lie on both placed outlines for every kind of mesh, direction
// and flank, contact counts that average to the contact ratio, every status line (singular and
// plural), ratio texts and the info box rows of each kind.
#include "core/solver/readouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "core/document/drives.h"
#include "core/document/train_fixtures.h"
#include "support/loop_checks.h"

namespace dentara::solver {
namespace {

using document::Connection;
using document::Kind;
using document::Member;
using document::Role;
using document::fixtures::makeTrain;

constexpr double kPi = std::numbers::pi;
// Flattening of the outlines the contact points are measured against, mm.
constexpr double kFlatten = 0.0005;
// A contact point lies on an outline within the curve tolerance and the flattening, mm.
constexpr double kOnOutline = 0.005;

// Bundles the document with the geometry, kinematics and loads solved from it. The read-out
// helpers take all four together. `doc` is held by value, so the bundle stays usable after the
// caller's document changes, as in the tests that edit `doc` and solve again.
struct Solved {
    document::Document doc;
    pass::GeometryResult geo;
    Kinematics kin;
    Loads loads;
};

// Runs the passes in the order each needs: geometry, then kinematics on that geometry, then loads
// on both. `hand` names a part turned by hand in place of the drive. `held` carries take-ups and
// phases for the kinematics to keep. Both default to none.
Solved solve(const document::Document& doc, std::optional<DriveHand> hand = std::nullopt,
             const HeldValues* held = nullptr) {
    geometry::GeometryCache cache;
    // The cache is local, so every call builds geometry afresh. `kin` and `loads` start empty and
    // are filled below, because they need `s.geo` built first.
    Solved s{.doc = doc, .geo = pass::buildGeometry(doc, cache), .kin = {}, .loads = {}};
    s.kin = solveKinematics(doc, s.geo, {}, hand, held);
    s.loads = solveLoads(doc, s.geo, s.kin);
    return s;
}

// The magnitude is shown as a:1 when it is 1 or more and as 1:b below 1, with the sign dropped.
// For example 0.4 reads 1:2.5 because 1/0.4 = 2.5, and -3.14159 reads 3.14:1. Zero, NaN and
// infinity all read as a dash.
TEST(RatioText, MagnitudesAsAToOneOrOneToB) {
    struct Case {
        double ratio;
        const char* text;
    };
    const Case cases[] = {{2, "2:1"},       {0.4, "1:2.5"}, {-0.5, "1:2"},
                          {0, "—"},         {1, "1:1"},     {-3.14159, "3.14:1"},
                          {1.0 / 3, "1:3"}, {NAN, "—"},     {INFINITY, "—"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(ratioText(c.ratio), c.text);
    }
}

// ---- Contacts --------------------------------------------------------------------------------

// Distance from a world point to a part's outline as it is placed at drive angles thetas.
class PlacedOutlines {
public:
    // Keeps a reference to the solved bundle, so it must not outlive it.
    explicit PlacedOutlines(const Solved& s) : s_(s) {}

    // Moves the world point into the part's own frame so the unplaced outline can be measured. A
    // rack is entered through its frame, minus the shift its travel gives at `thetas`. Any other
    // part is translated to its centre and turned back by its angle at `thetas`.
    double distance(ObjectId id, std::span<const double> thetas, Point world) {
        const ObjectState& state = s_.kin.states.at(id);
        const auto& entry = s_.geo.objects.at(id);
        if (const auto* rack = std::get_if<pass::RackGeometry>(&entry)) {
            const RackFrame& f = state.rack->frame;
            const double shift = geometry::rackShift(*state.rack->window, rack->pitch,
                                                     valueAt(*state.travel, thetas));
            const Point d = world - f.origin;
            const Point local{dot(d, f.ex) - shift, dot(d, f.ey)};
            // `k` is the tooth index under the point, and `floor` keeps negative x right. For
            // example, x = -1 mm at pitch 6.283 gives k = -1, where truncation would give 0.
            const int k = static_cast<int>(std::floor(local.x / rack->pitch));
            // Outlines only teeth k-2 to k+2 around the point. The nearest boundary lies among
            // these neighbours, so the whole rack need not be built.
            const auto outline = geometry::rackOutline(*rack->rack, k - 2, k + 2);
            return testing::distanceToBoundary(testing::flattenLoop(outline.loop, kFlatten), local);
        }
        const Point local =
            geometry::rotatePoint(world - Point{state.x, state.y}, -valueAt(*state.rot, thetas));
        return testing::distanceToBoundary(polyline(id, entry), local);
    }

private:
    // Flattens each part's toothed outline once and memoises it by id. The returned reference
    // stays valid because inserting into a std::map does not move existing elements.
    const Polyline& polyline(ObjectId id, const pass::ObjectGeometry& entry) {
        auto it = polylines_.find(id);
        if (it != polylines_.end()) return it->second;
        Loop toothed;
        if (const auto* g = std::get_if<pass::GearGeometry>(&entry)) toothed = g->g->loops.at(0);
        if (const auto* g = std::get_if<pass::InternalGeometry>(&entry))
            toothed = g->g->loops.at(0);
        return polylines_[id] = testing::flattenLoop(toothed, kFlatten);
    }

    const Solved& s_;
    std::map<ObjectId, Polyline> polylines_;
};

// Sweeps drive 1 across one tooth of the root and checks every contact point of the mesh
// between `child` and its parent: on both outlines, so on the flank that really carries the
// load (with backlash the other flank stands off). The mean count must be the contact ratio.
void checkContacts(const Solved& s, int childId, int rootTeeth) {
    // Samples 90 midpoints across one tooth pitch of the root, 2π/rootTeeth. For 15 teeth the step
    // is 2π/15/90 rad. Over one pitch the mesh pattern repeats once, so the mean number of contact
    // points approaches the contact ratio.
    const ObjectId child{childId};
    const ObjectId parent = *s.doc.objects.at(child).parentId;
    PlacedOutlines outlines(s);
    constexpr int kSamples = 90;
    std::size_t total = 0;
    for (int i = 0; i < kSamples; ++i) {
        const std::vector<double> thetas{(i + 0.5) / kSamples * 2 * kPi / rootTeeth};
        const auto contacts = pairContacts(s.doc, s.geo, s.kin, child, thetas);
        // A fatal assertion returns from this helper only, so the calling case's remaining checks
        // still run.
        ASSERT_TRUE(contacts);
        total += contacts->points.size();
        for (const Point& p : contacts->points) {
            SCOPED_TRACE(::testing::Message()
                         << "theta " << thetas[0] << " at " << p.x << ", " << p.y);
            EXPECT_LT(outlines.distance(parent, thetas, p), kOnOutline);
            EXPECT_LT(outlines.distance(child, thetas, p), kOnOutline);
            // And on the contact segment of the line of action.
            const Point a = contacts->line.start, b = contacts->line.end;
            // Tighter than the outline tolerance: the points are checked against the line of
            // action itself, not a flattened outline.
            EXPECT_LT(testing::detail::pointSegmentDistance(p, a, b), 1e-6);
        }
    }
    // Mean points per sample against the pair's contact ratio. With a ratio near 1.6, the 90
    // samples should hold about 144 points in total.
    EXPECT_NEAR(double(total) / kSamples, s.geo.pairs.at(child).contactRatio, 0.05);
}

TEST(PairContacts, LieOnBothOutlinesForEveryKindOfMesh) {
    struct Case {
        const char* name;
        std::function<document::Document()> make;
        int child;
        int rootTeeth;
        std::optional<DriveHand> hand = std::nullopt;
    };
    // Builds a gear pair whose second gear has 30 teeth. Backlash is set on both gears, and the
    // drive's sign picks the turning direction, so forwards and backwards load opposite flanks.
    const auto pair = [](double rpm, double backlash) {
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 30}});
        document::fixtures::gear(doc, 2).N = 30;
        document::fixtures::gear(doc, 1).backlash = backlash;
        document::fixtures::gear(doc, 2).backlash = backlash;
        doc.drives[0].rpm = rpm;
        return doc;
    };
    // The 40-tooth ring is the root and drives the pinion inside it. That is why these cases pass
    // 40 as `rootTeeth`.
    const auto ringAround = [](double rpm) {
        auto doc = makeTrain({{1, Kind::Internal}, {2, Kind::Gear, 1, Connection::Mesh, 70}});
        document::fixtures::ring(doc, 1).N = 40;
        document::fixtures::ring(doc, 1).backlash = 0.2;
        doc.drives[0].rpm = rpm;
        return doc;
    };
    // `rootTeeth` must match the root part's tooth count, because it sets the span of one sample
    // sweep. It is 15 for a default gear and 40 for the ring root. The back-driven case turns part
    // 2 by hand, so the load runs from child to parent.
    const Case cases[] = {
        {"external, forwards", [&] { return pair(6, 0.2); }, 2, 15},
        {"external, backwards", [&] { return pair(-6, 0.2); }, 2, 15},
        {"external, back-driven by hand", [&] { return pair(6, 0.2); }, 2, 15,
         DriveHand{.id = ObjectId{2}, .member = HandMember::Whole}},
        {"ring round its pinion",
         [] {
             auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Internal, 1, Connection::Mesh, 200}});
             document::fixtures::ring(doc, 2).N = 40;
             document::fixtures::ring(doc, 2).backlash = 0.2;
             document::fixtures::gear(doc, 1).backlash = 0.1;
             return doc;
         },
         2, 15},
        {"pinion inside its ring", [&] { return ringAround(6); }, 2, 40},
        {"pinion inside its ring, backwards", [&] { return ringAround(-6); }, 2, 40},
        {"rack under a gear",
         [] {
             return makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, Connection::Mesh, -60}});
         },
         2, 15},
        {"gear riding on a rack",
         [] {
             auto doc = makeTrain({{1, Kind::Gear},
                                   {2, Kind::Rack, 1, Connection::Mesh, -90},
                                   {3, Kind::Gear, 2, Connection::Mesh, 35}});
             document::fixtures::gear(doc, 3).N = 22;
             return doc;
         },
         3, 15},
    };
    // Each case is solved afresh with its own hand, so no state carries between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkContacts(solve(c.make(), c.hand), c.child, c.rootTeeth);
    }
}

// Lost motion holds the take-up: inside the gap nothing touches; across it the other flank does.
TEST(PairContacts, FollowTheTakeUpLostMotionHolds) {
    // Backlash of 0.3 on both gears opens a gap. An unheld solve gives the reference take-up `ref`
    // and a positive `lag` to compare against.
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    for (const int id : {1, 2}) document::fixtures::gear(doc, id).backlash = 0.3;
    const MeshState reference = *solve(doc).kin.states.at(ObjectId{2}).mesh;
    ASSERT_GT(reference.lag, 0);
    {
        SCOPED_TRACE("in the middle of the gap");
        // Holding the take-up at 0 puts the mesh inside the gap. No flank touches, yet the line of
        // action is still reported longer than 1 mm.
        const HeldValues held{.meshTakes = {{ObjectId{2}, 0.0}}, .setTakes = {}, .phases = {}};
        const Solved s = solve(doc, std::nullopt, &held);
        const std::vector<double> thetas{0.1};
        const auto contacts = pairContacts(s.doc, s.geo, s.kin, ObjectId{2}, thetas);
        ASSERT_TRUE(contacts);
        EXPECT_TRUE(contacts->points.empty());
        EXPECT_GT(distance(contacts->line.start, contacts->line.end), 1) << "the line stays";
        EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, thetas, ObjectId{1}, {}).back(),
                  "0 tooth pairs in contact");
    }
    {
        SCOPED_TRACE("across the gap, on the other flank");
        // Holding the take-up at -ref carries it across the gap. The opposite flank then carries
        // the load, and every contact must again lie on both outlines.
        const HeldValues held{
            .meshTakes = {{ObjectId{2}, -reference.ref}}, .setTakes = {}, .phases = {}};
        checkContacts(solve(doc, std::nullopt, &held), 2, 15);
    }
}

TEST(PairContacts, NothingWithoutAPairRecord) {
    // Each call must return nothing. Part 1 is the root and has no parent. Part 2 hangs on an
    // axle. Part 3 is a ring with no pair record. Id 7 names no object.
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Axle, 0},
                          {3, Kind::Internal, 1, Connection::Mesh, 0}});
    document::fixtures::ring(doc, 3).N = 15;  // no more teeth than its pinion: no mesh
    const Solved s = solve(doc);
    const std::vector<double> thetas{0};
    EXPECT_FALSE(pairContacts(s.doc, s.geo, s.kin, ObjectId{1}, thetas)) << "the root";
    EXPECT_FALSE(pairContacts(s.doc, s.geo, s.kin, ObjectId{2}, thetas)) << "an axle";
    EXPECT_FALSE(pairContacts(s.doc, s.geo, s.kin, ObjectId{3}, thetas)) << "no mesh";
    EXPECT_FALSE(pairContacts(s.doc, s.geo, s.kin, ObjectId{7}, thetas)) << "no object";
}

// Over one tooth of the sun the planets' meshes average the planets times both contact ratios.
TEST(PlanetaryContacts, AverageTheContactRatiosOfEveryPlanetMesh) {
    // The sampled angle is the sun's angle, but one sun tooth must pass relative to the carrier.
    // The carrier turns 12/42 of the sun, so the sun turns 30/42 of its angle relative to the
    // carrier. One tooth, 2π/12 relative, therefore needs 2π/12 · 42/30 of sun angle.
    auto doc = makeTrain({{1, Kind::Planetary}});
    const Solved s = solve(doc);
    const auto& entry = std::get<PlanetaryGeometry>(s.geo.objects.at(ObjectId{1}));
    const PlanetaryState& state = *s.kin.states.at(ObjectId{1}).planetary;
    constexpr int kSamples = 120;
    int total = 0;
    for (int i = 0; i < kSamples; ++i) {
        // The carrier turns 12/42 of the sun: over one sun tooth relative to the carrier the
        // sun turns 2π/12 · 42/30.
        const std::vector<double> thetas{(i + 0.5) / kSamples * 2 * kPi / 12 * 42 / 30};
        total += planetaryContactCount(entry, state, thetas, s.kin.dirs);
    }
    // The factor 3 is the planet count this expectation assumes for the default set, times both
    // mesh contact ratios.
    const double expected =
        3 * (entry.set->sunPlanet.contactRatio + entry.set->planetRing.contactRatio);
    EXPECT_NEAR(double(total) / kSamples, expected, 0.1);

    // Backlash on the set, with its take-up held at 0, puts every mesh inside its play. The status
    // line then counts no contacts.
    std::get<document::PlanetaryParams>(doc.objects.at(ObjectId{1}).params).backlash = 0.3;
    const HeldValues held{.meshTakes = {}, .setTakes = {{ObjectId{1}, 0.0}}, .phases = {}};
    const Solved loose = solve(doc, std::nullopt, &held);
    const std::vector<double> thetas{0.3};
    EXPECT_EQ(hudLines(loose.doc, loose.geo, loose.kin, thetas, ObjectId{1}, {}).back(),
              "0 contacts")
        << "inside its play";
}

// ---- Status line -----------------------------------------------------------------------------

using Lines = std::vector<std::string>;

TEST(HudLines, NothingSelectedReadsEveryDrive) {
    auto doc = makeTrain({{1, Kind::Planetary}});
    document::setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Input2);
    const Solved s = solve(doc);
    const std::vector<double> thetas{2 * kPi * 1.5, kPi / 2};
    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, thetas, std::nullopt, {}),
              (Lines{"D1 1.5 rev", "D2 0.25 rev"}));
    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, std::vector<double>{}, ObjectId{42}, {}),
              (Lines{"D1 0 rev", "D2 0 rev"}))
        << "an id that names nothing";
}

// Gear 3 rides on gear 1's axle and turns with it, so it reads 1 rev and is no mesh partner. The
// 30-tooth gear 2 turns 15/30 of gear 1 the other way: -0.5 rev. Selecting gear 2 lists its
// partner #1 second.
TEST(HudLines, MeshingGearsCountToothPairsSingularAndPlural) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Mesh, 0},
                          {3, Kind::Gear, 1, Connection::Axle, 0}});
    document::fixtures::gear(doc, 2).N = 30;
    const Solved s = solve(doc);
    const std::vector<double> turn{2 * kPi};
    const Lines driver = hudLines(s.doc, s.geo, s.kin, turn, ObjectId{1}, {});
    ASSERT_EQ(driver.size(), 3u) << "the axle child is no mesh partner";
    EXPECT_EQ(driver[0], "#1 15T 1 rev");
    EXPECT_EQ(driver[1], "#2 30T -0.5 rev");
    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, turn, ObjectId{2}, {})[1], "#1 15T 1 rev");
    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, turn, ObjectId{3}, {}), (Lines{"#3 15T 1 rev"}))
        << "a gear without meshes has no contact line";

    // With a contact ratio near 1.6 the count alternates between one and two pairs.
    std::map<std::string, int> seen;
    // Sixty samples from angle 0 across one tooth pitch of the 15-tooth driver. Exactly two
    // distinct contact lines must appear, one singular and one plural.
    for (int i = 0; i < 60; ++i) {
        const std::vector<double> thetas{i * 2 * kPi / 15 / 60};
        ++seen[hudLines(s.doc, s.geo, s.kin, thetas, ObjectId{1}, {}).back()];
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen["1 tooth pair in contact"], 0);
    EXPECT_GT(seen["2 tooth pairs in contact"], 0);
}

TEST(HudLines, RackTravelInTheUnitsShown) {
    // The 15-tooth driver has a 30 mm reference diameter, so one radian moves the rack 15 mm. The
    // same radian is 1/(2π) ≈ 0.159, shown as 0.16 rev. In imperial, 15/25.4 ≈ 0.59 is shown as
    // 0.6 in.
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, Connection::Mesh, -90}});
    const Solved s = solve(doc);
    const std::vector<double> oneRadian{1};
    const Lines metric = hudLines(s.doc, s.geo, s.kin, oneRadian, ObjectId{2}, {});
    ASSERT_GE(metric.size(), 2u);
    EXPECT_EQ(metric[0], "#2 rack travel 15 mm");  // r·θ = 15 mm
    EXPECT_EQ(metric[1], "#1 15T 0.16 rev");
    const units::UnitContext imperial{.unitSystem = units::UnitSystem::Imperial};
    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, oneRadian, ObjectId{2}, imperial)[0],
              "#2 rack travel 0.6 in");
}

TEST(HudLines, LostMotionValueStandsForTheDriveAngle) {
    // A held phase of 4π on part 1 is shown in place of the drive angle. At drive angle 0 the line
    // reads 4π/2π = 2 rev.
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    const HeldValues held{.meshTakes = {}, .setTakes = {}, .phases = {{ObjectId{1}, 4 * kPi}}};
    const Solved s = solve(doc, std::nullopt, &held);
    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, std::vector<double>{0}, ObjectId{1}, {})[0],
              "#1 15T 2 rev");
}

TEST(HudLines, PlanetaryAndWheelSets) {
    // Belt 4 is set to a flat belt. Its status then has only two lines, and its wheel line shows
    // no tooth count ("A 0.8 rev").
    auto doc = makeTrain({{1, Kind::Planetary},
                          {2, Kind::Chain, 1, Connection::Axle, 0},
                          {3, Kind::Belt, 1, Connection::Axle, 0},
                          {4, Kind::Belt, 1, Connection::Axle, 0}});
    std::get<document::BeltParams>(doc.objects.at(ObjectId{4}).params).belt = "FLAT";
    const Solved s = solve(doc);
    // 2.8 turns of the sun turn the carrier, the output, 2.8 × 12/42 = 0.8 times.
    const std::vector<double> thetas{2 * kPi * 2.8};
    const Lines set = hudLines(s.doc, s.geo, s.kin, thetas, ObjectId{1}, {});
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(Lines(set.begin(), set.begin() + 3),
              (Lines{"sun 2.8 rev", "carrier 0.8 rev", "ring 0 rev"}));
    EXPECT_TRUE(set[3].ends_with(" contacts"));

    // The chain sits on the carrier: wheel B (12 teeth) turns 18/12 as far as wheel A (18).
    const Lines chain = hudLines(s.doc, s.geo, s.kin, thetas, ObjectId{2}, {});
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], "A 18T 0.8 rev");
    EXPECT_EQ(chain[1], "B 12T 1.2 rev");
    // About half of each wheel is wrapped: 9 + 6 links, give or take the tilt of the runs.
    int seated = 0, links = 0;
    // `sscanf` returns 2 only when both counts parse, so a changed wording fails here rather than
    // below. About 15 rollers are expected seated, within 13 to 17.
    ASSERT_EQ(std::sscanf(chain[2].c_str(), "%d of %d rollers seated", &seated, &links), 2);
    EXPECT_EQ(links, 38);
    EXPECT_GE(seated, 13);
    EXPECT_LE(seated, 17);

    const Lines belt = hudLines(s.doc, s.geo, s.kin, thetas, ObjectId{3}, {});
    ASSERT_EQ(belt.size(), 3u);
    EXPECT_EQ(belt[0], "A 20T 0.8 rev");
    EXPECT_EQ(belt[1], "B 32T 0.5 rev");  // 0.8 × 20/32
    EXPECT_TRUE(belt[2].ends_with(" of 62 belt teeth engaged")) << belt[2];

    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, thetas, ObjectId{4}, {}).size(), 2u);
    EXPECT_EQ(hudLines(s.doc, s.geo, s.kin, thetas, ObjectId{4}, {})[0], "A 0.8 rev");
}

TEST(HudHint, ByView) {
    // The hint depends on the view flag. Only the true form offers drag to rotate and moves pan to
    // shift-drag.
    EXPECT_EQ(hudHint(true), "wheel: zoom · drag: rotate · shift-drag: pan · double-click: fit");
    EXPECT_EQ(hudHint(false), "wheel: zoom · drag: pan · double-click: fit");
}

// ---- Info box --------------------------------------------------------------------------------

std::map<std::string, std::string> valuesOf(const std::vector<InfoRow>& rows) {
    std::map<std::string, std::string> out;
    for (const InfoRow& r : rows)
        if (!r.heading) out.emplace(r.label, r.value);  // the first row of a label wins
    return out;
}

std::vector<std::string> headingsOf(const std::vector<InfoRow>& rows) {
    std::vector<std::string> out;
    for (const InfoRow& r : rows)
        if (r.heading) out.push_back(r.label);
    return out;
}

// The driver is 15 teeth at 30 mm reference, which makes the module 2. Base Ø is 30·cos 20° =
// 28.191. Tip Ø is 30 + 2·2 = 34. Root Ø is 30 − 2·1.25·2 = 25. Circular pitch is π·2 = 6.283.
// Centre distance is (30 + 60)/2 = 45. The partner's 45 mm offset is 45/25.4 = 1.772 in. At 0 rpm
// the speed has no arrow and the ratio row is dropped.
TEST(InfoRows, DriverAndItsPartner) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 90}});
    document::fixtures::gear(doc, 2).N = 30;
    const Solved s = solve(doc);
    const auto driver = infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{1}, {});
    const auto partner = infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{2}, {});
    const auto d = valuesOf(driver), p = valuesOf(partner);
    EXPECT_EQ(d.at("Object"), "#1 Spur Gear");
    EXPECT_EQ(d.at("Center"), "0, 0 mm");
    EXPECT_EQ(d.at("Speed"), "6 rpm ↺ CCW");
    EXPECT_EQ(d.at("Ratio to drive 1"), "1:1");
    EXPECT_EQ(p.at("Speed"), "-3 rpm ↻ CW");
    EXPECT_EQ(p.at("Ratio to drive 1"), "1:2");
    EXPECT_EQ(p.at("Center"), "0, 45 mm");
    EXPECT_EQ(d.at("Reference Ø"), "30 mm");
    EXPECT_EQ(d.at("Base Ø"), "28.191 mm");
    EXPECT_EQ(d.at("Tip Ø"), "34 mm");
    EXPECT_EQ(d.at("Root Ø"), "25 mm");
    EXPECT_EQ(d.at("Circular pitch"), "6.283 mm");
    EXPECT_EQ(d.at("Tooth form"), "Spur");
    EXPECT_EQ(d.at("Face width"), "6 mm");
    EXPECT_FALSE(d.count("Helix angle"));
    EXPECT_EQ(d.at("Center distance"), "45 mm");
    EXPECT_EQ(d.at("Working pressure angle"), "20°");
    EXPECT_EQ(headingsOf(driver),
              (std::vector<std::string>{"Geometry", "3D", "Mesh with child #2", "Loads",
                                        "Tooth forces with child #2"}));
    EXPECT_EQ(headingsOf(partner),
              (std::vector<std::string>{"Geometry", "3D", "Mesh with parent #1", "Loads",
                                        "Tooth forces with parent #1"}));
    const units::UnitContext imperial{.unitSystem = units::UnitSystem::Imperial};
    EXPECT_EQ(valuesOf(infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{2}, imperial)).at("Center"),
              "0, 1.772 in");

    doc.drives[0].rpm = 0;
    const Solved still = solve(doc);
    const auto stopped =
        valuesOf(infoRows(still.doc, still.geo, still.kin, still.loads, ObjectId{2}, {}));
    EXPECT_EQ(stopped.at("Speed"), "0 rpm") << "no arrow at standstill";
    EXPECT_FALSE(stopped.count("Ratio to drive 1"));
}

TEST(InfoRows, HelixRowsByForm) {
    struct Case {
        document::HelixForm form;
        std::map<std::string, std::string> expected;  // rows that must read so
        std::vector<std::string> absent;
    };
    // For the helical case at 20°: transverse module is 2/cos 20° = 2.1284, and transverse
    // pressure angle is atan(tan 20°/cos 20°) = 21.173°. The overlap ratio is 6·sin 20°/(π·2) =
    // 0.327 for the 6 mm face. Only the double form shows a groove width.
    const Case cases[] = {
        {document::HelixForm::Helical,
         {{"Tooth form", "Helical"},
          {"Helix angle", "20°"},
          {"Hand", "right"},
          {"Transverse module", "2.1284"},
          {"Transverse pressure angle", "21.173°"},
          {"Overlap ratio εβ", "0.327"}},
         {"Groove width"}},
        {document::HelixForm::Double,
         {{"Tooth form", "Double helical"},
          {"Groove width", "1.5 mm"},
          {"Overlap ratio εβ", "0.122"}},
         {}},
        {document::HelixForm::Herringbone, {{"Tooth form", "Herringbone"}}, {"Groove width"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(document::toString(c.form));
        auto doc = makeTrain({{1, Kind::Gear}});
        document::helixOf(doc.objects.at(ObjectId{1})).form = c.form;
        const Solved s = solve(doc);
        const auto values = valuesOf(infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{1}, {}));
        for (const auto& [label, value] : c.expected) EXPECT_EQ(values.at(label), value) << label;
        for (const auto& label : c.absent) EXPECT_FALSE(values.count(label)) << label;
    }
    // For a helical planetary the hand row gives the sun one hand and the planets and ring the
    // other.
    auto doc = makeTrain({{1, Kind::Planetary}});
    document::helixOf(doc.objects.at(ObjectId{1})).form = document::HelixForm::Helical;
    const Solved s = solve(doc);
    EXPECT_EQ(valuesOf(infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{1}, {})).at("Hand"),
              "sun right, planets & ring left");
}

// A window of one tooth once read "(1 teeth)".
TEST(InfoRows, ShownLengthCountsTeethInTheRightNumber) {
    // With no end margin the window shows one tooth and must read "tooth". A margin of 2π gives
    // 12.566 mm, which is 2 × 6.283 pitch, so two teeth.
    for (const auto& [margin, text] : {std::pair{0.0, "0 mm (1 tooth)"},
                                       std::pair{2 * std::numbers::pi, "12.566 mm (2 teeth)"}}) {
        SCOPED_TRACE(text);
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, Connection::Mesh, -90}});
        std::get<document::RackParams>(doc.objects.at(ObjectId{2}).params).endMargin = margin;
        const Solved s = solve(doc);
        const auto rack = valuesOf(infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{2}, {}));
        EXPECT_EQ(rack.at("Shown length"), text);
    }
}

// Rack speed is 15 mm × 6 rpm × 2π = 565.5 mm/min. Carrier speed is 6 × 12/42 = 1.714 rpm, so
// output over input is 1:3.5. Four planets are not equally spaced, and that row carries the warn
// flag. The chain is 38 × 6.35 = 241.3 mm and the belt 62 × 5 = 310 mm. Each child's heading names
// the axle it sits on.
TEST(InfoRows, RackPlanetaryAndWheelSets) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Rack, 1, Connection::Mesh, -90},
                          {3, Kind::Planetary, 1, Connection::Axle, 0},
                          {4, Kind::Chain, 3, Connection::Axle, 0},
                          {5, Kind::Belt, 4, Connection::Axle, 0},
                          {6, Kind::Gear, 5, Connection::Axle, 0}});
    std::get<document::PlanetaryParams>(doc.objects.at(ObjectId{3}).params).planets = 4;
    const Solved s = solve(doc);
    const auto rowsOf = [&](int id) {
        return infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{id}, {});
    };

    const auto rack = valuesOf(rowsOf(2));
    EXPECT_FALSE(rack.count("Ratio to drive 1"));
    EXPECT_EQ(rack.at("Pitch (π·m)"), "6.283 mm");
    EXPECT_EQ(rack.at("Speed"), "565.5 mm/min");  // 15 mm × 6 rpm × 2π
    EXPECT_TRUE(rack.at("Shown length").ends_with(" teeth)")) << rack.at("Shown length");
    EXPECT_EQ(rack.at("Center distance"), "15 mm");

    const auto setRows = rowsOf(3);
    const auto set = valuesOf(setRows);
    EXPECT_EQ(set.at("Sun"), "6 rpm");
    EXPECT_EQ(set.at("Carrier"), "1.714 rpm");  // 6 × 12/42
    EXPECT_EQ(set.at("Ring"), "0 rpm");
    EXPECT_EQ(set.at("Output / input"), "1:3.5");
    EXPECT_EQ(set.at("Planets equally spaced"), "no");
    for (const InfoRow& r : setRows) {
        if (r.label == "Planets equally spaced") {
            EXPECT_TRUE(r.warn);
        }
    }
    const auto setHeadings = headingsOf(setRows);
    EXPECT_NE(std::find(setHeadings.begin(), setHeadings.end(), "Child #4 on the output axle"),
              setHeadings.end());

    const auto chainRows = rowsOf(4);
    const auto chain = valuesOf(chainRows);
    EXPECT_EQ(chain.at("Chain"), "04C / ANSI 25");
    EXPECT_EQ(chain.at("Links"), "38 (even)");
    EXPECT_EQ(chain.at("Chain length"), "241.3 mm");  // 38 × 6.35
    EXPECT_TRUE(chain.at("Primary hub").starts_with("none (fits Ø ")) << chain.at("Primary hub");
    EXPECT_TRUE(chain.at("Tooth chamfer").starts_with("10° (")) << chain.at("Tooth chamfer");
    const auto chainHeadings = headingsOf(chainRows);
    EXPECT_FALSE(std::count(chainHeadings.begin(), chainHeadings.end(), "3D"));
    EXPECT_TRUE(std::count(chainHeadings.begin(), chainHeadings.end(),
                           "Child #5 on the secondary wheel axle"));

    const auto belt = valuesOf(rowsOf(5));
    EXPECT_EQ(belt.at("Belt teeth"), "62");
    EXPECT_EQ(belt.at("Pitch length"), "310 mm");  // 62 × 5 mm
    const auto beltHeadings = headingsOf(rowsOf(5));
    EXPECT_TRUE(std::count(beltHeadings.begin(), beltHeadings.end(),
                           "Child #6 on the secondary wheel axle"));
    const auto gearHeadings = headingsOf(rowsOf(6));
    EXPECT_TRUE(std::count(gearHeadings.begin(), gearHeadings.end(), "Axle of parent #5"));
}

TEST(InfoRows, ChainLinksAreAlwaysEven) {
    // Distance targets range from 1 to 140 mm, including the non-round 81.3. Every one must still
    // yield an even link count, in both the suffix and the number itself.
    for (const double target : {1.0, 55.0, 70.0, 81.3, 140.0}) {
        SCOPED_TRACE(target);
        auto doc = makeTrain({{1, Kind::Chain}});
        std::get<document::ChainParams>(doc.objects.at(ObjectId{1}).params).distanceTarget = target;
        const Solved s = solve(doc);
        const std::string links =
            valuesOf(infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{1}, {})).at("Links");
        ASSERT_TRUE(links.ends_with(" (even)")) << links;
        EXPECT_EQ(std::stoi(links) % 2, 0) << links;
    }
}

TEST(InfoRows, ContactRatioBelowOneIsMarked) {
    // Two strongly shifted 5-tooth gears: pointed tips leave a contact ratio well below 1.
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    document::fixtures::gear(doc, 1).N = 5;
    document::fixtures::gear(doc, 2).N = 5;
    document::fixtures::gear(doc, 1).shift = 0.6;
    document::fixtures::gear(doc, 2).shift = 0.6;
    const Solved s = solve(doc);
    ASSERT_LT(s.geo.pairs.at(ObjectId{2}).contactRatio, 1);
    bool marked = false;
    for (const InfoRow& r : infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{2}, {}))
        if (r.label == "Contact ratio") marked = r.warn;
    EXPECT_TRUE(marked);
    EXPECT_TRUE(infoRows(s.doc, s.geo, s.kin, s.loads, ObjectId{9}, {}).empty());
}

}  // namespace
}  // namespace dentara::solver
