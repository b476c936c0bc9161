// Loads: shares, the input torque, torques and tooth forces through meshes, axles and racks
// against hand calculation, chain and belt pull, planetary member torques in every role
// combination (their powers must balance), member drives, and the Loads rows and drive notes.
#include "core/solver/loads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "core/document/drives.h"
#include "core/document/train_fixtures.h"

namespace dentara::solver {
namespace {

using document::Connection;
using document::HelixForm;
using document::Kind;
using document::Member;
using document::Role;
using document::fixtures::makeTrain;

constexpr double kPi = std::numbers::pi;
// Radians per degree, so the 20° pressure and helix angles in the expected values can go straight
// into std::tan and std::cos.
constexpr double kDeg = kPi / 180;

// Keeps all three pass results from one solve, so a test can read the working angle from the
// geometry, speeds from the kinematics and forces from the loads together.
struct Solved {
    pass::GeometryResult geo;
    Kinematics kin;
    Loads loads;
    const ObjectLoads& at(int id) const { return loads.byId.at(ObjectId{id}); }
};

// The passes run in a fixed order because each one takes the results of the ones before it. The
// cache is local, so every call builds the geometry afresh from the document as it stands.
Solved solve(const document::Document& doc) {
    geometry::GeometryCache cache;
    // Kinematics and loads start empty here and are filled in below, because both need the
    // finished geometry.
    Solved s{.geo = pass::buildGeometry(doc, cache), .kin = {}, .loads = {}};
    s.kin = solveKinematics(doc, s.geo);
    s.loads = solveLoads(doc, s.geo, s.kin);
    return s;
}

// Converts rpm to rad/s. For example, 6 rpm gives 6·2π/60 ≈ 0.6283 rad/s, which is the power in
// watts expected for 1 N·m at the default 6 rpm.
double omega(double rpm) {
    return rpm * 2 * kPi / 60;
}

// std::get throws std::bad_variant_access if the object's params are not planetary. The reference
// lets a test edit the set in place before solving.
document::PlanetaryParams& setOf(document::Document& doc, int id) {
    return std::get<document::PlanetaryParams>(doc.objects.at(ObjectId{id}).params);
}

// When the explicit shares add up to at most one, they stand and the automatic ones split the rest
// evenly. With no automatic share, or when the explicit shares add up to more than one, the
// explicit shares are scaled to sum to one: 0.9 and 0.6 become 0.6 and 0.4, and the automatic one
// gets 0. Zeros that cannot be scaled stay zero.
TEST(LoadShares, SplitWhatTheExplicitSharesLeave) {
    struct Case {
        const char* name;
        std::vector<std::optional<double>> asked;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"two automatic", {std::nullopt, std::nullopt}, {0.5, 0.5}},
        {"one explicit, one automatic", {0.7, std::nullopt}, {0.7, 0.3}},
        {"over-committed explicit shares", {0.7, 0.7}, {0.5, 0.5}},
        {"a lone explicit share", {0.4}, {1}},
        {"explicit shares below one", {0.3, 0.2}, {0.6, 0.4}},
        {"explicit zeros stay zero", {0.0, 0.0}, {0, 0}},
        {"nothing left for the automatic ones", {1.0, std::nullopt, std::nullopt}, {1, 0, 0}},
        {"over-committed with an automatic one", {0.9, 0.6, std::nullopt}, {0.6, 0.4, 0}},
        {"a negative share counts as automatic", {-0.5, 0.5}, {0.5, 0.5}},
        {"no children", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each child's share is optional; an empty optional asks for an automatic share.
        const std::vector<double> shares = loadShares(c.asked);
        ASSERT_EQ(shares.size(), c.expected.size());
        for (std::size_t i = 0; i < shares.size(); ++i)
            EXPECT_NEAR(shares[i], c.expected[i], 1e-12);
    }
}

TEST(Loads, InputTorqueFromATorqueOrAPower) {
    auto doc = makeTrain({{1, Kind::Gear}});
    {
        SCOPED_TRACE("1 N·m at 6 rpm");
        const Solved s = solve(doc);
        EXPECT_DOUBLE_EQ(s.loads.drives[0].torque, 1);
        // P = T·ω = 1 N·m · 0.6283 rad/s ≈ 0.6283 W, and the root object reports the same power.
        EXPECT_NEAR(s.loads.drives[0].power, 0.6283185307, 1e-9);
        EXPECT_NEAR(s.at(1).power, 0.6283185307, 1e-9);
        EXPECT_DOUBLE_EQ(s.at(1).Tin, 1);
    }
    // In power mode the torque is derived as T = P/ω, so 10 W at 6 rpm asks 10 / 0.6283 ≈ 15.92
    // N·m.
    doc.drives[0].load = {.mode = document::LoadMode::Power, .value = 10};
    {
        SCOPED_TRACE("10 W at 6 rpm");
        const Solved s = solve(doc);
        EXPECT_NEAR(s.loads.drives[0].torque, 10 / omega(6), 1e-12);
        EXPECT_NEAR(s.loads.drives[0].power, 10, 1e-12);
    }
    doc.drives[0].rpm = -6;
    // The torque's sign does not follow the direction of rotation: −6 rpm asks the same 15.92 N·m
    // as +6 rpm.
    EXPECT_NEAR(inputTorque(doc.drives[0]), 10 / omega(6), 1e-12) << "turning backwards";
    doc.drives[0].rpm = 0;
    {
        // At 0 rpm, P/ω would divide by zero; the solver reports zero torque and zero power
        // instead.
        SCOPED_TRACE("a power at standstill asks no torque");
        const Solved s = solve(doc);
        EXPECT_EQ(s.loads.drives[0].torque, 0);
        EXPECT_EQ(s.loads.drives[0].power, 0);
    }
}

// 15 teeth driving 30 at module 2: r_w = 15 mm, so Ft = 1 N·m / 0.015 m.
TEST(Loads, SpurMeshTurnsTorqueIntoToothForcesAtTheWorkingPitchRadius) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    // Sets the driven gear to 30 teeth, so the driver keeps its 15 teeth and the ratio is 2.
    document::fixtures::gear(doc, 2).N = 30;
    const Solved s = solve(doc);
    const LoadLink& link = s.at(1).links.at(0);
    ASSERT_TRUE(link.forces);
    // Ft = T/r_w = 1 N·m / 0.015 m ≈ 66.67 N; the rows test further down prints the same value.
    const double Ft = 1 / 0.015;
    EXPECT_NEAR(link.forces->Ft, Ft, 1e-9);
    // With a 20° pressure angle, Fr = 66.67·tan 20° ≈ 24.26 N and Fn = Ft/cos 20° ≈ 70.95 N.
    EXPECT_NEAR(link.forces->Fr, Ft * std::tan(20 * kDeg), 1e-9);
    EXPECT_EQ(link.forces->Fa, 0);
    EXPECT_FALSE(link.forces->balanced);
    EXPECT_NEAR(link.forces->Fn, Ft / std::cos(20 * kDeg), 1e-9);
    // The driven gear's torque scales by the tooth ratio 30/15, giving 2 N·m.
    EXPECT_NEAR(s.at(2).Tin, 2, 1e-12);
    // The child's parent link is the same link as the parent's link to the child, so both sides
    // report identical forces.
    EXPECT_EQ(s.at(2).parentLink, link);
    // Ideal gearing: the power is the same on both sides of the mesh.
    EXPECT_NEAR(std::abs(s.at(2).power), s.at(1).power, 1e-12);
}

// A shifted pair meshes at a larger αw and a larger working radius; the torque still follows
// the tooth ratio and Ft·r_w gives back the driving torque.
TEST(Loads, ShiftedMeshUsesTheWorkingAngle) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    document::fixtures::gear(doc, 1).shift = 0.5;
    document::fixtures::gear(doc, 2).N = 30;
    const Solved s = solve(doc);
    // Pair geometry is keyed by the child's id.
    const double alphaW = s.geo.pairs.at(ObjectId{2}).alphaW;
    // This guard makes sure the shift really raised the working angle; without it, the test could
    // not tell the working angle from the nominal one.
    ASSERT_GT(alphaW, 20 * kDeg + 1e-3);
    // Working radius r_w = r·cos 20° / cos αw, that is, the base radius over the cosine of the
    // working angle.
    const double rw1 = 0.015 * std::cos(20 * kDeg) / std::cos(alphaW);
    const ToothForces& f = *s.at(1).links.at(0).forces;
    EXPECT_NEAR(f.Ft, 1 / rw1, 1e-9);
    EXPECT_NEAR(f.Fr, f.Ft * std::tan(alphaW), 1e-9);
    // The torque still doubles, because the ratio follows the tooth counts and not the shifted
    // radii.
    EXPECT_NEAR(s.at(2).Tin, 2, 1e-9);
}

