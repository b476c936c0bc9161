// What the solver shows the user: the contact points and line of action of each mesh at the
// present drive angles, the planetary contact count, the status line and the rows of the info
// box. The "Loads" rows are loads.h; drawing any of it is the views' business.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/document/document.h"
#include "core/mesh/mesh_pair.h"
#include "core/mesh/planetary.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"
#include "core/units/quantities.h"

namespace dentara::solver {

// ---- Contacts --------------------------------------------------------------------------------

// The contact of one mesh in the world, mm.
struct MeshContacts {
    std::vector<Point>
        points{};           // where tooth pairs touch now; none while the mesh sits in its gap
    ContactSegment line{};  // the ends of the contact range on the line of action
    friend bool operator==(const MeshContacts&, const MeshContacts&) = default;
};

// The contacts of the mesh between `child` and its parent at drive angles `thetas` (rad).
// `extra` (rad) is added to the driving gear's rotation: the 3-D view passes the twist of a
// helical gear at the face it draws. The flank in use follows the driving member's direction
// under the solution's dirs, whether the child is back-driven, and the mesh's own flank.
// Nothing when the child has no pair record (or one without a mesh) or a state is missing.
std::optional<MeshContacts> pairContacts(const document::Document& doc,
                                         const pass::GeometryResult& geo, const Kinematics& kin,
                                         ObjectId child, std::span<const double> thetas,
                                         double extra = 0);

// The contact points of every planet's two meshes at drive angles `thetas`, with `rates` the
// drive rates that decide the load direction (the solution's dirs). 0 while the set sits
// inside its play.
int planetaryContactCount(const PlanetaryGeometry& geometry, const PlanetaryState& state,
                          std::span<const double> thetas, std::span<const double> rates);

// ---- Status line -----------------------------------------------------------------------------

// A speed ratio as text: "—" for 0 or a value that is not finite; else "v:1" above 1 and "1:1/v"
// otherwise, with at most two decimals. The sign is ignored.
std::string ratioText(double ratio);

// The lines of the status line at drive angles `thetas` for the selected object (none: one
// "D{d} … rev" line per drive). Lengths are shown in the context's units. An id that names no
// object counts as no selection.
std::vector<std::string> hudLines(const document::Document& doc, const pass::GeometryResult& geo,
                                  const Kinematics& kin, std::span<const double> thetas,
                                  std::optional<ObjectId> selected,
                                  const units::UnitContext& context);

// The dimmer second line: how the pointer works in the 3-D or the 2-D view.
std::string hudHint(bool threeD);

// ---- Info box --------------------------------------------------------------------------------

// Every row of the info box of object `id`, the "Loads" rows last. Lengths in the context's
// units. Empty for an id that names no object or has no state.
std::vector<InfoRow> infoRows(const document::Document& doc, const pass::GeometryResult& geo,
                              const Kinematics& kin, const Loads& loads, ObjectId id,
                              const units::UnitContext& context);

}  // namespace dentara::solver
