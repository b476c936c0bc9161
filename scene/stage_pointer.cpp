// Hit testing and the pointer rules. Shapes are tested in their own frames: the pointer is taken
// back through the piece's placement rather than every outline forward.
#include "scene/stage_pointer.h"

#include <cmath>
#include <limits>

namespace dentara::scene {

namespace {

// The world point in the frame placed at `place`.
Point intoFrame(const Place& place, Point world) {
    const Point d = world - place.at;
    const double c = std::cos(place.angle), s = std::sin(place.angle);
    // Rotates the offset by −angle (the transpose of the placement's rotation), taking the point
    // back into the frame.
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
}

// Even-odd over all the polygons: inside when a ray from p crosses their edges an odd number of
// times, so that a bore lets the pointer through.
bool insideEvenOdd(std::span<const Polyline> polygons, Point p) {
    bool inside = false;
    // XOR of the memberships gives the even-odd rule over all polygons together.
    for (const Polyline& polygon : polygons) inside = inside != pointInPolygon(polygon, p);
    return inside;
}

double distanceToSegment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const double len2 = dot(ab, ab);
    // t is the projection onto ab, clamped to the segment; a zero-length segment uses a itself.
    // For p = (1, 1), a = (0, 0) and b = (2, 0), t = 0.5, the nearest point is (1, 0) and the
    // distance is 1.
    const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0;
    return distance(p, a + ab * t);
}

// Within `reach` of the closed polyline.
bool nearLoop(const Polyline& loop, Point p, double reach) {
    // The modulo joins the last point back to the first; an empty loop is never near.
    for (std::size_t i = 0, n = loop.size(); i < n; ++i)
        if (distanceToSegment(p, loop[i], loop[(i + 1) % n]) <= reach) return true;
    return false;
}

bool isPlanet(std::string_view member) {
    return member.starts_with("planet:");
}

std::optional<Hit> hitObject(const ObjectDrawing& d, const ObjectPose& pose, Point world, double px,
                             bool stopped) {
    if (d.rack && pose.rack) {
        const solver::RackFrame& f = pose.rack->frame;
        // The pointer's coordinates along the frame's axes ex and ey.
        const Point q{dot(world - f.origin, f.ex), dot(world - f.origin, f.ey)};
        // A "length" rack undoes its shift and tests its fixed outline; an endless rack tests the
        // body held in the pose.
        const bool hit = d.rack->window.mode == geometry::RackMode::Length
                             ? pointInPolygon(d.rack->outline, {q.x - pose.rack->shift, q.y})
                             : pointInPolygon(pose.rack->body, q);
        if (hit) return Hit{.id = d.id};
        return std::nullopt;
    }
    if (pose.set) {
        const Point q = intoFrame(*pose.set, world);
        if (d.chain)
            for (std::size_t i = pose.links.size(); i-- > 0;)
                if (pointInPolygon(d.chain->plates[i % 2 == 0 ? 0 : 1],
                                   intoFrame(pose.links[i], q)))
                    return Hit{.id = d.id};
        if (d.belt && nearLoop(d.belt->band, q, d.belt->back / 2)) return Hit{.id = d.id};
    }
    const std::size_t wheels = std::min(d.wheels.size(), pose.wheels.size());
    // Wheels are tried from last to first, the marker of each before its outline.
    for (std::size_t i = wheels; i-- > 0;) {
        const WheelDrawing& w = d.wheels[i];
        const Point q = intoFrame(pose.wheels[i], world);
        const Marker& m = w.decor.marker;
        // While stopped, planets' markers cannot be hit, and other markers gain kMarkerReach
        // pixels of reach, converted to mm by px.
        if (m.r > 0 && !(stopped && isPlanet(w.decor.member))) {
            const double reach = m.r + (stopped ? kMarkerReach * px : 0);
            if (distance(q, {m.x, m.y}) <= reach)
                return Hit{.id = d.id,
                           .wheel = static_cast<int>(i),
                           .marker = true,
                           .member = w.decor.member.empty() ? "body" : w.decor.member};
        }
        if (insideEvenOdd(w.outline, q)) return Hit{.id = d.id, .wheel = static_cast<int>(i)};
    }
    return std::nullopt;
}

Point screenOriented(const Viewport& view, Point pixel) {
    const Point w = clientToWorld(view, pixel);
    // World y is negated so that pan and zoom work in a y-down orientation.
    return {w.x, -w.y};
}

}  // namespace

std::optional<Hit> hitTest(const StageScene& scene, std::span<const ObjectPose> poses, Point world,
                           double px, bool stopped) {
    const std::size_t n = std::min(scene.objects.size(), poses.size());
    // Objects are tried from last to first, and the first hit wins.
    for (std::size_t i = n; i-- > 0;)
        if (const auto hit = hitObject(*scene.objects[i].drawing, poses[i], world, px, stopped))
            return hit;
    return std::nullopt;
}

bool isDrag(Point pressPixel, Point pixel) {
    // A move of exactly kDragThreshold pixels is still not a drag.
    return distance(pressPixel, pixel) > kDragThreshold;
}

double wheelFactor(double delta, bool ctrl) {
    // Exponential, so a delta of 0 gives 1 and equal and opposite deltas cancel; ctrl selects the
    // pinch rate.
    return std::exp(delta * (ctrl ? kPinchZoomRate : kWheelZoomRate));
}

PanAnchor anchorPan(const Viewport& view, Point pixel) {
    return {view, screenOriented(view, pixel)};
}

Point panOrigin(const PanAnchor& anchor, Point pixel) {
    const Point now = screenOriented(anchor.view, pixel);
    // The origin moves against the pointer's displacement, measured in the view as it was at the
    // press so it does not drift while dragging; a displacement of (5, −3) gives the start origin
    // minus (5, −3).
    return Point{anchor.view.rect.x, anchor.view.rect.y} - (now - anchor.press);
}

Viewport zoomAtPixel(Viewport view, Point pixel, double factor) {
    // A pending pan target is applied first, so the zoom is anchored on where the view is going.
    if (view.panTarget) {
        view.rect.x = view.panTarget->x;
        view.rect.y = view.panTarget->y;
        view.panTarget.reset();
    }
    const Point at = screenOriented(view, pixel);
    return zoomAt(std::move(view), at, factor);
}

std::optional<solver::DriveHand> handPart(ObjectId id, std::string_view member) {
    using solver::HandMember;
    HandMember m;
    if (member == "body")
        m = HandMember::Whole;
    else if (member == "ring")
        m = HandMember::Ring;
    else if (member == "sun")
        m = HandMember::Sun;
    else if (member == "carrier")
        m = HandMember::Carrier;
    else if (isPlanet(member))
        m = HandMember::Planet;
    else if (member == "A")
        m = HandMember::WheelA;
    else if (member == "B")
        m = HandMember::WheelB;
    else
        return std::nullopt;
    // Any member other than the listed names and the "planet:" prefix has no hand.
    return solver::DriveHand{id, m};
}

}  // namespace dentara::scene