// Torque times speed ratio, mesh after axle after mesh: 15 → 30, on its axle 15 → 45.
TEST(Loads, TorqueFollowsTheSpeedRatioThroughMeshesAndAxles) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Mesh, 0},
                          {3, Kind::Gear, 2, Connection::Axle, 0},
                          {4, Kind::Gear, 3, Connection::Mesh, 90}});
    // Torques: 1.5 N·m on the driver, 3 N·m after the 15:30 mesh, unchanged across the axle, then
    // 9 N·m after the 15:45 mesh.
    document::fixtures::gear(doc, 2).N = 30;
    document::fixtures::gear(doc, 4).N = 45;
    doc.drives[0].load.value = 1.5;
    const Solved s = solve(doc);
    struct Case {
        int id;
        double torque;
    };
    for (const Case c : {Case{1, 1.5}, Case{2, 3}, Case{3, 3}, Case{4, 9}}) {
        SCOPED_TRACE(c.id);
        EXPECT_NEAR(s.at(c.id).Tin, c.torque, 1e-9);
        EXPECT_NEAR(std::abs(s.at(c.id).power), s.loads.drives[0].power, 1e-9);
        // And the ratio agrees with the kinematics: T·n is the same everywhere.
        EXPECT_NEAR(std::abs(s.at(c.id).Tin * objectSpeed(s.kin, ObjectId{c.id})), 1.5 * 6, 1e-9);
    }
    // The axle still has a parent link, but the link carries no force record.
    EXPECT_FALSE(s.at(3).parentLink->forces) << "an axle carries no tooth forces";
}

