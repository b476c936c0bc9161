// Where a child of the train lies and how it turns with its parent: axle links, the three
// rotating meshes, and racks with their frames. The tree walk that applies these rules, and the
// direction signs it keeps, belong to the kinematics.
#pragma once

#include <optional>

#include "core/common/point.h"
#include "core/document/document.h"
#include "core/geometry/rack.h"
#include "core/mesh/mesh_pair.h"
#include "core/pass/geometry_pass.h"

namespace dentara::solver {

// What a parent offers its children: a gear's own centre and rotation, a planetary set's centre
// and output member, a chain or belt set's secondary wheel. mm, rad.
struct Attachment {
    Point centre{};
    double rotation = 0;
    friend bool operator==(const Attachment&, const Attachment&) = default;
};

// A rack's frame in the world: its reference line passes through `origin`, `ex` runs along the
// rack and `ey` points from the rack towards the gear it meshes with (its teeth face that way).
struct RackFrame {
    Point origin{};
    double heading = 0;  // rad: ex is the heading turned by +90°, ey by 180°
    Point ex{1, 0};
    Point ey{0, 1};
    friend bool operator==(const RackFrame&, const RackFrame&) = default;
};

// The frame of a rack meshing with a gear centred at `gear`, its reference line `a` (mm) out
// along the connection angle w (rad).
RackFrame rackFrameUnderGear(Point gear, double a, double w);
// A rack no parent gives a frame: its own position, heading −90°, ex = +x, ey = +y.
RackFrame freeRackFrame(Point position);

// Centre of an external mesh child, the ring around a pinion (RingChild) or the pinion inside a
// ring (RingParent): `a` (mm) from the parent's attachment along w (rad).
Point meshChildCentre(Point parent, double a, double w);
// Centre of a gear on a rack: P (mm) along the rack from its origin, `a` (mm) off its
// reference line (the gear's r + x·m).
Point gearOnRackCentre(const RackFrame& rack, double P, double a);

// The reference take-up of a mesh (rad): direction·lag for an external mesh, −direction·lag for
// a ring mesh, 0 for racks and when there is no lag. `direction` is the mesh's sign, ±1.
double referenceTakeUp(const MeshPair& pair, int direction);

// Rotation (rad) of a child on the parent's axle: thetaP + w for a gear or an internal gear
// (w is the axle phase), thetaP for anything else.
double axleRotation(double thetaP, double w, bool takesPhase);

// Rotation (rad) of the child of an External, RingChild or RingParent mesh, for the parent's
// attachment rotation thetaP, tooth counts Np and Nc, connection angle w and take-up tau. With
// tau = 0 a parent tooth (or ring space) pointing at the child meets a child space (or tooth).
// Other kinds give thetaP.
double meshChildRotation(PairKind kind, double thetaP, int Np, int Nc, double w, double tau);

// Travel (mm along ex) of a rack driven by a gear of reference radius r (mm) turned to thetaP.
double rackTravel(double r, double thetaP, double w);
// Rotation (rad) of a gear of reference radius r on a rack that has travelled T (mm), the rack
// heading psi, the gear at contact distance P (mm).
double gearOnRackRotation(double T, double r, double psi, double P);

// What a child needs to know of its placed parent.
struct PlacedParent {
    document::Kind kind = document::Kind::Gear;
    Attachment attachment{};          // centre and rotation offered to children
    int N = 0;                        // teeth of the attached gear or ring; 0 for others
    double r = 0;                     // reference radius of the attached gear, mm
    std::optional<RackFrame> rack{};  // the parent's frame when it is a rack
    double travel = 0;                // the parent rack's travel, mm
};

// What the child's own geometry contributes.
struct ChildTeeth {
    int N = 0;     // teeth of a gear or ring; 0 for others
    double r = 0;  // reference radius, mm
};

struct ChildPlacement {
    Point centre{};                   // the child's centre; for a rack the origin of its frame
    double rotation = 0;              // rad; 0 for a rack
    std::optional<RackFrame> rack{};  // a rack child's frame
    double travel = 0;                // a rack child's travel along ex, mm
    std::optional<double> heading{};  // the heading of the rack a gear sits on, rad
    friend bool operator==(const ChildPlacement&, const ChildPlacement&) = default;
};

// Places one child from its connection and `angle`: on the parent's axle, in mesh by its pair
// record, or (a mesh link without a pair record) on the parent's centre with the parent's
// rotation. `direction` is the mesh's sign for the reference take-up; `takeUp`, when given,
// replaces it (lost motion). Never throws.
ChildPlacement placeChild(const document::Object& child, const PlacedParent& parent,
                          const ChildTeeth& teeth, const MeshPair* pair, int direction,
                          std::optional<double> takeUp = std::nullopt);

// The root sits at its own x, y (0 when absent) with the drive's rotation; a root rack (which
// the editing rules never make) gets the free frame.
ChildPlacement placeRoot(const document::Object& root, double rotation);

// The window of the rack `rackId`: its display mode, end margin and length from the document,
// the contact distances of its children in mesh, and the tip radii of its parent and those
// children from the geometry. Nothing when the object is missing or has no rack geometry.
std::optional<geometry::RackWindow> rackWindowOf(const document::Document& doc,
                                                 const pass::GeometryResult& geo, ObjectId rackId);

// The pair kind of a mesh between these kinds of parent and child, if any.
std::optional<PairKind> pairKindOf(document::Kind parent, document::Kind child);

}  // namespace dentara::solver
