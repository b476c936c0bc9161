// Planetary sets: the set engine, planet positions, the geometry entry, the members' forms and
// the take-up of the set's play, and the tooth-count edits.
#include "core/mesh/planetary.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "core/catalogues/hole_cache.h"
#include "core/document/ranges.h"
#include "core/geometry/curves.h"
#include "core/units/format.h"

namespace dentara::solver {

namespace {

using document::Member;
using document::Role;

constexpr double kPi = std::numbers::pi;
// A set whose play is below this (rad) counts as tight: it always sits on a flank.
constexpr double kTightLag = 1e-9;

std::size_t indexOf(Member member) {
    return static_cast<std::size_t>(member);
}

}  // namespace

// ---- Set engine ------------------------------------------------------------------------------

double ringShift(int planetN, int ringN, double xp, double alpha, double alphaW) {
    const double t = std::tan(alpha);
    if (!(t > 0)) return xp;
    return xp +
           (geometry::involute(alphaW) - geometry::involute(alpha)) * (ringN - planetN) / (2 * t);
}

geometry::CacheKey planetarySetKey(const PlanetarySetInput& input) {
    // Naming every field makes a new field of the record a compile error here until it joins
    // the key.
    const auto& [sunN, planetN, ringN, planets, m, alpha, xs, xp, tol, rim, backlash] = input;
    geometry::CacheKey key("planetary");
    key.add(sunN).add(planetN).add(ringN).add(planets).add(m).add(alpha);
    key.add(xs).add(xp).add(tol).add(rim).add(backlash);
    return key;
}

PlanetarySet planetarySet(const PlanetarySetInput& in) {
    const int Ns = std::max(1, in.sunN), Np = std::max(1, in.planetN), Nr = std::max(1, in.ringN);
    PlanetarySet set;
    set.n = std::clamp(in.planets, 1, kMaxPlanets);
    // Each member takes half of the set's backlash, so each mesh has all of it as play.
    const double half = in.backlash / 2;
    const geometry::CentreDistance cd = centreDistance(Ns, Np, in.m, in.alpha, in.xs, in.xp, false);
    set.sun = geometry::externalGear({.N = Ns,
                                      .m = in.m,
                                      .alpha = in.alpha,
                                      .x = in.xs,
                                      .tipReduction = cd.k,
                                      .backlash = half,
                                      .tol = in.tol});
    set.planet = geometry::externalGear({.N = Np,
                                         .m = in.m,
                                         .alpha = in.alpha,
                                         .x = in.xp,
                                         .tipReduction = cd.k,
                                         .backlash = half,
                                         .tol = in.tol});
    set.sunPlanet = externalPair(set.sun, set.planet, in.m, in.alpha);
    set.alphaW = set.sunPlanet.alphaW;
    set.xr = ringShift(Np, Nr, in.xp, in.alpha, set.alphaW);
    set.ring = geometry::internalGear({.N = Nr,
                                       .m = in.m,
                                       .alpha = in.alpha,
                                       .x = set.xr,
                                       .tol = in.tol,
                                       .backlash = half,
                                       .rim = in.rim,
                                       .cutters = {{.N = Np, .x = in.xp}}});
    set.planetRing = ringChildPair(set.planet, set.ring, in.m, in.alpha);
    set.a = set.sunPlanet.a;
    set.lagPlanet = set.sunPlanet.lag.value_or(0);
    set.lagRing = set.planetRing.lag.value_or(0);
    return set;
}

// ---- Planet positions and shifts -------------------------------------------------------------

PlanetPositions planetPositions(int sunN, int ringN, int planets) {
    const int slots = std::max(1, sunN) + std::max(1, ringN);
    const int n = std::clamp(planets, 1, kMaxPlanets);
    const double g = 2 * kPi / slots;
    PlanetPositions out;
    out.angles.reserve(n);
    for (int i = 0; i < n; ++i) {
        // floor(i·slots/n + ½) in whole numbers, so that a half rounds up exactly.
        const long slot = (2L * i * slots + n) / (2L * n);
        out.angles.push_back(slot * g);
    }
    out.equal = slots % n == 0;
    return out;
}

SetShifts planetaryShifts(const document::PlanetaryParams& params, double alpha) {
    if (!params.autoShift) return {};
    return {.xs = document::noUndercutShift(params.sunN, alpha),
            .xp = document::noUndercutShift(params.planetN, alpha)};
}

// ---- Geometry entry --------------------------------------------------------------------------

PlanetaryGeometry planetaryEntry(const document::Object& object, const document::PlanetaryParams& p,
                                 double tol, geometry::GeometryCache& cache) {
    const auto t = document::transverseValues(object);
    const SetShifts shifts = planetaryShifts(p, t.alpha);
    const double rim = p.rim > 0 ? p.rim : 6;
    const double backlash = p.backlash > 0 ? p.backlash : 0;
    const PlanetarySetInput input{.sunN = p.sunN,
                                  .planetN = p.planetN,
                                  .ringN = p.ringN,
                                  .planets = p.planets,
                                  .m = t.m,
                                  .alpha = t.alpha,
                                  .xs = shifts.xs,
                                  .xp = shifts.xp,
                                  .tol = tol,
                                  .rim = rim / t.m,
                                  .backlash = backlash / t.m};
    PlanetaryGeometry out;
    out.set =
        cache.cached<PlanetarySet>(planetarySetKey(input), [&] { return planetarySet(input); });
    const PlanetarySet& set = *out.set;
    out.xs = shifts.xs;
    out.xp = shifts.xp;
    out.xr = set.xr;
    out.a = set.a;
    PlanetPositions positions = planetPositions(p.sunN, p.ringN, p.planets);
    out.angles = std::move(positions.angles);
    out.equal = positions.equal;
    const double margin = catalogues::kHoleMarginModules * p.module;
    const double wall = catalogues::holeWall(p.module);
    out.sunHoles = catalogues::cachedHoles(cache, p.sunHole, document::Screws{},
                                           {.rMax = set.sun.rf - margin, .rMin = 0, .wall = wall});
    out.planetHoles =
        catalogues::cachedHoles(cache, p.planetHole, document::Screws{},
                                {.rMax = set.planet.rf - margin, .rMin = 0, .wall = wall});
    out.ringHoles = catalogues::cachedHoles(
        cache, document::Hole{}, p.ringScrews,
        {.rMax = set.ring.rOut - margin, .rMin = set.ring.rf + margin, .wall = wall});
    out.r = set.ring.r;
    out.ra = set.ring.rOut;
    out.rf = set.sun.rf;
    out.rOut = set.ring.rOut;
    return out;
}

// ---- Members' kinematics ---------------------------------------------------------------------

const RotationForm& memberForm(const PlanetaryState& state, Member member) {
    switch (member) {
        case Member::Sun:
            return state.sun;
        case Member::Carrier:
            return state.carrier;
        case Member::Ring:
            return state.ring;
    }
    return state.ring;
}

namespace {

RotationForm& memberForm(PlanetaryState& state, Member member) {
    switch (member) {
        case Member::Sun:
            return state.sun;
        case Member::Carrier:
            return state.carrier;
        case Member::Ring:
            return state.ring;
    }
    return state.ring;
}

int signOf(double v) {
    return v < 0 ? -1 : 1;  // +1 for 0: a set at rest is taken as driven forwards
}

// The output is the first member whose role says so; the ring when none does.
Member outputOf(const document::Roles& roles) {
    for (Member m : document::kMembers)
        if (document::roleOf(roles, m) == Role::Output) return m;
    return Member::Ring;
}

// The form of a member other than the output, by its role: the incoming form for the input, its
// own drive for a second input, and standing still when fixed (or a second output, which
// nothing can drive).
RotationForm drivenForm(Role role, Member member, const SetSolveInput& in) {
    switch (role) {
        case Role::Input:
            return in.incoming;
        case Role::Input2:
            if (const auto drive = in.memberDrives[indexOf(member)]) return unitForm(*drive);
            return constantForm(0);
        case Role::Fixed:
        case Role::Output:
            break;
    }
    return constantForm(0);
}

// The output's form by the fixed relation of the set, and the gain of the take-up in it:
// θring = (1 + Ns/Nr)·θcarrier − (Ns/Nr)·θsun + c0 + Y. The ring phase c0 puts a ring space in
// front of every planet tooth that faces outwards: a planet at φ turns as the external mesh with
// the sun makes it, and the ring mesh closes when Nr·θring equals (Ns + Nr)·φ − Ns·θsun +
// (Np + 1)·π modulo 2π; φ steps by multiples of 2π/(Ns + Nr).
PlanetaryState withOutput(PlanetaryState state, double Ns, double Np, double Nr) {
    const double c0 = (Np + 1) * kPi / Nr;
    switch (state.outputMember) {
        case Member::Ring:
            state.ring = combine({{1 + Ns / Nr, &state.carrier}, {-Ns / Nr, &state.sun}}, c0);
            state.setGain = 1;
            break;
        case Member::Carrier:
            state.carrier = combine({{Nr / (Nr + Ns), &state.ring}, {Ns / (Nr + Ns), &state.sun}},
                                    -Nr * c0 / (Nr + Ns));
            state.setGain = -Nr / (Nr + Ns);
            break;
        case Member::Sun:
            state.sun =
                combine({{1 + Nr / Ns, &state.carrier}, {-Nr / Ns, &state.ring}}, Nr / Ns * c0);
            state.setGain = Nr / Ns;
            break;
    }
    return state;
}

// The member the set is driven from, which decides the flanks that carry the load: the one the
// hand holds (unless fixed), the output when the set is driven backwards, else the first input
// (the sun when there is none). A carrier counts as the ring when the ring is fixed and as the
// sun otherwise.
Member loadSource(const document::Roles& roles, const SetSolveInput& in, Member output) {
    std::optional<Member> source;
    if (in.handMember && document::roleOf(roles, *in.handMember) != Role::Fixed)
        source = in.handMember;
    else if (in.backDriven)
        source = output;
    else
        for (Member m : document::kMembers)
            if (!source && document::roleOf(roles, m) == Role::Input) source = m;
    if (!source) source = Member::Sun;
    if (*source == Member::Carrier)
        source = document::roleOf(roles, Member::Ring) == Role::Fixed ? Member::Ring : Member::Sun;
    return *source;
}

// The planets, each seen from its place φ on the carrier: the external mesh with the sun turns
// it, and `planetShare` (rad) is its part of the set's take-up.
std::vector<PlanetState> planetStates(const PlanetaryState& state,
                                      const std::vector<double>& angles, double Ns, double Np,
                                      double planetShare) {
    std::vector<PlanetState> planets;
    planets.reserve(angles.size());
    for (const double angle : angles) {
        PlanetState planet;
        planet.phi = combine({{1, &state.carrier}}, angle);
        planet.rot = combine({{1 + Ns / Np, &planet.phi}, {-Ns / Np, &state.sun}},
                             kPi + kPi / Np + planetShare);
        planets.push_back(std::move(planet));
    }
    return planets;
}

}  // namespace

PlanetaryState solvePlanetary(const document::PlanetaryParams& params,
                              const PlanetaryGeometry* geometry, const SetSolveInput& in) {
    const double Ns = std::max(1, params.sunN), Np = std::max(1, params.planetN),
                 Nr = std::max(1, params.ringN);
    const document::Roles& roles = params.roles;
    PlanetaryState state;
    state.outputMember = outputOf(roles);
    for (Member m : document::kMembers)
        if (m != state.outputMember)
            memberForm(state, m) = drivenForm(document::roleOf(roles, m), m, in);
    state = withOutput(std::move(state), Ns, Np, Nr);

    // The set as one dead band: both meshes' half play as a ring angle.
    const double lagPlanet = geometry && geometry->set ? geometry->set->lagPlanet : 0;
    const double lagRing = geometry && geometry->set ? geometry->set->lagRing : 0;
    const double j = Np / Nr * lagPlanet + lagRing;
    state.setLag = j;

    const Member source = loadSource(roles, in, state.outputMember);
    const double relative = rateAt(state.sun, in.dirs) - rateAt(state.carrier, in.dirs);
    state.loadDir = (source == Member::Ring ? -1 : 1) * signOf(relative);

    state.setRef = state.loadDir * j;
    state.setTake = in.heldTake.value_or(state.setRef);
    const double S = state.setTake;
    if (j != 0) memberForm(state, state.outputMember).c += state.setGain * S;
    const double planetShare = j != 0 ? S * lagPlanet / j : 0;
    if (j > kTightLag && std::abs(S) < j * (1 - 1e-9))
        state.flankSet = 0;
    else
        state.flankSet = S * state.loadDir >= 0 ? 1 : -1;

    state.a = geometry ? geometry->a : 0;
    state.planets =
        planetStates(state,
                     geometry ? geometry->angles
                              : planetPositions(params.sunN, params.ringN, params.planets).angles,
                     Ns, Np, planetShare);
    return state;
}

// ---- Tooth-count edits -----------------------------------------------------------------------

namespace {

// "The sun gear takes 4 to 300 teeth." when `teeth` lies outside the member's range, with the
// count the edit would have given it when that count was not typed but followed.
Outcome checkTeeth(std::string_view part, document::Field field, int teeth, bool typed) {
    if (document::inRange(field, teeth)) return {};
    const document::ParameterRange& r = document::rangeOf(field);
    const std::string range = units::formatNumber(r.min) + " to " + units::formatNumber(r.max);
    if (typed) return refuse("The " + std::string(part) + " takes " + range + " teeth.");
    return refuse("That leaves the " + std::string(part) + " " +
                  units::formatCount(teeth, "tooth", "teeth") + ", and it takes " + range + ".");
}

}  // namespace

Outcome setPlanetaryTeeth(document::Document& doc, ObjectId id, SetTeeth which, int teeth) {
    using document::Field;
    document::Object* object = document::findObject(doc, id);
    auto* p = object ? std::get_if<document::PlanetaryParams>(&object->params) : nullptr;
    if (!p) return refuse("No planetary set");
    int sun = p->sunN, planet = p->planetN, ring = p->ringN;
    switch (which) {
        case SetTeeth::Sun:
            sun = teeth;
            break;
        case SetTeeth::Planet:
            planet = teeth;
            break;
        case SetTeeth::Ring:
            ring = teeth;
            break;
    }
    // The ring rule moves the ring with the sun and the planets, and the sun with the ring.
    if (which == SetTeeth::Ring)
        sun = ring - 2 * planet;
    else
        ring = sun + 2 * planet;

    struct Count {
        std::string_view part;
        Field field;
        int teeth;
    };
    const std::array<Count, 3> counts = {{{"sun gear", Field::SunTeeth, sun},
                                          {"planet gear", Field::PlanetTeeth, planet},
                                          {"ring gear", Field::RingTeeth, ring}}};
    const Count& typed = counts[static_cast<std::size_t>(which)];
    const Count& moved = counts[which == SetTeeth::Ring ? 0 : 2];
    if (Outcome o = checkTeeth(typed.part, typed.field, typed.teeth, true); !o.ok) return o;
    if (Outcome o = checkTeeth(moved.part, moved.field, moved.teeth, false); !o.ok) return o;
    p->sunN = sun;
    p->planetN = planet;
    p->ringN = ring;
    return {};
}

}  // namespace dentara::solver