TEST(Loads, SharesSplitTheTorqueAmongBranches) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Mesh, 0},
                          {3, Kind::Gear, 1, Connection::Mesh, 180},
                          {4, Kind::Gear, 1, Connection::Axle, 0}});
    // Only child 2 has an explicit share; the other mesh and the axle child stay automatic.
    doc.objects.at(ObjectId{2}).loadShare = 0.6;
    const Solved s = solve(doc);
    // 0.6 explicit; the other two split the remaining 0.4.
    EXPECT_NEAR(s.at(2).Tin, 0.6, 1e-9);
    EXPECT_NEAR(s.at(3).Tin, 0.2, 1e-9);
    EXPECT_NEAR(s.at(4).Tin, 0.2, 1e-9);
    // The mesh force carries only child 2's share: 0.6 / 0.015 = 40 N.
    EXPECT_NEAR(s.at(1).links.at(0).forces->Ft, 0.6 / 0.015, 1e-9);
}

TEST(Loads, HelixFormDecidesTheAxialForce) {
    struct Case {
        HelixForm form;
        bool axial;
        bool balanced;
    };
    for (const Case c :
         {Case{HelixForm::Spur, false, false}, Case{HelixForm::Helical, true, false},
          Case{HelixForm::Double, false, true}, Case{HelixForm::Herringbone, false, true}}) {
        SCOPED_TRACE(document::toString(c.form));
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
        for (const int id : {1, 2}) document::helixOf(doc.objects.at(ObjectId{id})).form = c.form;
        const Solved s = solve(doc);
        const ToothForces& f = *s.at(1).links.at(0).forces;
        // Only spur teeth have no helix. The other forms use the fixture's 20° helix.
        const double beta = c.form == HelixForm::Spur ? 0 : 20 * kDeg;
        // Transverse values of 20° normal teeth across a 20° helix: r_w = 15 mm / cos β.
        const double alphaT = std::atan(std::tan(20 * kDeg) / std::cos(beta));
        // The transverse pitch radius grows by 1/cos β: 15 / cos 20° ≈ 15.96 mm, so Ft ≈ 62.65 N.
        const double Ft = 1 / (0.015 / std::cos(beta));
        EXPECT_NEAR(f.Ft, Ft, 1e-9);
        EXPECT_NEAR(f.Fr, Ft * std::tan(alphaT), 1e-9);
        // Only the helical form reports Fa. The double and herringbone forms report zero axial
        // force and are marked balanced.
        EXPECT_NEAR(f.Fa, c.axial ? Ft * std::tan(beta) : 0, 1e-9);
        EXPECT_EQ(f.balanced, c.balanced);
        // The normal force includes the helix thrust even for the balanced forms, whose Fa reads
        // zero.
        const double thrust = Ft * std::tan(beta);
        EXPECT_NEAR(f.Fn, std::sqrt(Ft * Ft + f.Fr * f.Fr + thrust * thrust), 1e-9);
    }
}

