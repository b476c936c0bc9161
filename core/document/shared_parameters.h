// What a mesh group shares: module, pressure angle and the helix (form, angle, groove and
// alternating hands), and the helix values read off one part. Groups themselves are in
// connections.h.
#pragma once

#include <optional>

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/document/object.h"
#include "core/document/parameters.h"

namespace dentara::document {

// The parameters every member of a mesh group must agree on and that are set group-wide.
enum class SharedParameter {
    Module,         // normal module, mm
    PressureAngle,  // normal pressure angle, rad
};

// Sets `parameter` to `value` on every member of the object's mesh group when the object is
// toothed, else on the object alone; a kind without the parameter is left alone. No range check:
// the panel clamps before it calls.
void setSharedParameter(Document& doc, ObjectId id, SharedParameter parameter, double value);

// When `id` and its parent are both toothed: the parent's module and pressure angle go to the
// object and to every member of its mesh group, and the parent's helix spreads over the group
// (propagateHelix from the parent). Otherwise nothing happens. Called when an object starts to
// mesh with its parent.
void adoptMeshParameters(Document& doc, ObjectId id);

// A partial helix: each field present replaces the object's own. `gap` present but empty sets the
// groove width back to automatic.
struct HelixChanges {
    std::optional<HelixForm> form{};
    std::optional<double> angle{};  // rad
    std::optional<Hand> hand{};
    std::optional<std::optional<double>> gap{};  // mm
    friend bool operator==(const HelixChanges&, const HelixChanges&) = default;
};

// Applies `changes` to the object's helix (a chain or belt set stays spur), then, for a toothed
// object, gives every toothed object reached through mesh links (breadth first, parent link
// before children, children in ascending id) the same form, angle and gap, and hands that flip
// across each mesh of two external gears and stay across a mesh with an internal gear or a rack.
// Does nothing for an id that names no object.
void propagateHelix(Document& doc, ObjectId id, const HelixChanges& changes = {});

// Groove width of a double-helical part, mm: the helix gap when set, else a quarter of the face
// width, kept between 2 % and 80 % of the face width. 0 for a chain set, which has no face width
// and never a double form.
double grooveWidth(const Object& object);

// The toothed parts of a planetary set; every other kind is one part.
enum class SetPart { Sun, Planets, Ring };

// Hand of one part: the object's helix hand; on a planetary set the planets and the ring turn
// the other way to the sun, whose hand is the set's.
Hand memberHand(const Object& object, std::optional<SetPart> part = std::nullopt);

}  // namespace dentara::document
