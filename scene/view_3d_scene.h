// What the 3-D view shows besides the solids: which level of the train, and the decoration
// groups of a wheel or a rack (guide circles, centre mark, first-tooth marker, label) as lines
// and filled triangles in the part's frame. The camera is camera_3d.h; picking pick_3d.h.
#pragma once

#include <optional>
#include <vector>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/document/document.h"
#include "core/solver/kinematics.h"
#include "scene/decor.h"
#include "scene/scene_part.h"

namespace dentara::scene {

// The level shown: the selected object's when it has a kinematic state, else `previous`.
int shownLevel(const document::Document& doc, const solver::Kinematics& kin, int previous);

// The objects of `level` in the solution's order.
std::vector<ObjectId> levelObjects(const solver::Kinematics& kin, int level);

// Guide circles are polylines of ⌈π / arccos(1 − t/max(ρ, t))⌉ points within this range.
inline constexpr int kMinCirclePoints = 24;
inline constexpr int kMaxCirclePoints = 720;
// A first-tooth marker is a disk of this many triangles.
inline constexpr int kMarkerTriangles = 24;
// A contact dot: this many triangles, this many screen pixels across its radius.
inline constexpr int kContactTriangles = 20;
inline constexpr double kContactRadiusPx = 4;

// The points of a circle of `radius` that keeps within `tolerance` (mm) of it.
int circlePoints(double radius, double tolerance);

// Which display setting shows a group.
enum class DecorKind { Guides, Marks, Labels };
// "pos" groups sit at the part's centre unturned; "spin" groups turn with the top face.
enum class DecorFrame { Pos, Spin };

struct DecorGroup {
    DecorKind kind = DecorKind::Guides;
    DecorFrame frame = DecorFrame::Pos;
    double alpha = 1;
    double dashOn = 0, dashOff = 0;  // screen pixels at the target's depth; 0: solid
    std::vector<Polyline> lines{};   // in the part's frame, mm; closed lines repeat their start
    std::vector<Point> triangles{};  // filled, three points each
};

// A wheel's guide circles, centre mark, marker and label. `tolerance` in mm.
std::vector<DecorGroup> wheelDecorGroups(const Decor& decor, double tolerance);

// A rack's reference, tip and root lines from x0 to x1, in the rack's frame.
std::vector<DecorGroup> rackDecorGroups(const RackDecor& decor);

// A filled disk of `count` triangles.
std::vector<Point> diskTriangles(Point centre, double radius, int count);

}  // namespace dentara::scene