// The gear pushes the rack with Ft = T/r; the rack pushes a 30-tooth gear riding on it.
TEST(Loads, RackTakesAForceAndHandsATorqueOn) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Rack, 1, Connection::Mesh, -90},
                          {3, Kind::Gear, 2, Connection::Mesh, 40}});
    document::fixtures::gear(doc, 3).N = 30;
    const Solved s = solve(doc);
    const double Ft = 1 / 0.015;
    const ObjectLoads& rack = s.at(2);
    // A rack takes a force, not a torque: Tin and power are zero, and Fin holds the 66.67 N pushed
    // in by the pinion.
    EXPECT_EQ(rack.Tin, 0);
    EXPECT_NEAR(rack.Fin, Ft, 1e-9);
    EXPECT_EQ(rack.power, 0);
    ASSERT_TRUE(rack.parentLink && rack.parentLink->forces);
    EXPECT_NEAR(rack.parentLink->forces->Fr, Ft * std::tan(20 * kDeg), 1e-9);
    const LoadLink& toGear = rack.links.at(0);
    ASSERT_TRUE(toGear.forces);
    EXPECT_NEAR(toGear.forces->Ft, Ft, 1e-9);
    // Gear 3's torque is the rack force times its 30 mm pitch radius: 66.67 N · 0.030 m = 2 N·m.
    EXPECT_NEAR(s.at(3).Tin, Ft * 0.030, 1e-9);
}

