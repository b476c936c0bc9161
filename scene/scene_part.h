// The scene part record: one rigid piece placed in the world (a gear, a ring, a sun, one
// planet, one sprocket or pulley of a set, one chain link, a belt), with its outline loops, the
// payload the solid builders read, its pose, decorations and the key of its solid. The 3-D view
// and every export read these; compose.h makes them from the document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/catalogues/chains.h"
#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/document/parameters.h"
#include "core/mesh/wheel_sets.h"
#include "core/solver/placement.h"
#include "scene/decor.h"

namespace dentara::scene {

// The face width a solid is built with when a part carries none.
inline constexpr double kDefaultThickness = 5;

// ---- Solid payloads --------------------------------------------------------------------------

// The tooth form a toothed solid is twisted by. Chain and belt set wheels carry Spur alone.
struct HelixSpec {
    document::HelixForm form = document::HelixForm::Spur;
    double angle = 0;  // helix angle β, rad (kept also for the form Spur)
    document::Hand hand = document::Hand::Right;
    std::optional<double> gap{};  // groove width of the double form, mm; none: a quarter of the
                                  // face width (the builder's own fallback)
    friend bool operator==(const HelixSpec&, const HelixSpec&) = default;
};

// Where a double helical groove's bottom lies: a radius for round parts, a line for a rack.
struct Groove {
    std::optional<double> r{};  // mm from the axis
    std::optional<double> y{};  // mm, rack frame
    friend bool operator==(const Groove&, const Groove&) = default;
};

// What a toothed solid is extruded from: gears, internal gears, rings, suns, planets, the
// pulleys of belt sets and racks. Loops in the part's own frame, mm.
struct SolidSpec {
    std::vector<Loop> teeth{};  // loops given the tooth form (twisted by the helix)
    std::vector<Loop> plain{};  // loops cut straight through: rims, bores, screw holes
    HelixSpec helix{};
    double radius = 0;  // reference radius: sets the twist rate of a round part, mm
    Groove groove{};
    bool rack = false;  // a rack: the twist becomes a shift along x; no plain loops
    friend bool operator==(const SolidSpec&, const SolidSpec&) = default;
};

// What a chain sprocket's solid is built from. mm and rad, in the wheel's own frame.
struct SprocketSpec {
    Loop outline{};                         // the sprocket's toothed loop
    std::vector<Loop> holes{};              // hole loops
    double body = 0;                        // width of the toothed body
    double chamfer = 0;                     // tooth chamfer angle, rad
    double rStart = 0;                      // where the chamfer starts: the sprocket's flank radius
    std::optional<solver::WheelHub> hub{};  // the wheel's hub, none without one
    friend bool operator==(const SprocketSpec&, const SprocketSpec&) = default;
};

// Links alternate round the loop: link 0 is outer, link 1 inner, and so on.
enum class LinkKind { Inner, Outer };

// "inner" or "outer".
std::string_view linkKindName(LinkKind kind);

struct LinkSpec {
    LinkKind kind = LinkKind::Outer;
    catalogues::ChainSize chain{};
    friend bool operator==(const LinkSpec&, const LinkSpec&) = default;
};

// A belt as a straight strip of `count` segments, bent along the set's path by the 3-D view.
struct BeltSpec {
    std::optional<Loop> tooth{};  // the belt tooth section; none for a flat belt
    double a = 0;                 // pitch-line offset, mm
    double back = 0;              // belt thickness behind the teeth, mm
    double pitch = 0;             // length of one segment along the belt, mm
    int count = 0;                // segments
    double bendRadius = 0;        // the smaller of the path's two wheel radii, mm
    friend bool operator==(const BeltSpec&, const BeltSpec&) = default;
};

// ---- Pose ------------------------------------------------------------------------------------

// A rack's placement: its local point (u, v) lies at origin + (u + shift)·ex + v·ey.
struct RackPose {
    solver::RackFrame frame{};
    double shift = 0;  // mm along ex
    friend bool operator==(const RackPose&, const RackPose&) = default;
};

// The belt's bend: the set's path (in the set's frame) and where along it, in pitches of the
// path, the belt's first segment starts.
struct Bend {
    solver::DrivePath path{};
    double s0 = 0;
    friend bool operator==(const Bend&, const Bend&) = default;
};

// Where a part sits in the world. A wheel or link: its centre and turn. A rack: `rack` (x, y and
// rot unused). The belt: the set's centre and direction ψ, and `bend`.
struct Pose {
    double x = 0, y = 0;  // mm
    double rot = 0;       // rad, counter-clockwise about z
    std::optional<RackPose> rack{};
    std::optional<Bend> bend{};
    friend bool operator==(const Pose&, const Pose&) = default;
};

// A local point of a part placed by its pose (a rack by its frame and shift).
Point placePoint(const Pose& pose, Point local);

// ---- Decorations placed in the world ---------------------------------------------------------

struct MarkLine {
    Point from{}, to{};  // mm, world
    friend bool operator==(const MarkLine&, const MarkLine&) = default;
};

struct GuideCircle {
    double x = 0, y = 0, r = 0;  // centre and radius, mm, world
    friend bool operator==(const GuideCircle&, const GuideCircle&) = default;
};

// A rack's guide line: the reference line at 0, the tip line at the addendum, the root line at
// minus the dedendum (mm, rack frame).
struct RackGuide {
    GuideClass kind = GuideClass::Ref;
    double y = 0;
    friend bool operator==(const RackGuide&, const RackGuide&) = default;
};

struct RackDecor {
    std::vector<RackGuide> rack{};  // ref, tip, root
    double x0 = 0, x1 = 0;          // the display window's ends, mm along the rack
    bool slide = false;             // window mode "length": the guides move with the rack
    friend bool operator==(const RackDecor&, const RackDecor&) = default;
};

// ---- The part --------------------------------------------------------------------------------

// Exactly one of `solid`, `sprocket`, `link` and `belt` is set.
struct ScenePart {
    ObjectId id{};         // the object the part belongs to; members, wheels, links share it
    std::string name{};    // "Spur Gear 1", "Planets planet 2", "Drive link 7", ...
    double thickness = 0;  // face width (height along z), mm; see solidThickness
    // Wheels and racks: outline loops followed by hole loops, in the part's own frame, mm.
    std::vector<Loop> localLoops{};
    std::optional<std::vector<Loop>> world{};  // the same placed in the world; none when light
    std::vector<MarkLine> marks{};      // the centre mark's two arms; wheels only, not when light
    std::vector<Polyline> labels{};     // the engraved label's strokes, world; not when light
    std::vector<GuideCircle> guides{};  // wheels only, not when light
    std::optional<SolidSpec> solid{};
    std::optional<SprocketSpec> sprocket{};
    std::optional<LinkSpec> link{};
    std::optional<BeltSpec> belt{};
    Pose pose{};
    std::optional<double> topZ{};  // chain set wheels: height of the top face (half the body)
    std::optional<Decor> decor{};  // wheels: the decoration record in the wheel's frame
    std::optional<RackDecor> rackDecor{};  // racks, when decorations were asked for
    std::string member{};  // wheels: "body", "ring", "sun", "planet:" and index, "A", "B"
    std::string key{};     // two parts with the same key have the same solid
    friend bool operator==(const ScenePart&, const ScenePart&) = default;
};

// The part's thickness, or kDefaultThickness when it is not a positive finite number.
double solidThickness(const ScenePart& part);

}  // namespace dentara::scene
