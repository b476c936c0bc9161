// Planetary sets: planet positions and spacing, automatic shifts and the shared centre
// distance, the geometry entry, member forms in every role combination against the Willis
// equation, second drives, the take-up of the set's play, tooth-count edits, and the placed
// sun, planets and ring interleaving as the carrier turns.
#include "core/mesh/planetary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/document/drives.h"
#include "core/document/train_fixtures.h"
#include "core/geometry/curves.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"
#include "core/solver/placed_meshes.h"  // tests/core/solver
#include "support/cache_key_checks.h"

namespace dentara::solver {
namespace {

using document::Connection;
using document::Kind;
using document::Member;
using document::PlanetaryParams;
using document::Role;
using document::fixtures::makeTrain;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

// Hands back the set's parameters by reference, so an edit through it changes the document in
// place; it throws if the id is absent or the object's params hold another type.
PlanetaryParams& setOf(document::Document& doc, int id) {
    return std::get<PlanetaryParams>(doc.objects.at(ObjectId{id}).params);
}

// Holds what one solve yields: the geometry pass result and the kinematics solved from it.
struct Solved {
    pass::GeometryResult geo;
    Kinematics kin;
};

// Builds geometry and then kinematics, in that order because solveKinematics reads the geometry
// just built. It uses a local cache unless one is passed in, so a loop over cases that change no
// shape can reuse the shapes already built. Drive directions, the hand and the held values pass
// straight through.
Solved solve(const document::Document& doc, std::span<const int> dirs = {},
             std::optional<DriveHand> hand = std::nullopt, const HeldValues* held = nullptr,
             geometry::GeometryCache* shared = nullptr) {
    geometry::GeometryCache own;
    geometry::GeometryCache& cache = shared ? *shared : own;
    // kin starts empty and is filled on the next line, since it needs s.geo to exist first.
    Solved s{.geo = pass::buildGeometry(doc, cache), .kin = {}};
    s.kin = solveKinematics(doc, s.geo, dirs, hand, held);
    return s;
}

// Dereferences the set's planetary state without a check, so it only suits objects that solve as
// planetary sets.
const PlanetaryState& setState(const Kinematics& kin, int id) {
    return *kin.states.at(ObjectId{id}).planetary;
}

// The planets are placed on the grid of a tooth step, 360/42 degrees, where 42 is the sum of the
// 12 and 30 passed to planetPositions. An even share of the grid gives equal spacing, and
// otherwise each planet takes the nearest step. For 5 planets the ideal steps 8.4, 16.8, 25.2 and
// 33.6 become 8, 17, 25 and 34. For 4 planets, 10.5 and 31.5 are expected as 11 and 32.
TEST(PlanetPositions, FollowTheToothGridInTheThreeSpacingCases) {
    // One grid step in degrees, about 8.571.
    const double g = 360.0 / 42;
    struct Case {
        int planets;
        std::vector<double> degrees;
        bool equal;
    };
    const Case cases[] = {
        {3, {0, 120, 240}, true},
        {5, {0, 8 * g, 17 * g, 25 * g, 34 * g}, false},
        {4, {0, 11 * g, 21 * g, 32 * g}, false},  // 94.29° instead of 90°
        {1, {0}, true},
        {6, {0, 7 * g, 14 * g, 21 * g, 28 * g, 35 * g}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planets);
        const PlanetPositions p = planetPositions(12, 30, c.planets);
        ASSERT_EQ(p.angles.size(), c.degrees.size());
        for (size_t i = 0; i < c.degrees.size(); ++i)
            EXPECT_NEAR(p.angles[i], c.degrees[i] * kDeg, 1e-12);
        EXPECT_EQ(p.equal, c.equal);
    }
    // 11 steps of 8.5714° give the 94.2857° of the second planet.
    EXPECT_NEAR(planetPositions(12, 30, 4).angles[1] / kDeg, 94.2857, 1e-4);
}

// For a default set the sun's shift is 1 − 12·sin²20°/2. With sin²20° ≈ 0.11698 that gives 1 −
// 0.70187 ≈ 0.298.
TEST(PlanetarySet, AutoShiftsKeepBothMeshesAtOneCentreDistance) {
    document::PlanetaryParams p;
    const SetShifts shifts = planetaryShifts(p, 20 * kDeg);
    EXPECT_NEAR(shifts.xs, 1 - 12 * std::pow(std::sin(20 * kDeg), 2) / 2, 1e-12);
    EXPECT_NEAR(shifts.xs, 0.298, 1e-3);
    EXPECT_NEAR(shifts.xp, 0.474, 1e-3);
    p.autoShift = false;
    // With automatic shifting off, both shifts come back as a default SetShifts.
    EXPECT_EQ(planetaryShifts(p, 20 * kDeg), SetShifts{});

    struct Case {
        int sun, planet, ring;
        bool autoShift;
    };
    // For each set, the planet-ring mesh must sit at the same centre distance and working angle as
    // the sun-planet mesh. The planets share one carrier radius, so both meshes have to agree on
    // it.
    for (const Case c : {Case{12, 9, 30, true}, Case{12, 9, 30, false}, Case{7, 11, 29, true},
                         Case{20, 16, 52, true}}) {
        SCOPED_TRACE(::testing::Message() << c.sun << "/" << c.planet << "/" << c.ring);
        document::PlanetaryParams q;
        q.sunN = c.sun;
        q.planetN = c.planet;
        q.ringN = c.ring;
        q.autoShift = c.autoShift;
        const SetShifts x = planetaryShifts(q, 20 * kDeg);
        const PlanetarySet set = planetarySet({.sunN = c.sun,
                                               .planetN = c.planet,
                                               .ringN = c.ring,
                                               .m = 2,
                                               .alpha = 20 * kDeg,
                                               .xs = x.xs,
                                               .xp = x.xp,
                                               .tol = 0.002,
                                               .rim = 3,
                                               .backlash = 0});
        EXPECT_NEAR(set.planetRing.a, set.a, 1e-9);
        EXPECT_NEAR(set.planetRing.alphaW, set.alphaW, 1e-9);
        // Unshifted, the reference distance m·(Ns + Np)/2 with m = 2 is just Ns + Np, for example
        // 12 + 9 = 21.
        if (!c.autoShift) {
            EXPECT_NEAR(set.a, c.sun + c.planet, 1e-12);
            EXPECT_NEAR(set.xr, 0, 1e-12);
        }
        // With zero backlash neither mesh has any lag.
        EXPECT_EQ(set.lagPlanet, 0);
        EXPECT_EQ(set.lagRing, 0);
    }
}

// The set sits on the axle of gear 1. Its rim is widened to 12 and it is given six ring screws at
// radius 39, so the hole checks below have something to find.
TEST(PlanetaryEntry, TheGeometryPassBuildsTheSet) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Planetary, 1, Connection::Axle, 0}});
    setOf(doc, 2).rim = 12;
    setOf(doc, 2).ringScrews = {.count = 6, .r = 39, .d = 3, .angle = 0};
    geometry::GeometryCache cache;
    const auto geo = pass::buildGeometry(doc, cache);
    const auto& entry = std::get<PlanetaryGeometry>(geo.objects.at(ObjectId{2}));
    ASSERT_TRUE(entry.set);
    EXPECT_EQ(entry.angles.size(), 3u);
    EXPECT_TRUE(entry.equal);
    EXPECT_NEAR(entry.xs, 0.298, 1e-3);
    EXPECT_EQ(entry.xr, entry.set->xr);
    EXPECT_DOUBLE_EQ(entry.r, 30);
    EXPECT_EQ(entry.ra, entry.set->ring.rOut);
    EXPECT_EQ(entry.rOut, entry.set->ring.rOut);
    EXPECT_EQ(entry.rf, entry.set->sun.rf);
    EXPECT_EQ(entry.set->ring.N, 30);
    // Bores kept within the roots, the screws within the rim.
    ASSERT_TRUE(entry.sunHoles && entry.planetHoles && entry.ringHoles);
    EXPECT_NEAR(entry.sunHoles->centre, 2, 1e-12);
    EXPECT_NEAR(entry.planetHoles->centre, 1.5, 1e-12);
    EXPECT_EQ(entry.ringHoles->loops.size(), 6u);
    EXPECT_EQ(entry.ringHoles->centre, 0);
    // A second pass finds every shape in the cache.
    const size_t built = cache.misses();
    pass::buildGeometry(doc, cache);
    EXPECT_EQ(cache.misses(), built);
}

