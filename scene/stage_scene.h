// What the 2-D stage draws of each object, in the object's own frames (mm, y up): wheel bodies
// with their holes, construction curves and Bézier nodes, decorations and labels, rack windows,
// chain links, belts and carrier arms; the cache that rebuilds an object's drawing only when the
// object, its geometry, the unit system or the labels switch changed; and where every piece
// stands at given drive angles. Overlays are stage_overlays.h; pointer rules stage_pointer.h.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/document/document.h"
#include "core/geometry/curves.h"
#include "core/geometry/rack.h"
#include "core/mesh/wheel_sets.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "scene/compose.h"
#include "scene/decor.h"
#include "scene/rack_view.h"

namespace dentara::scene {

// An outline's segments gathered by curve type, and its Bézier nodes. Rim segments are left out
// of the curves; a segment without a type counts as a tip.
struct Construction {
    std::vector<std::pair<geometry::CurveType, geometry::Segments>> curves{};  // first met first
    std::vector<Polyline> handles{};  // start → first control, end → second control
    std::vector<Point> controls{};    // control points of curved segments
    std::vector<Point> anchors{};     // start point of every segment
    friend bool operator==(const Construction&, const Construction&) = default;
};

Construction constructionOf(const geometry::Segments& segments, const geometry::CurveTypes& types);

// One wheel in its own frame (origin on the axis, x along its angle 0).
struct WheelDrawing {
    std::vector<Loop> body{};  // outline loops, then hole loops: filled even-odd
    Construction construction{};
    Decor decor{};  // the label is none while labels are off; hub set on chain wheels
    std::vector<Polyline> label{};    // the label's strokes along its arc
    std::vector<Polyline> outline{};  // the body flattened for hit testing, closed polygons
    double extent = 0;  // the largest distance from the axis of anything drawn (wheelExtent)
    friend bool operator==(const WheelDrawing&, const WheelDrawing&) = default;
};

// The largest distance from a wheel's axis of anything drawn on it (outline, label, guides,
// marker and marks, a chain wheel's hub), mm: Bézier control points bound their curves, so the
// segments' end and control points bound the outline.
double wheelExtent(const WheelDrawing& w);

// A rack in its frame (x along the pitch line, y towards the tips).
struct RackDrawing {
    geometry::Rack rack{};
    geometry::RackWindow window{};
    // "length": the exact outline of the window's teeth, slid with the rack. Endless racks
    // rebuild their body each frame (rackWindowPolygon) and leave this empty.
    Loop body{};
    Polyline outline{};  // `body` flattened for hit testing
    Construction construction{};
    std::optional<RackConstruction> clip{};  // endless racks: the construction's teeth and box
    double fade = 0;                         // "fade": the ramp's inner fraction q
    friend bool operator==(const RackDrawing&, const RackDrawing&) = default;
};

// A chain's links, in the set's frame.
struct ChainDrawing {
    solver::DrivePath path{};
    int count = 0;
    std::vector<Loop> outerLink{};     // even links: the outer plate
    std::vector<Loop> innerLink{};     // odd links: the inner plate, then roller and pin at 0 and p
    std::array<Polyline, 2> plates{};  // outer and inner plate flattened for hit testing
    Polyline pitchLoop{};              // closed, first point not repeated
    friend bool operator==(const ChainDrawing&, const ChainDrawing&) = default;
};

// A belt, in the set's frame.
struct BeltDrawing {
    solver::DrivePath path{};
    int count = 0;  // belt teeth; 0 for a flat belt
    bool flat = false;
    double back = 0;          // band width, mm
    Polyline band{};          // the band's middle line, closed
    Loop tooth{};             // toothed belts: the tooth, x along the belt and y towards the wheels
    double stripeRadius = 0;  // flat belts: the stripe travels chainParam × this, mm
    Polyline pitchLoop{};
    friend bool operator==(const BeltDrawing&, const BeltDrawing&) = default;
};

// A planetary set's carrier arms: from the centre to each planet's rest angle at radius a.
struct CarrierDrawing {
    double a = 0;
    std::vector<double> angles{};
    friend bool operator==(const CarrierDrawing&, const CarrierDrawing&) = default;
};

struct ObjectDrawing {
    ObjectId id{};
    document::Kind kind = document::Kind::Gear;
    // Gear and internal gear: the body. Planetary set: ring, sun, each planet. Chain and belt
    // sets: wheel A, wheel B.
    std::vector<WheelDrawing> wheels{};
    std::optional<CarrierDrawing> carrier{};
    std::optional<RackDrawing> rack{};
    std::optional<ChainDrawing> chain{};
    std::optional<BeltDrawing> belt{};
    friend bool operator==(const ObjectDrawing&, const ObjectDrawing&) = default;
};

// What an object's drawing was built from. Geometry records are compared by identity: the
// geometry cache hands out the same record while nothing changed, and holding it here keeps a
// freed record's address from being mistaken for a new one.
struct DrawingKey {
    document::Object object{};
    units::UnitSystem unitSystem = units::UnitSystem::Metric;
    bool labels = true;
    std::shared_ptr<const void> geometry{};
    std::optional<solver::DrivePath> path{};       // chain and belt sets
    std::optional<geometry::RackWindow> window{};  // racks
    friend bool operator==(const DrawingKey&, const DrawingKey&) = default;
};

struct SceneEntry {
    DrawingKey key{};
    std::shared_ptr<const ObjectDrawing> drawing{};
    int level = 0;
};

// The objects of the stage in drawing order: the kinematic solution's order, stably sorted by
// level. Objects without a geometry record or a kinematic state are left out.
struct StageScene {
    std::vector<SceneEntry> objects{};
};

// The drawing of one object; nothing for an object without geometry or state. `labels` off
// leaves every label out.
std::optional<ObjectDrawing> buildDrawing(const document::Object& object,
                                          const pass::ObjectGeometry& geometry,
                                          const solver::ObjectState& state,
                                          const units::UnitContext& units, bool labels);

// The scene for the input, reusing every drawing of `previous` whose key is unchanged (the
// same shared drawing, so views may key their own caches on it). Labels follow the document's
// `labels` setting.
StageScene syncScene(const StageScene& previous, const SceneInput& input);

// ---- Poses -----------------------------------------------------------------------------------

// A local frame placed in the world: its origin and turn (rad, counter-clockwise).
struct Place {
    Point at{};
    double angle = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

struct RackPlace {
    solver::RackFrame frame{};
    double shift = 0;  // "length": the wrapped shift of the whole rack; endless: T mod p
    Polyline body{};   // endless racks: the body through the window at this slide
    friend bool operator==(const RackPlace&, const RackPlace&) = default;
};

// Where the pieces of one object stand at some drive angles.
struct ObjectPose {
    std::vector<Place> wheels{};     // world
    std::optional<Place> carrier{};  // world
    std::optional<RackPlace> rack{};
    std::optional<Place> set{};  // chain and belt sets: wheel A's axis, turned by ψ
    std::vector<Place> links{};  // chain links or belt teeth, in the set's frame
    double stripe = 0;           // flat belts: the stripe's dash offset, mm
    friend bool operator==(const ObjectPose&, const ObjectPose&) = default;
};

// The pose of a drawing at drive angles `thetas` (rad; missing ones count as 0). `angle` is the
// object's own `angle` (a chain or belt set's direction ψ).
ObjectPose poseOf(const ObjectDrawing& drawing, double angle, const solver::ObjectState& state,
                  std::span<const double> thetas);

// Every object's pose, in the scene's order; an object whose state is gone keeps an empty pose.
std::vector<ObjectPose> scenePoses(const StageScene& scene, const SceneInput& input,
                                   std::span<const double> thetas);

}  // namespace dentara::scene