TEST(Loads, ChainAndBeltPullFromTheWheelRadii) {
    {
        SCOPED_TRACE("chain 04C, 18 and 12 teeth");
        auto doc = makeTrain({{1, Kind::Gear},
                              {2, Kind::Chain, 1, Connection::Axle, 0},
                              {3, Kind::Gear, 2, Connection::Axle, 0}});
        const Solved s = solve(doc);
        const double p = catalogues::chainOr("04C", "04C").p;
        // Sprocket pitch radius is p / (2·sin(π/z)) for z teeth, in mm, converted to m.
        const double RA = p / (2 * std::sin(kPi / 18)) / 1000,
                     RB = p / (2 * std::sin(kPi / 12)) / 1000;
        const ObjectLoads& chain = s.at(2);
        ASSERT_TRUE(chain.band);
        // Tension is T/RA. The secondary torque is tension·RB = RB/RA. The shaft load is twice the
        // tension.
        EXPECT_NEAR(chain.band->tension, 1 / RA, 1e-9);
        EXPECT_NEAR(chain.band->TB, RB / RA, 1e-12);
        EXPECT_NEAR(chain.band->shaftLoad, 2 / RA, 1e-9);
        // A child on the chain's axle sits on the secondary wheel, so it receives TB and not the
        // input torque.
        EXPECT_NEAR(s.at(3).Tin, RB / RA, 1e-12) << "children sit on the secondary wheel";
        EXPECT_NEAR(chain.power, s.loads.drives[0].power, 1e-12);
    }
    {
        SCOPED_TRACE("flat belt, 30 and 50 mm wheels");
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Belt, 1, Connection::Axle, 0}});
        std::get<document::BeltParams>(doc.objects.at(ObjectId{2}).params).belt = "FLAT";
        // Tension is computed from the torque's magnitude, 2/RA, while the secondary torque keeps
        // the sign: −2·RB/RA.
        doc.drives[0].load.value = -2;  // a negative torque pulls just as hard
        const Solved s = solve(doc);
        const double half = catalogues::beltOr("FLAT").back / 2;
        // Each belt wheel's working radius is its radius (15 or 25 mm) plus half of the catalogue
        // belt's back value.
        const double RA = (15 + half) / 1000, RB = (25 + half) / 1000;
        const BandLoads& band = *s.at(2).band;
        EXPECT_NEAR(band.tension, 2 / RA, 1e-9);
        EXPECT_NEAR(band.TB, -2 * RB / RA, 1e-12);
    }
}

// The default set (sun 12, ring 30) as the root, sun in, carrier out, ring fixed.
TEST(Loads, PlanetaryMemberTorquesStandInTheFixedRatio) {
    auto doc = makeTrain({{1, Kind::Planetary}, {2, Kind::Gear, 1, Connection::Axle, 0}});
    // Without auto shift, the working angle stays 20°, so the sun's working radius equals its 12
    // mm pitch radius.
    setOf(doc, 1).autoShift = false;  // αw = 20°: the sun's working radius is its 12 mm
    const Solved s = solve(doc);
    const SetLoads& m = *s.at(1).members;
    EXPECT_NEAR(m.sun, 1, 1e-12);
    // Ring torque = (30/12)·sun torque = 2.5 N·m. The carrier takes −(1 + 2.5) = −3.5 N·m, so the
    // three member torques sum to zero.
    EXPECT_NEAR(m.ring, 2.5, 1e-12);
    EXPECT_NEAR(m.carrier, -3.5, 1e-12);
    EXPECT_EQ(m.outputMember, Member::Carrier);
    // Tout is the carrier's torque negated, and the gear on the carrier's axle receives that 3.5
    // N·m.
    EXPECT_NEAR(s.at(1).Tout, 3.5, 1e-12);
    EXPECT_NEAR(s.at(2).Tin, 3.5, 1e-12);
    // The expected value is the sun torque over the sun radius, divided by 3: 1 / (0.012·3) ≈
    // 27.78 N.
    EXPECT_NEAR(m.planetForce, 1 / (0.012 * 3), 1e-9);
}