// (ωs − ωc)/(ωr − ωc) = −Nr/Ns for every role combination, with drive 1 turning the input and
// drive 2 the second driven member where there is one.
TEST(PlanetaryKinematics, EveryRoleCombinationObeysWillis) {
    // Tooth counts of sun, planet and ring. Each satisfies ring = sun + 2·planet, for example 12 +
    // 18 = 30.
    struct Teeth {
        int sun, planet, ring;
    };
    const Teeth teeth[] = {{12, 9, 30}, {20, 10, 40}, {17, 13, 43}, {31, 20, 71}, {8, 14, 36}};
    // Roles of sun, carrier and ring in that order. The first six use one input, one output and
    // one fixed member. The last six replace the fixed member with a second input.
    const std::array<Role, 3> orders[] = {
        {Role::Input, Role::Output, Role::Fixed},  {Role::Input, Role::Fixed, Role::Output},
        {Role::Output, Role::Input, Role::Fixed},  {Role::Fixed, Role::Input, Role::Output},
        {Role::Output, Role::Fixed, Role::Input},  {Role::Fixed, Role::Output, Role::Input},
        {Role::Input, Role::Output, Role::Input2}, {Role::Input, Role::Input2, Role::Output},
        {Role::Output, Role::Input, Role::Input2}, {Role::Input2, Role::Input, Role::Output},
        {Role::Output, Role::Input2, Role::Input}, {Role::Input2, Role::Output, Role::Input},
    };
    for (const Teeth& t : teeth) {
        geometry::GeometryCache cache;  // the roles change no shape
        for (const auto& roles : orders) {
            SCOPED_TRACE(::testing::Message()
                         << t.sun << "/" << t.planet << "/" << t.ring << " roles "
                         << document::toString(roles[0]) << "," << document::toString(roles[1])
                         << "," << document::toString(roles[2]));
            auto doc = makeTrain({{1, Kind::Planetary}});
            auto& p = setOf(doc, 1);
            p.sunN = t.sun;
            p.planetN = t.planet;
            p.ringN = t.ring;
            p.roles = {.sun = roles[0], .carrier = roles[1], .ring = roles[2]};
            // Normalising the drives gives an Input2 member its second drive. The first drive
            // keeps the rate of 6 expected below.
            document::normaliseDrives(doc);
            // Only the Input2 combinations have a second drive. Its −4 sets it apart from the
            // input's 6.
            if (doc.drives.size() > 1) doc.drives[1].rpm = -4;
            const Solved s = solve(doc, {}, std::nullopt, nullptr, &cache);
            const PlanetaryState& st = setState(s.kin, 1);
            const double ws = rateAt(st.sun, s.kin.rpms), wc = rateAt(st.carrier, s.kin.rpms),
                         wr = rateAt(st.ring, s.kin.rpms);
            const double w[] = {ws, wc, wr};
            for (int i = 0; i < 3; ++i) {
                if (roles[i] == Role::Input) {
                    EXPECT_DOUBLE_EQ(w[i], 6);
                } else if (roles[i] == Role::Fixed) {
                    EXPECT_EQ(w[i], 0);
                } else if (roles[i] == Role::Input2) {
                    EXPECT_DOUBLE_EQ(w[i], -4);
                }
            }
            // Guards the division in the Willis ratio against a ring that turns with the carrier.
            ASSERT_GT(std::abs(wr - wc), 1e-6);
            EXPECT_NEAR((ws - wc) / (wr - wc), -double(t.ring) / t.sun, 1e-9);
            // The planets turn against the sun relative to the carrier, at Ns/Np.
            const double wp = rateAt(st.planets[0].rot, s.kin.rpms);
            EXPECT_NEAR(wp - wc, -(ws - wc) * t.sun / t.planet, 1e-9);
            // Children follow the output member.
            const int out = roles[0] == Role::Output ? 0 : roles[1] == Role::Output ? 1 : 2;
            EXPECT_EQ(st.outputMember, document::kMembers[out]);
            EXPECT_DOUBLE_EQ(objectSpeed(s.kin, ObjectId{1}), w[out]);
        }
    }
}

