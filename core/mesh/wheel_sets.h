// Chain and belt wheel sets: the loop a chain or belt follows round its two wheels, the wheel
// distance snapped to whole links or belt teeth, the hubs of chain wheels, both sets' entries in
// the geometry result, and the terms the kinematic walk needs to turn the secondary wheel. The
// sprocket and pulley outlines are geometry/sprocket.h and geometry/pulley.h; the chain and belt
// rows are catalogues/chains.h and catalogues/belts.h.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "core/catalogues/holes.h"
#include "core/common/point.h"
#include "core/document/object.h"
#include "core/geometry/cache.h"
#include "core/geometry/pulley.h"
#include "core/geometry/sprocket.h"

namespace dentara::solver {

// ---- Path ------------------------------------------------------------------------------------

// The two wheels a loop runs round. Wheel A (the primary) sits at the origin of the set's frame,
// wheel B at (d, 0). Counts need not be whole: a flat belt uses notional ones.
struct PathInput {
    double RA = 0, RB = 0;  // pitch radii, mm
    double NA = 1, NB = 1;  // teeth (pitches per turn) of each wheel
    double p = 1;           // pitch along the loop, mm
    friend bool operator==(const PathInput&, const PathInput&) = default;
};

// The loop at one wheel distance, lengths along it in pitches. It runs clockwise: from A's lower
// tangent point (polar angle −φT) round A's far side to its upper tangent point (φT), along the
// upper run in direction (cos β, −sin β), round B's far side from φT down to −φT, and back along
// the lower run in direction (−cos β, −sin β).
struct DrivePath {
    double RA = 0, RB = 0;  // pitch radii, mm
    double NA = 1, NB = 1;  // teeth of each wheel
    double p = 1;           // pitch, mm
    double d = 0;           // wheel distance, mm
    double beta = 0;        // tilt of the straight runs, asin((RA − RB)/d), rad
    double phiT = 0;        // π/2 − β: polar angle on A of the upper tangent point, rad
    double uA = 0, uB = 0;  // angle per pitch on each wheel, 2π/N, rad
    double WA = 0, WB = 0;  // pitches wrapped on A, (π + 2β)/uA, and on B, (π − 2β)/uB
    double span = 0;        // length of each straight run, d·cos β, mm
    double L = 0;           // pitches per straight run, span/p
    double total = 0;       // pitches round the loop: WA + L + WB + L
    friend bool operator==(const DrivePath&, const DrivePath&) = default;
};

// The loop round `input`'s wheels at distance d (mm). Radii, counts and pitch are taken to be
// positive (the entries see to it); a distance shorter than |RA − RB| stands the runs upright
// (β = ±90°).
DrivePath drivePath(const PathInput& input, double d);

struct PathPoint {
    Point point{};    // mm, in the set's frame
    Point tangent{};  // unit, in the direction the loop runs
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// Where the loop is `w` pitches after A's lower tangent point; any w, reduced modulo `total`.
PathPoint pathPosition(const DrivePath& path, double w);

// The loop offset outwards by `offset` mm (0: the pitch loop): an arc round A, the upper run, an
// arc round B and the lower run, clockwise and closed exactly. An offset that would take a
// wheel's radius below 0 shrinks that arc to a point.
Loop offsetLoop(const DrivePath& path, double offset);

// ---- Snapping --------------------------------------------------------------------------------

// The most links or belt teeth a loop is given, and the longest wheel distance (mm). Nothing in
// the catalogues needs either; they stop a mistyped distance (1000 m of 04C chain is over
// 300 000 links) from costing every later step that walks the links.
inline constexpr int kMaxDriveCount = 4000;
inline constexpr double kMaxWheelDistance = 10000;

struct Snap {
    double d = 0;          // the real wheel distance, mm
    int count = 0;         // links or belt teeth round the loop
    bool clipped = false;  // the wanted distance lay beyond a bound and was cut back to it
    friend bool operator==(const Snap&, const Snap&) = default;
};

// The distance nearest `wanted` (mm) at which the loop closes on a whole number of pitches, an
// even one when `even` (a roller chain alternates inner and outer links). The distance is at
// least RA + RB + p/2; a wanted distance below that, or not a number, is raised to it. A wanted
// distance beyond kMaxWheelDistance, or one whose loop would need more than kMaxDriveCount
// pitches, is cut back to the bound and `clipped` says so. Inputs that are not positive and
// finite, or wheels so large that even the least distance needs more than kMaxDriveCount
// pitches, give count 0.
Snap snapDistance(const PathInput& input, double wanted, bool even);

// ---- Hubs ------------------------------------------------------------------------------------

// The radii a chain wheel's hub may take, mm.
struct HubLimits {
    double rMin = 0;  // the centre hole's extent plus the wall
    double rMax = 0;  // the room the link plates leave where they wrap onto the wheel
    friend bool operator==(const HubLimits&, const HubLimits&) = default;
};

struct WheelHub {
    double r = 0;                                     // hub radius, mm
    double width = 0;                                 // whole width of the wheel at the hub, mm
    document::HubSide side = document::HubSide::One;  // One or Both
    friend bool operator==(const WheelHub&, const WheelHub&) = default;
};

struct HubResult {
    std::optional<WheelHub> hub{};  // absent: no hub
    HubLimits limits{};
    bool trimmed = false;   // the asked radius exceeded rMax and was cut back to it
    bool tooSmall = false;  // left out: the hub would leave no material about the bore
    friend bool operator==(const HubResult&, const HubResult&) = default;
};

// The hub of a chain wheel with N teeth whose toothed body is `body` wide (mm), for the asked
// `asked` and the wheel's hole set. A hub no wider than the body, or one with side None, is no
// hub (and no warning). Asked sizes that are not finite count as 0.
HubResult hubFor(const document::Hub& asked, int N, const catalogues::ChainSize& chain,
                 const catalogues::HoleSet& holes, double body);

// ---- Geometry entries ------------------------------------------------------------------------

// The row a chain set whose key the catalogue does not hold is built with.
inline constexpr std::string_view kFallbackChain = "08A";

// A chain set's entry in the geometry result. Frame: wheel A's centre at the origin, unrotated;
// wheel B at (d, 0) before the set is turned by its direction. Shapes come from the cache and
// are shared read-only.
struct ChainGeometry {
    catalogues::ChainSize chain{};  // the row the set is built with
    bool fallback = false;          // the set's key is not in the catalogue: `chain` is 08A
    // Per wheel, primary then secondary: sprocket, hole set, hub.
    std::array<std::shared_ptr<const geometry::Sprocket>, 2> wheels{};
    std::array<std::shared_ptr<const catalogues::HoleSet>, 2> holes{};
    std::array<HubResult, 2> hubs{};
    double body = 0;        // sprocket tooth width, mm
    double chamfer = 0;     // tooth chamfer, rad, 0 to 45°
    DrivePath path{};       // the pitch loop at distance d
    double d = 0;           // the real wheel distance, mm
    int count = 0;          // links, even
    bool clipped = false;   // the wanted distance was cut back to a bound (snapDistance)
    double NA = 0, NB = 0;  // tooth counts the path uses (the counts actually built)
    double r = 0, ra = 0;   // the primary wheel's pitch and tip radius, mm
};

// A belt set's entry: toothed pulleys, or the plain wheels of a flat belt. Frame as for chains.
struct BeltGeometry {
    catalogues::BeltSize belt{};  // the row the set is built with
    bool fallback = false;        // the set's key is not in the catalogue: `belt` is HTD5M
    bool flat = false;            // the row's profile is Flat
    // Per wheel, primary then secondary: toothed pulleys, or for a flat belt full circles of the
    // wheel radius (geometry::flatPulley); hole sets.
    std::array<std::shared_ptr<const geometry::Pulley>, 2> wheels{};
    std::array<std::shared_ptr<const catalogues::HoleSet>, 2> holes{};
    // Toothed: the pitch loop. Flat: the loop on the belt's middle line (radii ρ + back/2) with a
    // notional pitch of 2 mm and counts 2π·(ρ + back/2)/2, so that NA/NB is the speed ratio.
    DrivePath path{};
    double d = 0;           // the real wheel distance, mm
    int count = 0;          // belt teeth; 0 for a flat belt
    bool clipped = false;   // the wanted distance was cut back to a bound
    double NA = 0, NB = 0;  // counts the path uses
    double r = 0, ra = 0;   // the primary wheel's pitch (flat: plain) and tip radius, mm
};

// The entries of one chain or belt object, shapes and hole sets through `cache`. The wheel
// outlines are exact arcs and lines, so the curve tolerance (the `tol` the geometry pass hands
// every entry builder) changes nothing. Tooth counts outside a builder's range are brought into
// it; a flat wheel's diameter below 2 mm, or not finite, counts as 2 mm. Never throws.
ChainGeometry chainEntry(const document::Object& object, const document::ChainParams& params,
                         double tol, geometry::GeometryCache& cache);
BeltGeometry beltEntry(const document::Object& object, const document::BeltParams& params,
                       double tol, geometry::GeometryCache& cache);

// ---- Motion ----------------------------------------------------------------------------------

// How a set's forms follow from the primary wheel's form A (the incoming form), with ψ the set's
// direction (the object's `angle`, rad):
//   secondary wheel B = ratio·A + secondaryPhase
//   loop position     chainParam = −A + chainPhase; its value over 2π/NA is where link 0 (or
//                     belt tooth 0) sits along the loop, in pitches.
// Both wheels turn the same way, and every link on a wrap sits in a seat: on A, link a stands
// in seat −a (polar angle A − a·2π/NA in the world), and secondaryPhase does the same on B.
struct WheelSetMotion {
    double ratio = 1;           // NA/NB
    double secondaryPhase = 0;  // rad
    double chainPhase = 0;      // rad
    Point secondary{};          // centre of wheel B, mm; children of the set sit on its axle
    friend bool operator==(const WheelSetMotion&, const WheelSetMotion&) = default;
};

// The motion terms of a set whose primary wheel is centred at `primary` (mm) and whose direction
// is psi (rad).
WheelSetMotion wheelSetMotion(const DrivePath& path, Point primary, double psi);

// The loop position (pitches) of link 0 for a value of chainParam (rad).
double loopPosition(const DrivePath& path, double chainParam);

// How many of `count` links (belt teeth) sit on a wheel when chainParam has this value (rad):
// link a, at loop position q + a reduced into [0, count), is seated on A below WA and on B from
// WA + L up to WA + L + WB. 0 when count is 0 (a flat belt).
int seatedCount(const DrivePath& path, int count, double chainParam);

}  // namespace dentara::solver