// In every role combination the torques keep the ratio, the input member takes what arrives,
// and the members' powers add up to nothing: the set stores and loses no energy.
TEST(Loads, PlanetaryTorquesBalanceThePowerInEveryRoleCombination) {
    struct Case {
        Role sun, carrier, ring;
    };
    // Six cases with a single input and a fixed member, and two with a second input.
    const Case cases[] = {
        {Role::Input, Role::Output, Role::Fixed},  {Role::Input, Role::Fixed, Role::Output},
        {Role::Output, Role::Input, Role::Fixed},  {Role::Fixed, Role::Input, Role::Output},
        {Role::Output, Role::Fixed, Role::Input},  {Role::Fixed, Role::Output, Role::Input},
        {Role::Input, Role::Output, Role::Input2}, {Role::Input2, Role::Input, Role::Output},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(document::toString(c.sun)) + " / " +
                     std::string(document::toString(c.carrier)) + " / " +
                     std::string(document::toString(c.ring)));
        auto doc = makeTrain({{1, Kind::Planetary}});
        setOf(doc, 1).roles = {.sun = c.sun, .carrier = c.carrier, .ring = c.ring};
        // Brings the drive list in line with the new roles, so an Input2 member gets its own
        // drive.
        document::normaliseDrives(doc);
        // A second drive is given 4 rpm so that the power balance also covers a second input that
        // is turning.
        if (doc.drives.size() > 1) doc.drives[1].rpm = 4;
        const Solved s = solve(doc);
        const SetLoads& m = *s.at(1).members;
        EXPECT_NEAR(m.ring, 2.5 * m.sun, 1e-12);
        EXPECT_NEAR(m.carrier, -3.5 * m.sun, 1e-12);
        // Finds the member driven by drive 1 (Role::Input); the Input2 member is not this one.
        const Member input = c.sun == Role::Input       ? Member::Sun
                             : c.carrier == Role::Input ? Member::Carrier
                                                        : Member::Ring;
        const double inTorque = input == Member::Sun       ? m.sun
                                : input == Member::Carrier ? m.carrier
                                                           : m.ring;
        // Whichever member is the input, it takes exactly drive 1's 1 N·m.
        EXPECT_NEAR(inTorque, 1, 1e-12);
        const PlanetaryState& state = *s.kin.states.at(ObjectId{1}).planetary;
        double power = 0;
        for (const auto& [member, torque] :
             {std::pair{Member::Sun, m.sun}, {Member::Carrier, m.carrier}, {Member::Ring, m.ring}})
            power += torque * omega(rateAt(memberForm(state, member), s.kin.rpms));
        EXPECT_NEAR(power, 0, 1e-12);
        // The set's Tout is the output member's torque with its sign turned.
        EXPECT_NEAR(s.at(1).Tout,
                    -(m.outputMember == Member::Sun       ? m.sun
                      : m.outputMember == Member::Carrier ? m.carrier
                                                          : m.ring),
                    1e-12);
    }
}

TEST(Loads, MemberDrivesShowWhatDriveOneRequires) {
    auto doc = makeTrain({{1, Kind::Planetary}});
    // Making the ring Input2 adds a second drive, which the assertion below checks.
    document::setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Input2);
    ASSERT_EQ(doc.drives.size(), 2u);
    {
        SCOPED_TRACE("the ring's drive at 0 rpm");
        const Solved s = solve(doc);
        ASSERT_TRUE(s.loads.drives[1].required);
        // The ring's drive must hold 2.5 N·m against the sun's 1 N·m. At 0 rpm, that torque costs
        // no power.
        EXPECT_NEAR(s.loads.drives[1].required->torque, 2.5, 1e-12);
        EXPECT_EQ(s.loads.drives[1].required->power, 0);
        EXPECT_NEAR(s.loads.drives[1].torque, 2.5, 1e-12);
    }
    doc.drives[1].rpm = 3;
    {
        SCOPED_TRACE("the ring's drive at 3 rpm");
        const Solved s = solve(doc);
        // At 3 rpm: 2.5 N·m · 0.3142 rad/s ≈ 0.785 W.
        EXPECT_NEAR(s.loads.drives[1].power, 2.5 * omega(3), 1e-12);
    }
    document::setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Fixed);
    {
        SCOPED_TRACE("a fixed ring carries torque but no power and asks nothing of a drive");
        const Solved s = solve(doc);
        // Fixing the ring removes the second drive again.
        ASSERT_EQ(s.loads.drives.size(), 1u);
        const PlanetaryState& state = *s.kin.states.at(ObjectId{1}).planetary;
        EXPECT_NEAR(s.at(1).members->ring, 2.5, 1e-12);
        // The fixed ring still carries its 2.5 N·m, but its speed is zero, so its power is zero.
        EXPECT_EQ(rateAt(state.ring, s.kin.rpms), 0);
    }
}