// Gear 1 drives, the set sits on its axle with the sun as input and the ring fixed, and gear 3
// rides on the set. The carrier then turns at Ns/(Ns + Nr) = 12/42 of drive 1, so gear 3 is slowed
// by 42/12 = 3.5.
TEST(PlanetaryKinematics, DefaultSetReducesByThreeAndAHalf) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Planetary, 1, Connection::Axle, 0},
                          {3, Kind::Gear, 2, Connection::Axle, 0}});
    const Solved s = solve(doc);
    EXPECT_NEAR(*ratioToDrive1(s.kin, ObjectId{2}), 12.0 / 42, 1e-12);
    EXPECT_NEAR(1 / *ratioToDrive1(s.kin, ObjectId{3}), 3.5, 1e-12);
    const ObjectState& set = s.kin.states.at(ObjectId{2});
    // The set's attachment turns with the carrier, so anything mounted on the set follows the
    // carrier.
    EXPECT_EQ(set.attach.rot, set.planetary->carrier);
    EXPECT_EQ(set.level, 1);
    // Planets sit a carrier radius out, where the carrier's angle puts them.
    const std::vector<double> thetas{0.7};
    const double carrier = valueAt(set.planetary->carrier, thetas);
    const Point c1 = planetCentre(set, 1, thetas);
    EXPECT_NEAR(std::atan2(c1.y, c1.x), std::remainder(carrier + 120 * kDeg, 2 * kPi), 1e-12);
    EXPECT_NEAR(length(c1), set.planetary->a, 1e-12);
    EXPECT_GT(set.planetary->a, 21);  // the shifted sun and planets stand further apart
}

