// Loads and forces: drive 1's torque or power carried down the tree — split by load shares,
// turned into tooth forces at the working pitch radii of each mesh, into a tension across a chain
// or belt and into the three member torques of a planetary set — and the "Loads" rows and drive
// notes that show them. Every torque is ideal: power in equals power out. The other rows of the
// info box and the status line are readouts.h.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/mesh/wheel_sets.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/units/quantities.h"

namespace dentara::solver {

// ---- Records ---------------------------------------------------------------------------------

// What drive 1's load asks of a member drive of a planetary set.
struct RequiredLoad {
    double torque = 0;  // N·m, signed
    double power = 0;   // W: torque × the member's angular speed, signed
    friend bool operator==(const RequiredLoad&, const RequiredLoad&) = default;
};

struct DriveLoads {
    double torque = 0;                       // N·m
    double power = 0;                        // W
    std::optional<RequiredLoad> required{};  // member drives a planetary set couples to drive 1
    friend bool operator==(const DriveLoads&, const DriveLoads&) = default;
};

// The forces where two toothed objects mesh, N. Signed as the torque that makes them; Fn ≥ 0.
struct ToothForces {
    double Ft = 0;          // tangential, at the working pitch circle
    double Fr = 0;          // radial: Ft·tan αw
    double Fa = 0;          // axial: Ft·tan β for helical teeth, else 0
    double Fn = 0;          // normal (what the bearings see): √(Ft² + Fr² + (Ft·tan β)²)
    bool balanced = false;  // double helical and herringbone teeth cancel their axial thrust
    friend bool operator==(const ToothForces&, const ToothForces&) = default;
};

// The link from a parent to one of its children.
struct LoadLink {
    ObjectId childId{};
    double share = 0;  // the child's load share, a fraction
    document::Connection kind = document::Connection::Axle;
    double T = 0;                         // torque handed to the child, N·m (0 to a rack)
    std::optional<ToothForces> forces{};  // only for a mesh with a pair record
    friend bool operator==(const LoadLink&, const LoadLink&) = default;
};

// Chain or belt: the pull in the band and what the secondary wheel passes on.
struct BandLoads {
    double tension = 0;    // N, |Tin| over wheel A's pitch radius
    double TB = 0;         // secondary wheel torque, N·m: Tin·RB/RA
    double shaftLoad = 0;  // N, approximately twice the tension
    friend bool operator==(const BandLoads&, const BandLoads&) = default;
};

// Planetary set: member torques stand in the ratio sun : ring : carrier = 1 : Nr/Ns : −(1 + Nr/Ns).
struct SetLoads {
    double sun = 0, ring = 0, carrier = 0;  // N·m, signed
    document::Member outputMember = document::Member::Ring;
    double planetForce = 0;  // tangential force of each sun–planet mesh, N
    friend bool operator==(const SetLoads&, const SetLoads&) = default;
};

struct ObjectLoads {
    double Tin = 0;    // torque arriving, N·m, signed
    double Fin = 0;    // force arriving, N; only a rack receives one
    double Tout = 0;   // torque passed on to the children before the split, N·m
    double power = 0;  // W: Tin × the angular speed of what turns (0 for a rack), signed
    std::vector<LoadLink> links{};         // one per child, ascending child id
    std::optional<LoadLink> parentLink{};  // the parent's link to this object
    std::optional<BandLoads> band{};       // chain and belt sets
    std::optional<SetLoads> members{};     // planetary sets
    friend bool operator==(const ObjectLoads&, const ObjectLoads&) = default;
};

// The largest torque (N·m) the walk carries on. A train that slows down at every stage
// multiplies the torque instead, and 5,000 stages would leave the range of a double; beyond this
// bound the part's torque is set to 0, with kTorqueOverflow on it, and so are the torques it
// passes on. Bounded so, every power (times a speed within kMaxFormMagnitude of the fastest
// drive) and every tooth force stays a finite number.
inline constexpr double kMaxTorque = 1e100;

// The warning on the first part of a train whose torque leaves the range.
inline constexpr const char* kTorqueOverflow =
    "Torque beyond the range of numbers: the loads from this part on are left at 0";

struct Loads {
    std::vector<DriveLoads> drives{};        // in drive order
    std::map<ObjectId, ObjectLoads> byId{};  // objects reached from the root
    // Per object, the warnings of the walk (kTorqueOverflow), in visit order.
    std::map<ObjectId, std::vector<std::string>> warnings{};
    friend bool operator==(const Loads&, const Loads&) = default;
};

// ---- Wheel sets ------------------------------------------------------------------------------

// The chain or belt entry of a wheel set in the geometry result: exactly one is set. Points into
// the result, so it lives as long as that.
struct WheelSetEntry {
    const ChainGeometry* chain = nullptr;
    const BeltGeometry* belt = nullptr;
    const DrivePath& path() const { return chain ? chain->path : belt->path; }
};

// The entry of wheel set `id`; nothing when the result holds no chain or belt entry for it.
std::optional<WheelSetEntry> wheelSetEntry(const pass::GeometryResult& geo, ObjectId id);

// ---- Computation -----------------------------------------------------------------------------

// The shares of the children of one parent, in their order: an explicit share is taken as given
// (a negative or non-finite one counts as automatic); the automatic ones split equally what the
// explicit ones leave, max(0, 1 − their sum). When the shares add up to more than 1, or every
// child has an explicit share and their sum is positive, all are divided by their sum.
std::vector<double> loadShares(std::span<const std::optional<double>> explicitShares);

// Drive 1's torque (N·m): its load in torque mode; in power mode the power over |ω| of its rpm,
// 0 while it stands still.
double inputTorque(const document::Drive& drive);

// Signed speed (rpm) of what turns on a part: objectSpeed, and for a chain or belt set wheel A,
// whose form is the one its parent link gives it.
double turningSpeed(const Kinematics& kin, ObjectId id);

// The walk from the root with drive 1's load. Objects the kinematics did not reach get no entry;
// a document without drives or root gives empty loads. Never throws.
Loads solveLoads(const document::Document& doc, const pass::GeometryResult& geo,
                 const Kinematics& kin);

// ---- Read-outs -------------------------------------------------------------------------------

// One row of the info box: a heading across both columns, or a term with its value. `warn`
// shows the value in the warning colour.
struct InfoRow {
    std::string label{};
    std::string value{};  // empty for a heading
    bool heading = false;
    bool warn = false;
    friend bool operator==(const InfoRow&, const InfoRow&) = default;
};

// The "Loads" rows of object `id`: magnitudes, torque with 3 decimals, force and power with 2,
// in the context's units. Empty for an object without loads.
std::vector<InfoRow> loadRows(const Loads& loads, const document::Document& doc, ObjectId id,
                              const units::UnitContext& context);

// The note under drive `index` (0-based) in the panel: "Input: …" for drive 1, "Coupled to
// Drive 1: …" for a member drive with a required load, else nothing.
std::optional<std::string> driveNote(const Loads& loads, std::size_t index,
                                     const units::UnitContext& context);

}  // namespace dentara::solver