TEST(Loads, DamagedDocumentsGiveEmptyOrPartialLoads) {
    {
        SCOPED_TRACE("no drives");
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
        doc.drives.clear();
        const Solved s = solve(doc);
        EXPECT_TRUE(s.loads.drives.empty());
        // Without a drive, no object gets a loads entry, so at() could not be used here.
        EXPECT_TRUE(s.loads.byId.empty());
    }
    {
        SCOPED_TRACE("a ring meshing with a pinion of as many teeth");
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Internal, 1, Connection::Mesh, 0}});
        document::fixtures::gear(doc, 1).N = 30;
        const Solved s = solve(doc);
        // A 30-tooth pinion in a 30-tooth ring yields no tooth forces, yet the torque still passes
        // 1:1 to the ring.
        EXPECT_FALSE(s.at(1).links.at(0).forces);
        EXPECT_DOUBLE_EQ(s.at(2).Tin, 1);
    }
}

// ---- Rows and notes --------------------------------------------------------------------------

using Rows = std::vector<std::pair<std::string, std::string>>;

// Flattens rows to label/value pairs and wraps headings in brackets, so the expected tables tell
// headings apart from values.
Rows texts(const std::vector<InfoRow>& rows) {
    Rows out;
    for (const InfoRow& r : rows)
        out.emplace_back(r.heading ? "[" + r.label + "]" : r.label, r.value);
    return out;
}

TEST(LoadRows, SpurPairReadsAsHandCalculated) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    document::fixtures::gear(doc, 2).N = 30;
    const Solved s = solve(doc);
    // A default unit context prints metric units, as the expected rows show.
    const units::UnitContext metric;
    EXPECT_EQ(texts(loadRows(s.loads, doc, ObjectId{1}, metric)),
              (Rows{{"[Loads]", ""},
                    {"Torque", "1 N·m"},
                    {"Power", "0.63 W"},
                    {"[Tooth forces with child #2]", ""},
                    {"Tangential Ft", "66.67 N"},
                    {"Radial Fr", "24.26 N"},
                    {"Normal Fn (bearing)", "70.95 N"},
                    {"Share of torque", "100 %"}}));
    EXPECT_EQ(texts(loadRows(s.loads, doc, ObjectId{2}, metric)),
              (Rows{{"[Loads]", ""},
                    {"Torque", "2 N·m"},
                    {"Power", "0.63 W"},
                    {"[Tooth forces with parent #1]", ""},
                    {"Tangential Ft", "66.67 N"},
                    {"Radial Fr", "24.26 N"},
                    {"Normal Fn (bearing)", "70.95 N"},
                    {"Load share", "100 %"}}));
    const units::UnitContext imperial{.unitSystem = units::UnitSystem::Imperial};
    const Rows inches = texts(loadRows(s.loads, doc, ObjectId{1}, imperial));
    // 1 N·m ≈ 8.851 lbf·in and 66.67 N ≈ 14.99 lbf.
    EXPECT_EQ(inches[1], (std::pair<std::string, std::string>{"Torque", "8.851 lbf·in"}));
    EXPECT_EQ(inches[4], (std::pair<std::string, std::string>{"Tangential Ft", "14.99 lbf"}));
    // An id with no loads entry gives no rows at all.
    EXPECT_TRUE(loadRows(s.loads, doc, ObjectId{9}, metric).empty());
}