// Making the carrier the input leaves the sun as the member that becomes the output.
TEST(PlanetaryKinematics, RolesAndSecondDrives) {
    auto doc = makeTrain({{1, Kind::Planetary}});
    document::setPlanetaryRole(doc, ObjectId{1}, Member::Carrier, Role::Input);
    EXPECT_EQ(setState(solve(doc).kin, 1).outputMember, Member::Sun);

    doc = makeTrain({{1, Kind::Planetary}});
    document::setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Input2);
    ASSERT_EQ(doc.drives.size(), 2u);
    EXPECT_EQ(doc.drives[1].rpm, 0);
    const Solved s = solve(doc);
    const PlanetaryState& st = setState(s.kin, 1);
    // The ring's angle is the second drive's own variable, with unit coefficient.
    EXPECT_EQ(st.ring, unitForm(1));
    // θcarrier = (30·θring + 12·θsun)/42.
    EXPECT_NEAR(coefficient(st.carrier, 0), 12.0 / 42, 1e-15);
    EXPECT_NEAR(coefficient(st.carrier, 1), 30.0 / 42, 1e-15);
    // Removing the second drive returns the ring to Fixed.
    document::removeDrive(doc, doc.drives[1].id);
    EXPECT_EQ(doc.drives.size(), 1u);
    EXPECT_EQ(setOf(doc, 1).roles.ring, Role::Fixed);

    // Without its drive (a document not yet normalised) an input2 member stands.
    doc = makeTrain({{1, Kind::Planetary}});
    setOf(doc, 1).roles.ring = Role::Input2;
    EXPECT_EQ(setState(solve(doc).kin, 1).ring, constantForm(0));
    // No member is the output: the ring is.
    setOf(doc, 1).roles = {.sun = Role::Input, .carrier = Role::Fixed, .ring = Role::Input};
    EXPECT_EQ(setState(solve(doc).kin, 1).outputMember, Member::Ring);
}

