// The kinematic solution: one walk over the tree per change gives every part its position,
// layer and rotation form over the drive angles (a rack its frame and travel form), using the
// link rules of placement.h and the member rules of planetary.h. The clock that advances the
// drive angles is clock.h.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/document/document.h"
#include "core/geometry/rack.h"
#include "core/mesh/forms.h"
#include "core/mesh/mesh_pair.h"
#include "core/mesh/planetary.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/placement.h"

namespace dentara::solver {

// Coefficients of this magnitude or less do not count as a drive moving a part.
inline constexpr double kDriveCoefficientFloor = 1e-9;

// The largest speed ratio to a drive (a form's coefficient, or its constant) that the walk
// carries on. A long train that multiplies the speed at every stage (2⁵⁰⁰⁰ for 5,000 stages
// that each double it) would leave the range of a double; beyond this bound the part is held
// still, with kSpeedOverflow on it, and so are the parts it drives. Bounded so, every speed
// (times the fastest drive's rpm), every angle the clock reaches and every load that divides by
// a ratio stays a finite number.
inline constexpr double kMaxFormMagnitude = 1e100;

// The warning on the first part of a train whose speed leaves the range.
inline constexpr const char* kSpeedOverflow =
    "Speed beyond the range of numbers: this part and the parts it drives are held still";

// Which piece of an object the hand holds: the whole object, a member of a planetary set, a
// planet, or a wheel of a chain or belt set.
enum class HandMember { Whole, Sun, Carrier, Ring, Planet, WheelA, WheelB };

// The part last turned by hand.
struct DriveHand {
    ObjectId id{};
    HandMember member = HandMember::Whole;
    friend bool operator==(const DriveHand&, const DriveHand&) = default;
};

// The values lost motion holds (rad), which replace the reference take-ups and are recorded in
// the states. Absent entries leave the reference.
struct HeldValues {
    std::map<ObjectId, double> meshTakes{};  // per mesh child: the take-up of its mesh
    std::map<ObjectId, double> setTakes{};   // per planetary set: the set take-up S
    std::map<ObjectId, double> phases{};     // per object: its value
    friend bool operator==(const HeldValues&, const HeldValues&) = default;
};

// What children attach to: a gear's own centre and rotation, a rack's frame origin with the
// constant form 0, a planetary set's centre and output member.
struct Attach {
    double x = 0, y = 0;  // mm
    RotationForm rot{};
    friend bool operator==(const Attach&, const Attach&) = default;
};

// The link from a mesh parent.
struct MeshState {
    std::optional<PairKind> pairKind{};  // absent when the link has no pair record
    double lag = 0;                      // the pair's lag, rad (0 when none, and for racks)
    double ref = 0;   // the reference take-up: direction·lag (external), −direction·lag (ring)
    double take = 0;  // the take-up used: the held one under lost motion, else ref
    int direction = 1;  // P, ±1
    int flank = 1;      // 1 on the reference flank, −1 on the other, 0 inside the gap
    friend bool operator==(const MeshState&, const MeshState&) = default;
};

struct RackState {
    RackFrame frame{};
    std::optional<geometry::RackWindow> window{};  // absent without rack geometry
    friend bool operator==(const RackState&, const RackState&) = default;
};

// A chain or belt set's two wheels: A turns with the set's incoming form, B by the ratio of
// the drive; `chain` is the drive's travel parameter (rad of wheel A along the loop).
struct WheelSetState {
    RotationForm a{};       // primary wheel
    RotationForm b{};       // secondary wheel
    RotationForm chain{};   // loop position: links or belt teeth move with it
    double bx = 0, by = 0;  // secondary wheel's centre, mm
    friend bool operator==(const WheelSetState&, const WheelSetState&) = default;
};

struct ObjectState {
    ObjectId id{};
    document::Kind type = document::Kind::Gear;
    int level = 0;                      // shaft line: 0 for the root, +1 across an axle link
    double x = 0, y = 0;                // centre, mm; a rack's frame origin
    RotationForm inForm{};              // what the link from the parent gives (a rack: travel)
    std::optional<MeshState> mesh{};    // mesh children only
    std::optional<double> phase{};      // the value lost motion holds for the object
    std::optional<RotationForm> rot{};  // gear, internal gear, planetary set (its output)
    Attach attach{};
    std::optional<RackState> rack{};            // rack
    std::optional<RotationForm> travel{};       // rack: mm along its frame's ex
    std::optional<double> psi{};                // gear on a rack: the rack's heading, rad
    std::optional<PlanetaryState> planetary{};  // planetary set
    std::optional<WheelSetState> wheelSet{};    // chain or belt set
    friend bool operator==(const ObjectState&, const ObjectState&) = default;
};

struct Kinematics {
    std::map<ObjectId, ObjectState> states{};
    std::vector<ObjectId> order{};  // depth first from the root, parents first, ascending ids
    std::vector<double> rpms{};     // each drive's rpm, in drive order
    std::vector<double> dirs{};     // per drive: the last hand direction, else the rpm
    std::vector<ObjectId> back{};   // hand part and its ancestors, the root excluded
    std::size_t drives = 0;
    // Per object, the warnings of the solve (kSpeedOverflow), in visit order.
    std::map<ObjectId, std::vector<std::string>> warnings{};
    friend bool operator==(const Kinematics&, const Kinematics&) = default;
};

// Walks the tree from the root. `driveDirs` holds per drive the direction (±1) of its last hand
// turn, 0 when unset; `driveHand` the part last turned by hand; `held` the values of lost
// motion. A document without its root gives an empty solution; objects not reachable from the
// root get no state. Chain and belt sets get only the common fields, and pass their own form on
// to their children. Never throws.
Kinematics solveKinematics(const document::Document& doc, const pass::GeometryResult& geo,
                           std::span<const int> driveDirs = {},
                           std::optional<DriveHand> driveHand = std::nullopt,
                           const HeldValues* held = nullptr);

// The state of `id`, or null.
const ObjectState* stateOf(const Kinematics& kin, ObjectId id);

// Signed speed of an object in rpm (positive: counter-clockwise), the rate of its rot under the
// drives' rpm; 0 for a rack, for an object without rot and for a missing state.
double objectSpeed(const Kinematics& kin, ObjectId id);

// Speed of a rack along its frame's ex, mm/min; 0 for anything else.
double rackSpeed(const Kinematics& kin, ObjectId id);

// objectSpeed divided by drive 1's rpm; nothing while drive 1 stands still.
std::optional<double> ratioToDrive1(const Kinematics& kin, ObjectId id);

// Centre of planet i of a planetary state at drive angles thetas: the set's centre plus
// a·(cos φᵢ, sin φᵢ). The set's centre when i is out of range.
Point planetCentre(const ObjectState& set, std::size_t i, std::span<const double> thetas);

}  // namespace dentara::solver