TEST(LoadRows, AxialRowByToothForm) {
    struct Case {
        HelixForm form;
        std::optional<std::string> axial;  // the Axial Fa value, or no row
    };
    // Ft = 66.67·cos 20° N at r_w = 15 mm / cos 20°; Fa = Ft·tan 20° = 22.80 N.
    for (const Case& c : {Case{HelixForm::Spur, std::nullopt}, Case{HelixForm::Helical, "22.8 N"},
                          Case{HelixForm::Double, "balanced"}}) {
        SCOPED_TRACE(document::toString(c.form));
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
        for (const int id : {1, 2}) document::helixOf(doc.objects.at(ObjectId{id})).form = c.form;
        const Solved s = solve(doc);
        std::optional<std::string> axial;
        // Reads the rows from the child's side of the mesh. The Double form prints "balanced"
        // instead of a number.
        for (const InfoRow& r : loadRows(s.loads, doc, ObjectId{2}, {}))
            if (r.label == "Axial Fa") axial = r.value;
        EXPECT_EQ(axial, c.axial);
    }
}

TEST(LoadRows, KindRowsForRacksWheelSetsAndPlanetarySets) {
    // The rack and the chain hang off the root, the set sits on the chain's axle, and the belt
    // sits on the set's axle.
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Rack, 1, Connection::Mesh, -90},
                          {3, Kind::Chain, 1, Connection::Axle, 0},
                          {4, Kind::Planetary, 3, Connection::Axle, 0},
                          {5, Kind::Belt, 4, Connection::Axle, 0}});
    const Solved s = solve(doc);
    const auto labels = [&](int id) {
        std::vector<std::string> out;
        for (const InfoRow& r : loadRows(s.loads, doc, ObjectId{id}, {})) out.push_back(r.label);
        return out;
    };
    using L = std::vector<std::string>;
    // The rack's rows replace torque and power with the force it takes from its pinion.
    EXPECT_EQ(labels(2), (L{"Loads", "Force from pinion", "Tooth forces with parent #1",
                            "Tangential Ft", "Radial Fr", "Normal Fn (bearing)", "Load share"}));
    EXPECT_EQ(labels(3), (L{"Loads", "Torque", "Power", "Chain tension", "Secondary wheel torque",
                            "Shaft load (approx.)", "Load share"}));
    EXPECT_EQ(labels(4), (L{"Loads", "Torque", "Power", "Sun torque", "Carrier torque",
                            "Ring torque", "Force per planet mesh", "Load share"}));
    EXPECT_EQ(labels(5), (L{"Loads", "Torque", "Power", "Belt tension", "Secondary wheel torque",
                            "Shaft load (approx.)", "Load share"}));
    // Two children of the root: the rack and the chain (automatic, half each).
    EXPECT_EQ(loadRows(s.loads, doc, ObjectId{2}, {})[1].value, "33.33 N");
}

TEST(DriveNotes, InputAndCoupledDrives) {
    auto doc = makeTrain({{1, Kind::Planetary}});
    document::setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Input2);
    const Solved s = solve(doc);
    // Drive 1's note gives its 1 N·m at 6 rpm, which is 0.63 W.
    EXPECT_EQ(driveNote(s.loads, 0, {}), "Input: 1 N·m · 0.63 W");
    // The ring's drive, at 0 rpm, must supply 2.5 N·m and takes 0 W.
    EXPECT_EQ(driveNote(s.loads, 1, {}), "Coupled to Drive 1: 2.5 N·m · 0 W");
    // An index past the last drive gives no note.
    EXPECT_EQ(driveNote(s.loads, 2, {}), std::nullopt);

    // Two drive entries with nothing required of them yield no note.
    Loads plain;
    plain.drives.resize(2);
    EXPECT_EQ(driveNote(plain, 1, {}), std::nullopt) << "a drive nothing couples";
}

}  // namespace
}  // namespace dentara::solver