// Without backlash the set has no play to take up, and the flank set is 1.
TEST(PlanetaryKinematics, TakeUpOfTheSetsPlay) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Planetary, 1, Connection::Axle, 0}});
    const PlanetaryState tight = setState(solve(doc).kin, 2);
    EXPECT_EQ(tight.setLag, 0);
    EXPECT_EQ(tight.setTake, 0);
    EXPECT_EQ(tight.flankSet, 1);

    setOf(doc, 2).backlash = 0.2;
    const Solved s = solve(doc);
    const PlanetaryState& st = setState(s.kin, 2);
    const auto& entry = std::get<PlanetaryGeometry>(s.geo.objects.at(ObjectId{2}));
    ASSERT_GT(entry.set->lagPlanet, 0);
    ASSERT_GT(entry.set->lagRing, 0);
    // The planet's lag is carried to the ring's pitch by the ratio Np/Nr = 9/30 before it is added
    // to the ring's lag.
    EXPECT_NEAR(st.setLag, 9.0 / 30 * entry.set->lagPlanet + entry.set->lagRing, 1e-15);
    // Sun driving forwards against a fixed ring: the sun runs ahead of the carrier.
    EXPECT_EQ(st.loadDir, 1);
    EXPECT_EQ(st.setRef, st.setLag);
    EXPECT_EQ(st.setTake, st.setRef);
    EXPECT_EQ(st.flankSet, 1);
    // The take-up reaches the output carrier through a gain of −Nr/(Ns + Nr) = −30/42.
    EXPECT_NEAR(st.setGain, -30.0 / 42, 1e-15);
    // The take-up moves only the output's constant, by the gain.
    EXPECT_NEAR(st.carrier.c - tight.carrier.c, st.setGain * st.setTake, 1e-15);
    EXPECT_EQ(st.sun, tight.sun);

    // Each case sets the first drive's rpm, the drive directions and the hand, and gives the load
    // direction expected from them.
    struct Case {
        const char* name;
        double rpm;
        std::vector<int> dirs;
        std::optional<DriveHand> hand;
        int loadDir;
    };
    const Case cases[] = {
        {"reversed", -6, {}, std::nullopt, -1},
        {"hand turned backwards", 6, {-1}, std::nullopt, -1},
        // Held by the set itself: back-driven from the output, the carrier, which counts as
        // the fixed ring; the flanks turn over.
        {"back-driven", 6, {1}, DriveHand{ObjectId{2}}, -1},
        // A fixed member held by the hand is no source: back-driven as well.
        {"held by the fixed ring", 6, {1}, DriveHand{ObjectId{2}, HandMember::Ring}, -1},
        {"held by the sun", 6, {1}, DriveHand{ObjectId{2}, HandMember::Sun}, 1},
    };
    // The same document is reused. Each case overwrites the first drive's rpm, so the cases do not
    // depend on their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.drives[0].rpm = c.rpm;
        const PlanetaryState v = setState(solve(doc, c.dirs, c.hand).kin, 2);
        EXPECT_EQ(v.loadDir, c.loadDir);
        // The reference take-up is the full lag, signed by the load direction.
        EXPECT_EQ(v.setRef, c.loadDir * v.setLag);
    }
    // The ring as the input: −1 for the ring times the sign of ωs − ωc, which is −1 whether
    // the carrier or the sun is the output. Back-driven from the sun instead, it is −1.
    doc.drives[0].rpm = 6;
    setOf(doc, 2).roles = {.sun = Role::Fixed, .carrier = Role::Output, .ring = Role::Input};
    EXPECT_EQ(setState(solve(doc).kin, 2).loadDir, 1);
    setOf(doc, 2).roles = {.sun = Role::Output, .carrier = Role::Fixed, .ring = Role::Input};
    EXPECT_EQ(setState(solve(doc).kin, 2).loadDir, 1);
    EXPECT_EQ(setState(solve(doc, std::vector<int>{1}, DriveHand{ObjectId{2}}).kin, 2).loadDir, -1);

    // Lost motion's held take-up: inside the play, then on the far flank.
    setOf(doc, 2).roles = {};
    HeldValues held;
    // A held take-up of 0.3 of the lag lies inside the play, so neither flank is in contact.
    held.setTakes[ObjectId{2}] = 0.3 * st.setLag;
    const PlanetaryState inside = setState(solve(doc, {}, std::nullopt, &held).kin, 2);
    EXPECT_EQ(inside.flankSet, 0);
    EXPECT_EQ(inside.setTake, 0.3 * st.setLag);
    // Once the planet's share of the carrier's shift is removed, 1 + Ns/Np = 1 + 12/9 times it,
    // the planet's own offset is the same 0.3 of its lag.
    EXPECT_NEAR(inside.planets[0].rot.c - tight.planets[0].rot.c -
                    (inside.carrier.c - tight.carrier.c) * (1 + 12.0 / 9),
                0.3 * st.setLag * entry.set->lagPlanet / st.setLag, 1e-12);
    // A take-up of the full lag the other way puts the far flank in contact.
    held.setTakes[ObjectId{2}] = -st.setLag;
    EXPECT_EQ(setState(solve(doc, {}, std::nullopt, &held).kin, 2).flankSet, -1);
}

