// Planetary sets: the set engine (automatic shifts, the ring shift that lets both meshes share
// one centre distance, both meshes' play), where the planets may sit, the set's entry in the
// geometry result, the members' rotation forms with the take-up of the set's backlash, and the
// tooth-count edits that keep the ring rule. The tree walk that calls the member solve is
// kinematics.h; roles and drives are document/drives.h.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/catalogues/holes.h"
#include "core/common/ids.h"
#include "core/common/outcome.h"
#include "core/document/document.h"
#include "core/geometry/cache.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/mesh/forms.h"
#include "core/mesh/mesh_pair.h"

namespace dentara::solver {

// ---- Set engine ------------------------------------------------------------------------------

// Most planets a set is built with; the panel and the loader keep `planets` within 1 to 12, and
// the cap keeps a hand-made document from asking for an absurd list.
inline constexpr int kMaxPlanets = 12;

struct PlanetarySetInput {
    int sunN = 12, planetN = 9, ringN = 30;  // teeth
    int planets = 3;                         // 1 to kMaxPlanets
    double m = 2;                            // transverse module, mm
    double alpha = 0;                        // transverse pressure angle, rad
    double xs = 0, xp = 0;                   // transverse shifts of sun and planets
    double tol = 0.002;                      // fitting tolerance, mm
    double rim = 3;                          // ring material outside the roots, ×m
    double backlash = 0;  // total circumferential play of each mesh, ×m (each member takes half)
    friend bool operator==(const PlanetarySetInput&, const PlanetarySetInput&) = default;
};

// Sun, planet and ring in their own frames; the planet at the origin, unrotated.
struct PlanetarySet {
    geometry::ExternalGear sun{};
    geometry::ExternalGear planet{};
    geometry::InternalGear ring{};  // cut with the planet as its shaper cutter
    MeshPair sunPlanet{};           // external pair, sun as parent, planet as child
    MeshPair planetRing{};          // ring pair, planet as pinion, ring following
    int n = 1;                      // planets
    double a = 0;                   // carrier radius: the sun–planet centre distance, mm
    double xr = 0;                  // the ring's transverse shift
    double alphaW = 0;              // working pressure angle of both meshes, rad
    double lagPlanet = 0;           // half the sun–planet play, as a planet angle, rad
    double lagRing = 0;             // half the planet–ring play, as a ring angle, rad
};

// The ring shift that gives the planet–ring mesh the working angle alphaW of the sun–planet
// mesh: xp + (inv αw − inv α)·(Nr − Np)/(2·tan α). With Nr = Ns + 2·Np both meshes then share
// one centre distance. Angles in rad; xp when tan α is not positive.
double ringShift(int planetN, int ringN, double xp, double alpha, double alphaW);

// Builds the three tooth records and both meshes. Never throws; counts below 1 count as 1 and
// the planet count is kept within 1 to kMaxPlanets.
PlanetarySet planetarySet(const PlanetarySetInput& input);

// The cache key of planetarySet(input): every field of the input.
geometry::CacheKey planetarySetKey(const PlanetarySetInput& input);

// ---- Planet positions and shifts -------------------------------------------------------------

struct PlanetPositions {
    std::vector<double> angles{};  // rad on the carrier, in planet order
    bool equal = true;             // every planet sits exactly where equal spacing wants it
    friend bool operator==(const PlanetPositions&, const PlanetPositions&) = default;
};

// A planet can only sit where a sun tooth and a ring tooth line up, at whole multiples of
// g = 2π/(Ns + Nr). Planet i wants i·2π/n and takes the nearest multiple of g (halves up).
// `equal` is true exactly when (Ns + Nr) is a multiple of n.
PlanetPositions planetPositions(int sunN, int ringN, int planets);

struct SetShifts {
    double xs = 0, xp = 0;  // transverse shifts of sun and planets
    friend bool operator==(const SetShifts&, const SetShifts&) = default;
};

// The no-undercut shifts of sun and planets at the transverse pressure angle alpha (rad) when
// autoShift is on; both 0 when it is off.
SetShifts planetaryShifts(const document::PlanetaryParams& params, double alpha);

// ---- Geometry entry --------------------------------------------------------------------------

// The set's entry in the geometry result. Frame: the set's centre at the origin, unrotated.
struct PlanetaryGeometry {
    std::shared_ptr<const PlanetarySet> set{};
    double xs = 0, xp = 0, xr = 0;  // transverse shifts of sun, planets, ring
    double a = 0;                   // carrier radius, mm
    std::vector<double> angles{};   // planet angles on the carrier, rad
    bool equal = true;              // the angles are exactly equally spaced
    std::shared_ptr<const catalogues::HoleSet> sunHoles{};     // sunHole, no screws
    std::shared_ptr<const catalogues::HoleSet> planetHoles{};  // planetHole, no screws
    std::shared_ptr<const catalogues::HoleSet> ringHoles{};    // ringScrews in the rim
    double r = 0;                                              // the ring's reference radius, mm
    double ra = 0;    // the ring's outer radius, mm (for extents and labels)
    double rf = 0;    // the sun's root radius, mm
    double rOut = 0;  // the ring's outer radius, mm
};

// The entry of one planetary object, its shapes and hole sets through `cache`; tol is the
// object's curve tolerance (mm). Called by the geometry pass. Never throws.
PlanetaryGeometry planetaryEntry(const document::Object& object,
                                 const document::PlanetaryParams& params, double tol,
                                 geometry::GeometryCache& cache);

// ---- Members' kinematics ---------------------------------------------------------------------

struct PlanetState {
    RotationForm phi{};  // the planet's angle about the set's centre, rad
    RotationForm rot{};  // the planet's own rotation, rad
    friend bool operator==(const PlanetState&, const PlanetState&) = default;
};

struct PlanetaryState {
    RotationForm sun{}, carrier{}, ring{};
    document::Member outputMember = document::Member::Ring;  // children follow it
    std::vector<PlanetState> planets{};                      // in planet order
    double a = 0;  // carrier radius, mm: planet i is centred a·(cos φᵢ, sin φᵢ) from the centre
    // Take-up of the set's backlash, as one dead band of both meshes:
    int loadDir = 1;     // L, ±1: which flanks the load presses together
    double setLag = 0;   // j: both meshes' half play as a ring angle, rad
    double setRef = 0;   // L·j, rad
    double setTake = 0;  // S: the take-up used (the held one under lost motion), rad
    double setGain = 1;  // coefficient of the take-up in the output's relation
    int flankSet = 1;    // 1 on the reference flanks, −1 on the others, 0 inside the play
    friend bool operator==(const PlanetaryState&, const PlanetaryState&) = default;
};

const RotationForm& memberForm(const PlanetaryState& state, document::Member member);

// What the tree walk knows of a set's surroundings.
struct SetSolveInput {
    RotationForm incoming{};  // the form from the parent link (drive 1's unit form for a root)
    // Per member (sun, carrier, ring), the index of the drive that targets it, if any.
    std::array<std::optional<std::size_t>, 3> memberDrives{};
    std::span<const double> dirs{};  // per drive, the rate that decides load directions
    // The member the hand holds this set by (sun, carrier or ring), when it holds this set.
    std::optional<document::Member> handMember{};
    bool backDriven = false;           // the set lies on the path from the hand part to the root
    std::optional<double> heldTake{};  // the take-up lost motion holds for the set, rad
};

// The members' forms by their roles, the output by the fixed relation of the set, the planets,
// and the take-up. A missing geometry entry solves with the planet positions of the counts, a
// zero carrier radius and no play. Never throws.
PlanetaryState solvePlanetary(const document::PlanetaryParams& params,
                              const PlanetaryGeometry* geometry, const SetSolveInput& input);

// ---- Tooth-count edits -----------------------------------------------------------------------

// In the order sun, planet, ring, which the edit also uses as an index.
enum class SetTeeth { Sun, Planet, Ring };

// Sets one tooth count of planetary set `id` and keeps Nr = Ns + 2·Np: a new sun or planet
// count moves the ring; a new ring count moves the sun. Refused, with no change, when `id` is no
// planetary set, or when the typed count or the one it moves falls outside its range
// (ranges.h: sun and planets 4 to 300, ring 12 to 400), so that a set never holds counts the
// loader would cut back.
Outcome setPlanetaryTeeth(document::Document& doc, ObjectId id, SetTeeth which, int teeth);

}  // namespace dentara::solver
