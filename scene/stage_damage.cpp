// The stage's damage: rotation-free discs about each wheel's axis, overlay boxes, pixels.
#include "scene/stage_damage.h"

#include <algorithm>
#include <cmath>

namespace dentara::scene {

namespace {

// A frame's damage is painted as at most this many rectangles.
constexpr std::size_t kDamageRects = 4;

// Edges may coincide, so a rectangle is within itself; coarsen relies on this when it keeps only
// the first of two equal rectangles.
bool within(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The square round a disc of radius r about `at`, which holds the disc at any rotation, so wheels
// and links need no angle here.
Box disc(Point at, double r) {
    return {at.x - r, at.y - r, at.x + r, at.y + r};
}

// Starts the box as a single point when there is none yet, so that a shape with no points leaves
// it empty.
void include(std::optional<Box>& box, Point p) {
    const Box dot{p.x, p.y, p.x, p.y};
    box = box ? unite(*box, dot) : dot;
}

void include(std::optional<Box>& box, const std::vector<Polyline>& lines) {
    for (const Polyline& line : lines)
        for (const Point p : line) include(box, p);
}

// The rectangles an overlay covered and covers, when it changed.
template <typename Overlay>
void overlayDamage(const Viewport& view, const Overlay* before, const Overlay* after,
                   std::vector<PixelRect>& rects) {
    // Both the old and the new box are damage, since the overlay must be erased where it was and
    // drawn where it is; either side may be null (hidden) or draw nothing.
    if (before && after && *before == *after) return;
    for (const Overlay* overlay : {before, after})
        if (overlay)
            if (const auto box = overlayReach(*overlay)) rects.push_back(pixelRect(view, *box));
}

}  // namespace

std::optional<Box> objectReach(const ObjectDrawing& drawing, const ObjectPose& pose) {
    // Without the rack pose or the set's place the reach cannot be known; nullopt makes the caller
    // repaint the whole stage.
    if ((drawing.rack && !pose.rack) || ((drawing.chain || drawing.belt) && !pose.set))
        return std::nullopt;
    std::optional<Box> box;
    const auto add = [&box](const Box& b) { box = box ? unite(*box, b) : b; };
    if (drawing.rack) {
        // In the rack's frame: the body (a "length" rack's slid by its shift), the guide lines
        // across the window and an endless rack's construction box.
        const RackDrawing& r = *drawing.rack;
        const solver::RackFrame& f = pose.rack->frame;
        const bool finite = r.window.mode == geometry::RackMode::Length;
        const double shift = finite ? pose.rack->shift : 0;
        // Maps rack-frame coordinates into the world along the frame's axes ex and ey; the shift
        // slides every point along ex and is zero for an endless rack, whose body comes from the
        // pose instead.
        const auto world = [&](double x, double y) {
            x += shift;
            return Point{f.origin.x + f.ex.x * x + f.ey.x * y,
                         f.origin.y + f.ex.y * x + f.ey.y * y};
        };
        // The three guide heights 0, ha and -hf, each taken at both ends of the window.
        for (const double y : {0.0, r.rack.ha, -r.rack.hf}) {
            include(box, world(r.window.x0, y));
            include(box, world(r.window.x1, y));
        }
        for (const Segment& seg : r.body.segments)
            for (const Point p : {seg.p0, seg.p1, seg.p2, seg.p3}) include(box, world(p.x, p.y));
        if (!finite)
            for (const Point p : pose.rack->body) include(box, world(p.x, p.y));
        if (r.clip && !finite)
            for (const double x : {r.clip->x0, r.clip->x1})
                for (const double y : {r.clip->y0, r.clip->y1}) include(box, world(x, y));
        return box;
    }
    if (drawing.chain || drawing.belt) {
        // In the set's frame: the links or teeth about the places they sit at, the belt's band
        // about its middle line, and the pitch loop.
        const Place& set = *pose.set;
        // Place-frame points go to the world as at + R(angle)·p.
        const double c = std::cos(set.angle), s = std::sin(set.angle);
        const auto world = [&](Point p) {
            return Point{set.at.x + c * p.x - s * p.y, set.at.y + s * p.x + c * p.y};
        };
        std::vector<Loop> pieces;
        const Polyline* pitch = nullptr;
        double band = 0;  // half the band's width, mm
        if (drawing.chain) {
            pieces = drawing.chain->outerLink;
            pieces.insert(pieces.end(), drawing.chain->innerLink.begin(),
                          drawing.chain->innerLink.end());
            pitch = &drawing.chain->pitchLoop;
        } else {
            pieces = {drawing.belt->tooth};
            pitch = &drawing.belt->pitchLoop;
            band = drawing.belt->back / 2;
            // A disc of half the band's width about each middle-line point covers the band's
            // stroke on both sides.
            for (const Point p : drawing.belt->band) add(disc(world(p), band));
        }
        // piece becomes the largest distance from a link's or tooth's own origin to any of its
        // points, so a disc of that radius about each place holds it however it is turned; points
        // (3, 0) and (-2.5, 1) give 3.
        double piece = 0;
        for (const Loop& loop : pieces)
            for (const Segment& seg : loop.segments)
                for (const Point p : {seg.p0, seg.p1, seg.p2, seg.p3})
                    piece = std::max(piece, length(p));
        for (const Place& link : pose.links) add(disc(world(link.at), piece));
        for (const Point p : *pitch) include(box, world(p));
    }
    // Only indices present in both drawing and pose are boxed, so neither vector is read past its
    // end.
    const std::size_t wheels = std::min(drawing.wheels.size(), pose.wheels.size());
    for (std::size_t i = 0; i < wheels; ++i) {
        const WheelDrawing& w = drawing.wheels[i];
        // A positive stored extent is the radius; otherwise wheelExtent computes it from the
        // drawing.
        add(disc(pose.wheels[i].at, w.extent > 0 ? w.extent : wheelExtent(w)));
    }
    if (drawing.carrier && pose.carrier) add(disc(pose.carrier->at, drawing.carrier->a));
    return box;
}

std::optional<Box> overlayReach(const LineOfAction& overlay) {
    std::optional<Box> box;
    include(box, overlay.lines);
    for (const Point p : overlay.contacts) include(box, p);
    return box;
}

std::optional<Box> overlayReach(const DimensionOverlay& overlay) {
    std::optional<Box> box;
    include(box, overlay.lines);
    include(box, overlay.text);
    for (const geometry::Segments& run : overlay.arcs)
        for (const Segment& s : run)
            for (const Point p : {s.p0, s.p1, s.p2, s.p3}) include(box, p);
    return box;
}

// Both corners go through worldToClient and min and max order them, so the result does not depend
// on which way the axes point. Corners at (10.3, 20.7) and (50.2, 40.1) with margin 6 give x 4 to
// 57 and y 14 to 47, that is {4, 14, 53, 33} before cutting to the view.
PixelRect pixelRect(const Viewport& view, const Box& world, double margin) {
    const Point a = worldToClient(view, {world.x0, world.y1});  // top left
    const Point b = worldToClient(view, {world.x1, world.y0});  // bottom right
    // Clamping before the cast keeps far-off boxes inside int range.
    const auto clamp = [](double v, int hi) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi)));
    };
    const int x0 = clamp(std::floor(std::min(a.x, b.x) - margin), view.width);
    const int y0 = clamp(std::floor(std::min(a.y, b.y) - margin), view.height);
    const int x1 = clamp(std::ceil(std::max(a.x, b.x) + margin), view.width);
    const int y1 = clamp(std::ceil(std::max(a.y, b.y) + margin), view.height);
    // A box wholly off the view clamps to a zero-width or zero-height span.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle is the identity, so unions can start from {}.
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> coarsen(std::vector<PixelRect> rects, std::size_t most) {
    // Empty rectangles are dropped first so they take no part in the covering test or the merging.
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    // A rectangle inside another adds nothing (of equal ones the first stays).
    for (std::size_t i = 0; i < rects.size();) {
        bool covered = false;
        for (std::size_t j = 0; j < rects.size() && !covered; ++j)
            covered = j != i && within(rects[i], rects[j]) && (rects[i] != rects[j] || j < i);
        if (covered)
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    const auto area = [](const PixelRect& r) { return static_cast<long long>(r.width) * r.height; };
    // The max with 1 keeps at least one rectangle when `most` is 0.
    while (rects.size() > std::max<std::size_t>(most, 1)) {
        std::size_t bestI = 0, bestJ = 1;
        long long bestGrowth = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // growth is the number of pixels the union adds beyond the two areas: {0,0,10,10}
                // and {10,0,10,10} unite to {0,0,20,10}, growth 200 − 100 − 100 = 0.
                const long long growth =
                    area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (bestGrowth < 0 || growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects[bestI] = unite(rects[bestI], rects[bestJ]);
        // bestJ is always above bestI, so erasing it leaves the merged rectangle's index valid.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
    return rects;
}

bool meets(const PixelRect& a, const PixelRect& b) {
    // Spans are half-open, so rectangles that only touch along an edge do not meet.
    return !a.empty() && !b.empty() && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

std::vector<PixelRect> closeOver(std::vector<PixelRect> rects,
                                 std::span<const std::optional<PixelRect>> items,
                                 const PixelRect& stage, std::size_t most) {
    rects = coarsen(std::move(rects), most);
    // Rectangles only grow, so an item once inside stays inside.
    std::vector<bool> inside(items.size(), false);
    // Repeats until a pass adds nothing, since an added item or a merge can grow the rectangles
    // until they meet items an earlier pass skipped; each item is taken at most once, which bounds
    // the passes.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // An item without a rectangle stands for the whole stage.
            const PixelRect item = items[i] ? *items[i] : stage;
            if (inside[i] || item.empty()) continue;
            if (std::none_of(rects.begin(), rects.end(),
                             [&](const PixelRect& r) { return meets(item, r); }))
                continue;
            inside[i] = true;
            if (std::none_of(rects.begin(), rects.end(),
                             [&](const PixelRect& r) { return within(item, r); })) {
                // An item not yet inside any single rectangle is added whole, and the next coarsen
                // merges it in.
                rects.push_back(item);
                grew = true;
            }
        }
        if (grew) rects = coarsen(std::move(rects), most);
    }
    return rects;
}

std::optional<std::vector<PixelRect>> motionDamage(const Viewport& view, const StageScene& scene,
                                                   const StageMotion& before,
                                                   const StageMotion& after) {
    const std::size_t n = scene.objects.size();
    // The poses must match the scene's objects one for one; otherwise no per-object damage can be
    // formed.
    if (before.poses.size() != n || after.poses.size() != n) return std::nullopt;
    std::vector<PixelRect> rects;
    for (std::size_t i = 0; i < n; ++i) {
        if (before.poses[i] == after.poses[i]) continue;
        const ObjectDrawing& drawing = *scene.objects[i].drawing;
        for (const ObjectPose* pose : {&before.poses[i], &after.poses[i]}) {
            const auto box = objectReach(drawing, *pose);
            // A single unbounded pose means the whole stage repaints.
            if (!box) return std::nullopt;
            rects.push_back(pixelRect(view, *box));
        }
    }
    overlayDamage(view, before.lineOfAction, after.lineOfAction, rects);
    overlayDamage(view, before.dimensions, after.dimensions, rects);
    // Boxes wholly off the view come out empty and are dropped.
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    return rects;
}

std::optional<std::vector<PixelRect>> frameDamage(const Viewport& view, const StageScene& scene,
                                                  const StageMotion& before,
                                                  const StageMotion& after) {
    auto rects = motionDamage(view, scene, before, after);
    if (!rects) return std::nullopt;
    // The same damage, merged down to kDamageRects rectangles.
    return coarsen(std::move(*rects), kDamageRects);
}

}  // namespace dentara::scene