TEST(PlanetaryKinematics, TheHandGripsSunAndRingButNoPlanet) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Planetary, 1, Connection::Axle, 0}});
    // Moving gear 1 to x = 10 moves the set with it, so the sun's grip pivots at (10, 0).
    doc.objects.at(ObjectId{1}).x = 10;
    const Kinematics kin = solve(doc).kin;
    const ObjectState& set = kin.states.at(ObjectId{2});
    const auto sun = gripOf(kin, {ObjectId{2}, HandMember::Sun});
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->form, set.planetary->sun);
    EXPECT_EQ(sun->pivot, (Point{10, 0}));
    EXPECT_EQ(gripOf(kin, {ObjectId{2}, HandMember::Ring})->form, set.planetary->ring);
    // A grip naming no member takes the carrier.
    EXPECT_EQ(gripOf(kin, {ObjectId{2}})->form, set.planetary->carrier);
    EXPECT_FALSE(gripOf(kin, {ObjectId{2}, HandMember::Planet}));
    // The fixed ring moves with no drive, so it cannot be turned.
    const ClockState stopped = freeze({});
    EXPECT_FALSE(startTurn(stopped, kin, {ObjectId{2}, HandMember::Ring}, {40, 0}));
    EXPECT_TRUE(startTurn(stopped, kin, {ObjectId{2}, HandMember::Sun}, {20, 0}));
}

// Each listed edit touches one field of the input and must give a key that differs from the base's
// key. If an edit did not, two different sets would share a cached shape.
TEST(PlanetarySetKey, HoldsEveryInput) {
    const PlanetarySetInput base{.sunN = 12,
                                 .planetN = 9,
                                 .ringN = 30,
                                 .planets = 3,
                                 .m = 2,
                                 .alpha = 0.35,
                                 .xs = 0.3,
                                 .xp = 0.45,
                                 .tol = 0.002,
                                 .rim = 3,
                                 .backlash = 0.02};
    testing::expectEveryChangeChangesTheKey(base, planetarySetKey,
                                            testing::FieldChanges<PlanetarySetInput>{
                                                {"sunN", [](auto& in) { in.sunN = 13; }},
                                                {"planetN", [](auto& in) { in.planetN = 10; }},
                                                {"ringN", [](auto& in) { in.ringN = 31; }},
                                                {"planets", [](auto& in) { in.planets = 4; }},
                                                {"m", [](auto& in) { in.m = 2.01; }},
                                                {"alpha", [](auto& in) { in.alpha = 0.351; }},
                                                {"xs", [](auto& in) { in.xs = 0.31; }},
                                                {"xp", [](auto& in) { in.xp = 0.46; }},
                                                {"tol", [](auto& in) { in.tol = 0.001; }},
                                                {"rim", [](auto& in) { in.rim = 2.5; }},
                                                {"backlash", [](auto& in) { in.backlash = 0.03; }},
                                            });
}

// Edits keep ring = sun + 2·planet. With planets of 9, a sun of 14 gives a ring of 32, and planets
// of 11 then give 36. Setting the ring to 40 solves for the sun instead: 40 − 22 = 18.
TEST(PlanetaryTeeth, EditsKeepTheRingRule) {
    auto doc = makeTrain({{1, Kind::Planetary}, {2, Kind::Gear, 1, Connection::Axle, 0}});
    EXPECT_TRUE(setPlanetaryTeeth(doc, ObjectId{1}, SetTeeth::Sun, 14).ok);
    EXPECT_EQ(setOf(doc, 1).ringN, 14 + 18);
    EXPECT_TRUE(setPlanetaryTeeth(doc, ObjectId{1}, SetTeeth::Planet, 11).ok);
    EXPECT_EQ(setOf(doc, 1).ringN, 14 + 22);
    EXPECT_TRUE(setPlanetaryTeeth(doc, ObjectId{1}, SetTeeth::Ring, 40).ok);
    EXPECT_EQ(setOf(doc, 1).sunN, 18);
    EXPECT_EQ(setOf(doc, 1).ringN, 40);
    // 25 − 22 leaves 3 sun teeth: ignored.
    EXPECT_EQ(setPlanetaryTeeth(doc, ObjectId{1}, SetTeeth::Ring, 25),
              refuse("That leaves the sun gear 3 teeth, and it takes 4 to 300."));
    EXPECT_EQ(setOf(doc, 1).ringN, 40);
    // Object 2 is a gear and object 5 does not exist, so neither accepts a set's tooth edit.
    EXPECT_FALSE(setPlanetaryTeeth(doc, ObjectId{2}, SetTeeth::Sun, 20).ok);
    EXPECT_FALSE(setPlanetaryTeeth(doc, ObjectId{5}, SetTeeth::Sun, 20).ok);
}

