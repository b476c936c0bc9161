// The object record (one part of the train) and what can be read off a single object: its kind,
// short label, shared parameters, transverse tooth values and undercut limit. Tree queries live in
// document.h.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/common/ids.h"
#include "core/document/enum_text.h"
#include "core/document/kinds.h"
#include "core/document/parameters.h"
#include "core/document/unknown_members.h"

namespace dentara::document {

// How a child sits on its parent: teeth in mesh, or on the parent's shaft.
enum class Connection { Mesh, Axle };

template <>
struct EnumText<Connection> {
    static constexpr std::array<std::pair<Connection, std::string_view>, 2> names = {{
        {Connection::Mesh, "mesh"},
        {Connection::Axle, "axle"},
    }};
};

// One part of the train. The kind ("type" in files) is the alternative held by `params`; use
// kindOf(object) to read it.
struct Object {
    ObjectId id{};                           // equals the object's key in Document::objects
    std::string name{};                      // optional user name for labels and export names
    std::optional<ObjectId> parentId{};      // absent only on the root
    std::optional<Connection> connection{};  // absent on the root
    // Placement parameter, by connection: mesh child of a gear or internal gear — direction
    // from the parent's centre to this one, rad CCW from +x; gear on an axle — extra phase, rad;
    // chain or belt set — direction from primary to secondary wheel, rad; any child of a rack —
    // contact distance along the rack from the parent gear's contact point, mm (a length).
    double angle = 0;
    // Fraction 0 to 1 of the parent's torque that goes into this branch; absent = an equal split
    // of what the explicit shares leave.
    std::optional<double> loadShare{};
    // Position of the root, mm; absent or ignored on every other object (placed by the solver).
    std::optional<double> x{};
    std::optional<double> y{};
    KindParams params{};
    // Members of a loaded file that this program does not know, in their order.
    UnknownMembers extra{};
    friend bool operator==(const Object&, const Object&) = default;
};

inline Kind kindOf(const Object& object) {
    return kindOf(object.params);
}

// Common fields at their defaults and a fresh copy of the kind's default parameters.
Object newObject(Kind kind, ObjectId id);

// Short label for the objects list: "N15" (gear, internal gear), "L16" (rack, its length in
// teeth), "N30-9-12" (planetary: ring, planet, sun), "N18/12" (wheel set: primary/secondary).
std::string shortLabel(const Object& object);

// Every kind has a helix.
const Helix& helixOf(const Object& object);
Helix& helixOf(Object& object);

// Normal module (mm), normal pressure angle (rad) and profile shift (× module) of the kinds that
// have them; nothing for the others (chain and belt have no module; only gear and internal gear
// have a shift).
std::optional<double> moduleOf(const Object& object);
std::optional<double> pressureAngleOf(const Object& object);
std::optional<double> shiftOf(const Object& object);

// The values all tooth geometry, centre distances and loads use; the user enters normal values.
struct TransverseValues {
    double beta = 0;   // helix angle in effect, rad
    double m = 0;      // transverse module, mm
    double alpha = 0;  // transverse pressure angle, rad
    double x = 0;      // transverse profile shift coefficient
    friend bool operator==(const TransverseValues&, const TransverseValues&) = default;
};

// Normal values seen across a helix angle beta (rad): m = module / cos β,
// α = atan(tan(pressureAngle) / cos β), x = shift · cos β. beta 0 returns the inputs unchanged.
TransverseValues transverseValues(double beta, double module, double pressureAngle, double shift);

// β is the helix angle when the helix form is not spur and the object is not a wheel set, else
// 0. Fields the kind lacks count as 0: a chain or belt set gives m = α = x = 0, a rack or
// planetary set gives x = 0.
TransverseValues transverseValues(const Object& object);

// The smallest profile shift that keeps a rack-cut gear of N teeth free of undercut:
// max(0, 1 − N·sin²α/2), pressure angle α in radians.
double noUndercutShift(int N, double alpha);

}  // namespace dentara::document
