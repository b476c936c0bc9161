// Mesh engines: for two toothed objects in mesh, the centre distance, working pressure angle,
// contact ratio, play and the contact points on the line of action. Where children are placed
// and how they turn is placement.h.
#pragma once

#include <optional>
#include <vector>

#include "core/common/point.h"
#include "core/geometry/centre_distance.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"

namespace dentara::solver {

using geometry::centreDistance;
using geometry::CentreDistance;

// Parent kind and child kind of a mesh link: gear–gear, gear–ring (ring is the child),
// ring–gear (ring is the parent), gear–rack (rack is the child), rack–gear (rack is the parent).
enum class PairKind { External, RingChild, RingParent, RackChild, RackParent };

enum class EngineKind { External, Internal, Rack };

// What an engine reads of an external gear's tooth record.
struct ToothValues {
    int N = 0;
    double m = 0, alpha = 0, x = 0;  // transverse module (mm), pressure angle (rad), shift
    double r = 0, rb = 0, ra = 0;    // reference, base and tip radius, mm
    double rStar = 0;                // radius where the involute starts, mm
    double psi = 0;                  // half tooth angle at the reference circle, rad
    double dPsi = 0;                 // thinning of each flank by the backlash, rad
    friend bool operator==(const ToothValues&, const ToothValues&) = default;
};

ToothValues toothValues(const geometry::ExternalGear& gear);

// One mesh's contact geometry. Distances s run along the line of action from the driving
// tooth's base-circle tangent point T1 = rb·(cos αw, −sin αw), in the direction (sin αw, cos αw),
// in the driving tooth's frame with the line of centres along +x: the external child, the
// contact zone inside a ring, or the rack lies towards +x.
struct MeshEngine {
    EngineKind kind = EngineKind::External;
    ToothValues tooth{};      // the driving tooth: parent gear, pinion, or the gear on the rack
    double a = 0;             // centre distance, mm; gear centre to rack reference line for racks
    double alphaW = 0;        // working pressure angle, rad
    double lineLength = 0;    // L = a·sin αw between the tangent points; 0 for racks, mm
    double basePitch = 0;     // 2π·rb/N of the driving tooth, mm
    double sLo = 0, sHi = 0;  // contact runs from sLo to sHi, mm
    // Half the play of the mesh along the line of action, mm: what each flank can move before
    // it touches. Never negative; 0 for racks.
    double halfPlay = 0;
    friend bool operator==(const MeshEngine&, const MeshEngine&) = default;
};

// The pair record of one mesh link, kept under the child's id.
struct MeshPair {
    PairKind kind = PairKind::External;
    double a = 0;       // centre distance, mm; for racks from the gear's centre to the rack's
                        // reference line
    double alphaW = 0;  // working pressure angle, rad
    // Half the circumferential play as an angle of the driven member (rad): the child for an
    // external pair, the ring for RingChild, the pinion for RingParent; absent for racks.
    std::optional<double> lag{};
    double contactRatio = 0;  // average tooth pairs in contact; never negative or NaN
    double tipReduction = 0;  // k of an external pair, ×m; 0 for every other kind
    // The shifts asked for a working angle below geometry::kMinWorkingAngle; the pair runs at
    // that angle with play (external) or overlapping teeth (internal) instead of a tight mesh.
    bool clamped = false;
    // A ring with no more teeth than its pinion: no mesh exists; the child sits on the parent's
    // centre, with no contact.
    bool noMesh = false;
    MeshEngine engine{};
    friend bool operator==(const MeshPair&, const MeshPair&) = default;
};

// How far from its base-circle tangent point an involute of base radius rb reaches radius rho
// (mm); 0 inside the base circle.
double lineDistance(double rb, double rho);

// The engines. cd is centreDistance of the pair (external: g1, g2; internal: pinion, ring) from
// the parent's transverse module and pressure angle; a rack engine takes those directly (mm, rad).
MeshEngine externalEngine(const ToothValues& g1, const ToothValues& g2, const CentreDistance& cd);
MeshEngine internalEngine(const ToothValues& pinion, const geometry::InternalGear& ring,
                          const CentreDistance& cd);
MeshEngine rackEngine(const ToothValues& gear, double m, double alpha);

// The pair records of the five kinds of mesh link, from the parent's transverse module m (mm)
// and pressure angle alpha (rad). Never throw; every number is finite for finite inputs.
MeshPair externalPair(const geometry::ExternalGear& parent, const geometry::ExternalGear& child,
                      double m, double alpha);
MeshPair ringChildPair(const geometry::ExternalGear& parent, const geometry::InternalGear& child,
                       double m, double alpha);
MeshPair ringParentPair(const geometry::InternalGear& parent, const geometry::ExternalGear& child,
                        double m, double alpha);
MeshPair rackChildPair(const geometry::ExternalGear& parent, double m, double alpha);
MeshPair rackParentPair(const geometry::ExternalGear& child, double m, double alpha);

// Which flank of the driving tooth: the one that pushes when it turns counter-clockwise
// (Drive), or the other (Coast), mirrored in the line of centres.
enum class Flank { Drive, Coast };

// Points where the driving tooth's flanks cross the line of action within [sLo, sHi] (with
// 1e-9 mm of slack), for its rotation t (rad) measured from the line of centres; in the
// engine's frame.
std::vector<Point> contactPoints(const ToothValues& tooth, double t, double alphaW, double sLo,
                                 double sHi);
std::vector<Point> contactPoints(const MeshEngine& engine, double t, Flank flank = Flank::Drive);

struct ContactSegment {
    Point start{}, end{};  // at sLo and sHi, mm
    friend bool operator==(const ContactSegment&, const ContactSegment&) = default;
};

ContactSegment contactSegment(const MeshEngine& engine, Flank flank = Flank::Drive);

}  // namespace dentara::solver