// A sun of 300 teeth with planets of 60 once made a 420-tooth ring, which the loader then cut
// to 400 and so broke the ring rule after a save and load. Every count stays in its range, and
// a refused edit changes nothing.
TEST(PlanetaryTeeth, EditsThatWouldLeaveACountOutsideItsRangeAreRefused) {
    // Each case names the count to edit, the value asked for and the exact refusal expected.
    struct Case {
        SetTeeth which;
        int teeth;
        const char* reason;
    };
    const Case cases[] = {
        {SetTeeth::Sun, 300, "That leaves the ring gear 420 teeth, and it takes 12 to 400."},
        {SetTeeth::Sun, 301, "The sun gear takes 4 to 300 teeth."},
        {SetTeeth::Sun, 3, "The sun gear takes 4 to 300 teeth."},
        {SetTeeth::Planet, 200, "That leaves the ring gear 500 teeth, and it takes 12 to 400."},
        {SetTeeth::Planet, 1, "The planet gear takes 4 to 300 teeth."},
        {SetTeeth::Ring, 401, "The ring gear takes 12 to 400 teeth."},
        {SetTeeth::Ring, 11, "The ring gear takes 12 to 400 teeth."},
        {SetTeeth::Ring, 121, "That leaves the sun gear 1 tooth, and it takes 4 to 300."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        auto doc = makeTrain({{1, Kind::Planetary}});
        auto& set = std::get<document::PlanetaryParams>(doc.objects.at(ObjectId{1}).params);
        // From 100/60/220, a sun of 300 would need a ring of 420, and planets of 200 a ring of
        // 500. A ring of 121 would leave the sun 121 − 120 = 1 tooth.
        set.sunN = 100;  // ring 100 + 2·60 = 220
        set.planetN = 60;
        set.ringN = 220;
        const document::PlanetaryParams before = set;
        EXPECT_EQ(setPlanetaryTeeth(doc, ObjectId{1}, c.which, c.teeth), refuse(c.reason));
        // The refused edit must leave every parameter as it was, not just the count asked for.
        EXPECT_EQ(setOf(doc, 1), before);
    }
    // At the top of every range the rule still holds.
    auto doc = makeTrain({{1, Kind::Planetary}});
    // Planets of 60 with the sun of 12 make a ring of 132. A ring of 400 then leaves a sun of 280,
    // inside its range of 4 to 300.
    EXPECT_TRUE(setPlanetaryTeeth(doc, ObjectId{1}, SetTeeth::Planet, 60).ok);
    EXPECT_TRUE(setPlanetaryTeeth(doc, ObjectId{1}, SetTeeth::Ring, 400).ok);
    EXPECT_EQ(setOf(doc, 1).sunN, 400 - 120);
}

// Sun, planets and ring placed from the forms at many carrier angles: no overlap beyond the
// curve tolerance, and every mesh in contact (with play, on the flanks the take-up picks).
TEST(PlanetaryMotion, EquallySpacedSetsInterleaveAsTheCarrierTurns) {
    constexpr double kTol = 0.0005;  // the document's curve tolerance, mm
    // Two placed outlines can each stray by the curve tolerance plus the flattening, so an overlap
    // or gap within twice that, plus 1e-4 mm, counts as none.
    constexpr double kSlack = 2 * (kTol + testing::kFlatten) + 1e-4;
    struct Case {
        int sun, planet, ring, planets;
        bool autoShift;
        double backlash;
        document::Roles roles;
    };
    const Case cases[] = {
        {12, 9, 30, 3, true, 0, {}},
        {16,
         12,
         40,
         4,
         true,
         0,
         {.sun = Role::Fixed, .carrier = Role::Output, .ring = Role::Input}},
        {12,
         9,
         30,
         3,
         false,
         0,
         {.sun = Role::Input, .carrier = Role::Fixed, .ring = Role::Output}},
        {20, 10, 40, 5, true, 0.2, {}},
        {9,
         12,
         33,
         6,
         true,
         0.1,
         {.sun = Role::Output, .carrier = Role::Input, .ring = Role::Fixed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sun << "/" << c.planet << "/" << c.ring << " x"
                                          << c.planets << " backlash " << c.backlash);
        auto doc = makeTrain({{1, Kind::Planetary}});
        doc.settings.curveTolerance = kTol;
        auto& p = setOf(doc, 1);
        p.sunN = c.sun;
        p.planetN = c.planet;
        p.ringN = c.ring;
        p.planets = c.planets;
        p.autoShift = c.autoShift;
        p.backlash = c.backlash;
        p.roles = c.roles;
        const Solved s = solve(doc);
        const auto& entry = std::get<PlanetaryGeometry>(s.geo.objects.at(ObjectId{1}));
        ASSERT_TRUE(entry.equal);
        const ObjectState& set = s.kin.states.at(ObjectId{1});
        const PlanetaryState& st = *set.planetary;
        const Polyline sunLoop = testing::flattenLoop(entry.set->sun.loops[0], testing::kFlatten);
        const Polyline planetLoop =
            testing::flattenLoop(entry.set->planet.loops[0], testing::kFlatten);
        const Polyline ringLoop = testing::flattenLoop(entry.set->ring.loops[0], testing::kFlatten);
        // Width of the window around each mesh zone in which contact is checked: 2.5 modules, 5 mm
        // here.
        const double m = 2, window = 2.5 * m;
        // Drive 1 over one whole turn of the carrier (of the ring while the carrier stands).
        const double k =
            coefficient(st.carrier, 0) != 0 ? coefficient(st.carrier, 0) : coefficient(st.ring, 0);
        const double span = 2 * kPi / std::abs(k);
        const int samples = 12;
        for (int i = 0; i < samples; ++i) {
            // Samples are offset by 0.29 of a step, so no sample falls on the starting angle.
            const std::vector<double> thetas{span * (i + 0.29) / samples};
            SCOPED_TRACE(thetas[0]);
            const testing::Body sun{.poly = testing::placed(sunLoop, {}, valueAt(st.sun, thetas)),
                                    .material = testing::Material::Gear};
            const testing::Body ring{
                .poly = testing::placed(ringLoop, {}, valueAt(st.ring, thetas)),
                .material = testing::Material::Ring,
                .rOut = entry.set->ring.rOut};
            for (size_t k = 0; k < st.planets.size(); ++k) {
                SCOPED_TRACE(k);
                const Point centre = planetCentre(set, k, thetas);
                const testing::Body planet{
                    .poly = testing::placed(planetLoop, centre, valueAt(st.planets[k].rot, thetas)),
                    .material = testing::Material::Gear,
                    .centre = centre};
                const Point dir = normalize(centre);
                const double sunTip = entry.set->sun.ra, planetTip = entry.set->planet.ra;
                // Midway between the sun's tip circle and the near tip of the planet, along the
                // line to the planet's centre. This is where the sun-planet teeth overlap.
                const Point sunZone = dir * ((length(centre) + sunTip - planetTip) / 2);
                // A point one module inside the planet's tip, on its outer side, where it meets
                // the ring.
                const Point ringZone = centre + dir * (planetTip - m);
                const auto sp = testing::checkMesh(sun, planet, sunZone, window, window + 3 * m);
                const auto pr = testing::checkMesh(ring, planet, ringZone, window, window + 3 * m);
                // Depth is the overlap of the two bodies and gap the space between their flanks.
                // Both must stay within the slack, so teeth neither cut into each other nor lose
                // contact.
                EXPECT_LT(sp.depth, kSlack);
                EXPECT_LT(pr.depth, kSlack);
                EXPECT_LT(sp.gap, kSlack);
                EXPECT_LT(pr.gap, kSlack);
            }
        }
    }
}

}  // namespace
}  // namespace dentara::solver
