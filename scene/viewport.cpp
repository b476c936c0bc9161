// The viewport maths. The view rectangle is kept in screen-oriented coordinates (y down) so that
// pixel offsets and rectangle origins add without sign changes; world boxes are y up.
#include "scene/viewport.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/units/format.h"

namespace dentara::scene {

namespace {

// A first step, or one after a long pause, advances by one frame at 60 Hz, ms.
constexpr double kFirstStepMs = 1000.0 / 60;
// Longest step of the smoothing, ms: a stalled frame does not make the view jump.
constexpr double kMaxStepMs = 100;

ViewRect rectOfBox(const Box& b, double margin) {
    const double w = std::max(1.0, (b.x1 - b.x0) * margin);
    const double h = std::max(1.0, (b.y1 - b.y0) * margin);
    return {(b.x0 + b.x1) / 2 - w / 2, -(b.y0 + b.y1) / 2 - h / 2, w, h};
}

// Every new rectangle drops the pan target, so a pan cannot drag the view away afterwards. A glide
// runs from the rectangle shown now, and a missing `now` lets step() set its start. Without a
// glide, any running glide is cancelled so it cannot overwrite the rectangle taken here.
Viewport take(Viewport view, ViewRect rect, bool glide, std::optional<double> now) {
    view.panTarget.reset();
    if (glide)
        view.glide = Glide{view.rect, rect, now};
    else {
        view.glide.reset();
        view.rect = rect;
    }
    return view;
}

Box squareAbout(Point c, double half) {
    return {c.x - half, c.y - half, c.x + half, c.y + half};
}

// The list must hold at least one point, since the first one seeds the box; uniting it with itself
// again changes nothing.
Box boxOf(std::initializer_list<Point> points) {
    Box b{points.begin()->x, points.begin()->y, points.begin()->x, points.begin()->y};
    for (const Point p : points) b = unite(b, {p.x, p.y, p.x, p.y});
    return b;
}

// A wheel's extent: its tip radius, or its pitch radius when it has no tip.
template <typename Wheel>
double wheelReach(const Wheel& wheel) {
    return wheel.ra > 0 ? wheel.ra : wheel.R;
}

}  // namespace

Box unite(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Clamping to at least 1 pixel keeps every later division by the stage size finite.
Viewport resize(Viewport view, int width, int height) {
    view.width = std::max(1, width);
    view.height = std::max(1, height);
    return view;
}

// The larger ratio makes the whole rectangle fit the stage. Example: a 200 × 200 rectangle on a
// 400 × 100 stage gives max(0.5, 2), that is 2 mm per pixel.
double pxOf(const Viewport& view) {
    return std::max(view.rect.w / std::max(1, view.width), view.rect.h / std::max(1, view.height));
}

// The result spans the full stage at pxOf about the rectangle's centre, with the centre's y
// negated back to y up. In the example above it is 800 × 200 mm, so it is wider than the rectangle
// along x.
Box visibleWorld(const Viewport& view) {
    const double px = pxOf(view);
    const double cx = view.rect.x + view.rect.w / 2, cy = view.rect.y + view.rect.h / 2;
    const double halfW = view.width * px / 2, halfH = view.height * px / 2;
    return {cx - halfW, -(cy + halfH), cx + halfW, -(cy - halfH)};
}

// Pixel y counts down from the top edge, so it is subtracted from the box's upper y.
Point clientToWorld(const Viewport& view, Point pixel) {
    const Box b = visibleWorld(view);
    const double px = pxOf(view);
    return {b.x0 + pixel.x * px, b.y1 - pixel.y * px};
}

Point worldToClient(const Viewport& view, Point world) {
    const Box b = visibleWorld(view);
    const double px = pxOf(view);
    return {(world.x - b.x0) / px, (b.y1 - world.y) / px};
}

Viewport setView(Viewport view, const Box& bounds, bool glide, std::optional<double> now,
                 double margin) {
    return take(std::move(view), rectOfBox(bounds, margin), glide, now);
}

// The rectangle is sized to the stage times px, so both ratios in pxOf equal px and the scale
// comes out exactly.
Viewport setScale(Viewport view, double px, bool glide, std::optional<double> now) {
    const double cx = view.rect.x + view.rect.w / 2, cy = view.rect.y + view.rect.h / 2;
    const double w = view.width * px, h = view.height * px;
    return take(std::move(view), {cx - w / 2, cy - h / 2, w, h}, glide, now);
}

// A pending pan target is taken first, so the anchored point is measured against the rectangle the
// view was heading to. The glide is dropped so that step() does not replace the zoomed rectangle.
Viewport zoomAt(Viewport view, Point point, double factor) {
    view.glide.reset();
    if (view.panTarget) {
        view.rect.x = view.panTarget->x;
        view.rect.y = view.panTarget->y;
        view.panTarget.reset();
    }
    const ViewRect r = view.rect;
    // `lower` keeps the smaller side at least kMinViewSide. Example: a 1 × 2 mm rectangle gives
    // lower 0.2 and upper 50000.
    const double lower = kMinViewSide / std::min(r.w, r.h);
    const double upper = kMaxViewSide / std::max(r.w, r.h);
    // A rectangle already beyond both bounds (never made here) keeps its size.
    const double k = lower <= upper ? std::clamp(factor, lower, upper) : 1.0;
    // The offset from `point` to the origin is scaled by k, so `point` keeps its place on the
    // stage.
    view.rect = {point.x - (point.x - r.x) * k, point.y - (point.y - r.y) * k, r.w * k, r.h * k};
    return view;
}

Viewport panTo(Viewport view, Point origin) {
    view.panTarget = origin;
    return view;
}

Viewport stopGlide(Viewport view) {
    view.glide.reset();
    return view;
}

// A clock that runs backwards gives a step of 0, which moves nothing; a long pause counts as only
// 100 ms.
Viewport step(Viewport view, double now) {
    const double dtMs =
        view.lastStep ? std::clamp(now - *view.lastStep, 0.0, kMaxStepMs) : kFirstStepMs;
    view.lastStep = now;
    if (view.panTarget) {
        // 1 − 0.5^(dt / 16.7 ms): one 60 Hz frame closes half the gap, and a 100 ms step closes 1
        // − 0.5⁶ ≈ 98 %.
        const double fraction = 1 - std::pow(0.5, 60 * dtMs / 1000);
        const double dx = view.panTarget->x - view.rect.x, dy = view.panTarget->y - view.rect.y;
        // The snap distance is converted from pixels to mm, so an exponential approach ends at the
        // same on-screen closeness at any zoom.
        if (std::abs(dx) + std::abs(dy) < kPanSnapPixels * pxOf(view)) {
            view.rect.x = view.panTarget->x;
            view.rect.y = view.panTarget->y;
            view.panTarget.reset();
        } else {
            view.rect.x += dx * fraction;
            view.rect.y += dy * fraction;
        }
    }
    // When a pan and a glide both run, the glide's rectangle replaces whatever the pan moved in
    // this step.
    if (view.glide) {
        // A glide without a start begins at this step, with r = 0, showing `from`.
        if (!view.glide->start) view.glide->start = now;
        const Glide& g = *view.glide;
        const double r = std::clamp((now - *g.start) / kGlideMs, 0.0, 1.0);
        // An ease-out cubic: at r = 0.5 the rectangle has covered 87.5 % of the way.
        const double e = 1 - std::pow(1 - r, 3);
        const auto mix = [e](double a, double b) { return a + (b - a) * e; };
        view.rect = {mix(g.from.x, g.to.x), mix(g.from.y, g.to.y), mix(g.from.w, g.to.w),
                     mix(g.from.h, g.to.h)};
        // Taking `to` exactly removes any rounding left by the mix.
        if (r >= 1) {
            view.rect = g.to;
            view.glide.reset();
        }
    }
    return view;
}

// A pan still under way does not count as animating; settled() covers that.
bool animating(const Viewport& view) {
    return view.glide.has_value();
}

bool settled(const Viewport& view) {
    return !view.glide && !view.panTarget;
}

std::optional<Viewport> restoreView(Viewport view, const document::View2d& saved) {
    // The negated comparison also rejects a NaN k.
    if (!(saved.k > 0) || !std::isfinite(saved.k) || view.width <= 1 || view.height <= 1)
        return std::nullopt;
    const double halfW = view.width * saved.k / 2, halfH = view.height * saved.k / 2;
    const Box bounds{saved.c.x - halfW, saved.c.y - halfH, saved.c.x + halfW, saved.c.y + halfH};
    // A margin of 1 makes the rectangle equal the bounds, so pxOf comes out as the saved k.
    return setView(std::move(view), bounds, false, std::nullopt, 1);
}

std::optional<Box> objectBounds(const pass::ObjectGeometry& geometry,
                                const solver::ObjectState& state) {
    const Point centre{state.x, state.y};
    return std::visit(
        [&](const auto& g) -> std::optional<Box> {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, pass::GearGeometry>) {
                return squareAbout(centre, g.ra);
            } else if constexpr (std::is_same_v<G, pass::InternalGeometry> ||
                                 std::is_same_v<G, solver::PlanetaryGeometry>) {
                return squareAbout(centre, g.rOut);
            } else if constexpr (std::is_same_v<G, pass::RackGeometry>) {
                // A rack spans its window along the frame's ex axis, or its full length centred
                // when it has no window. Across the ex axis it spans −(hf + body) to ha along ey.
                // Its four corners are taken through the frame, so a turned rack yields its
                // enclosing axis-aligned box.
                if (!g.rack || !state.rack) return std::nullopt;
                double x0 = -g.length / 2, x1 = g.length / 2;
                if (state.rack->window) {
                    x0 = state.rack->window->x0;
                    x1 = state.rack->window->x1;
                }
                const double low = -(g.rack->hf + g.rack->body), high = g.rack->ha;
                const solver::RackFrame& f = state.rack->frame;
                const auto at = [&f](double u, double v) { return f.origin + f.ex * u + f.ey * v; };
                return boxOf({at(x0, low), at(x1, low), at(x0, high), at(x1, high)});
            } else {
                // Chain and belt sets: wheel A about the centre, wheel B about its own.
                if (!state.wheelSet || !g.wheels[0] || !g.wheels[1]) return std::nullopt;
                // Wheel B's square is 2 mm larger than its reach.
                const Point b{state.wheelSet->bx, state.wheelSet->by};
                return unite(squareAbout(centre, wheelReach(*g.wheels[0])),
                             squareAbout(b, wheelReach(*g.wheels[1]) + 2));
            }
        },
        geometry);
}

std::optional<Box> zoomBounds(const document::Document& doc, const pass::GeometryResult& geo,
                              const solver::Kinematics& kin, ZoomTarget target) {
    // An object counts only when it has both a geometry record and a kinematic state.
    const auto boundsOf = [&](ObjectId id) -> std::optional<Box> {
        const auto g = geo.objects.find(id);
        const solver::ObjectState* state = solver::stateOf(kin, id);
        if (g == geo.objects.end() || !state) return std::nullopt;
        return objectBounds(g->second, *state);
    };
    // Objects without bounds are skipped; the result is empty only when none of them has bounds.
    const auto around = [&](const std::vector<ObjectId>& ids) {
        std::optional<Box> box;
        for (const ObjectId id : ids)
            if (const auto b = boundsOf(id)) box = box ? unite(*box, *b) : *b;
        return box;
    };

    std::vector<ObjectId> ids;
    // The selection counts only while its id still names an object in the document.
    const bool selected = doc.selectedId && document::findObject(doc, *doc.selectedId);
    if (target == ZoomTarget::Selection && selected) {
        ids = {*doc.selectedId};
    } else if (target == ZoomTarget::Connection && selected) {
        ids = {*doc.selectedId};
        if (const document::Object* parent = document::parentOf(doc, *doc.selectedId))
            ids.push_back(parent->id);
        for (const document::Object* child : document::childrenOf(doc, *doc.selectedId))
            ids.push_back(child->id);
    }
    if (!ids.empty())
        if (const auto box = around(ids)) return box;
    // `ids` may still hold the selection here; duplicate ids leave the union unchanged.
    for (const auto& [id, object] : doc.objects) ids.push_back(id);
    return around(ids);
}

Viewport zoom(Viewport view, ZoomTarget target, const document::Document& doc,
              const pass::GeometryResult& geo, const solver::Kinematics& kin, bool glide,
              std::optional<double> now) {
    if (target == ZoomTarget::ActualSize)
        return setScale(std::move(view), kActualSizePx, glide, now);
    const auto bounds = zoomBounds(doc, geo, kin, target);
    if (!bounds) return view;
    return setView(std::move(view), *bounds, glide, now, kZoomMargin);
}

std::string scaleReadout(double px) {
    if (!(px > 0) || !std::isfinite(px)) return std::string("SCALE ") + units::kNoValue;
    // 96 / 25.4 pixels per mm turns px into world mm per screen mm, and t is its inverse in
    // percent, so kActualSizePx reads 100.
    const double t = 100 / (px * 96 / 25.4);
    int decimals = 0;
    // Below 1 two significant digits are kept. Example: t = 0.05 gives floor(log10 t) = −2 and 3
    // decimals, "0.050"; t = 0.5 gives 2 decimals, "0.50".
    if (t < 1)
        decimals = 1 - static_cast<int>(std::floor(std::log10(t)));
    else if (t < 10)
        decimals = 1;
    return "SCALE " + units::formatNumber(t, decimals) + "%";
}

}  // namespace dentara::scene
