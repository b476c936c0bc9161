// The stage's parts and overlays in QPainter. Every line width and dash length is in screen
// pixels: pens are cosmetic, so they keep their width whatever the zoom (the belt's band, whose
// width is a world length, is the exception). Guide circles, rack guides, pitch loops and
// dimension lines are drawn in pixels from their screen-space pieces, so huge circles cost
// only what shows.
#include "desktop/stage/part_drawing.h"

#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "desktop/stage/paths.h"
#include "scene/screen_paths.h"

namespace dentara::views {

namespace {

using scene::ObjectClasses;
using scene::ObjectDrawing;
using scene::ObjectPose;
using scene::Place;

// Opacities and widths of the parts' elements (pixels).
constexpr double kHubWidth = 0.8, kHubOpacity = 0.75;
constexpr double kMarkOpacity = 0.85;
constexpr double kLabelWidth = 0.8;
constexpr double kCurveWidth = 2.2;
constexpr double kHandleWidth = 0.8, kControlDot = 3.5, kAnchorDot = 4;
constexpr double kLineOfActionWidth = 1.5, kLineOfActionOpacity = 0.85, kContactDot = 8;
constexpr double kArmsOpacity = 0.55;
constexpr double kLinkWidth = 0.8;
constexpr double kBeltToothEdge = 2;
constexpr double kStripeShare = 0.25, kStripeDash = 6, kStripeOpacity = 0.35;
constexpr double kPitchOpacity = 0.7;
constexpr double kDimensionOpacity = 0.75;

// Dash and gap lengths are in pen widths, as Qt reads a dash pattern; with the one-pixel cosmetic
// pen of `dashedPen` they come out as pixels.
struct GuideStyle {
    QVector<qreal> dashes;
    double opacity;
};

// Tip and Root break out to the shared faint default, as would any value the switch does not list;
// Ref gets the longest dashes and Base the middle style.
GuideStyle guideStyle(scene::GuideClass kind) {
    switch (kind) {
        case scene::GuideClass::Ref:
            return {{6, 4}, 0.5};
        case scene::GuideClass::Base:
            return {{2, 3}, 0.3};
        case scene::GuideClass::Tip:
        case scene::GuideClass::Root:
            break;
    }
    return {{1, 3}, 0.2};
}

// Width 1 and cosmetic, so each dash entry is one screen pixel whatever the zoom; a round cap also
// picks a round join, and any other cap a mitre join.
QPen dashedPen(const QColor& colour, const QVector<qreal>& dashes,
               Qt::PenCapStyle cap = Qt::FlatCap) {
    QPen pen = cosmeticPen(colour, 1, cap, cap == Qt::RoundCap ? Qt::RoundJoin : Qt::MiterJoin);
    pen.setDashPattern(dashes);
    return pen;
}

// Only the affine terms are copied: any projective part of `t` is dropped, which the stage's own
// transforms never need.
scene::ScreenTransform screenOf(const QTransform& t) {
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

// Qt composes from the right, so a point in the part's frame is first turned by `place.angle`,
// then moved to `place.at`, then mapped by `parent`.
QTransform placed(const Place& place, const QTransform& parent) {
    return QTransform().translate(place.at.x, place.at.y).rotateRadians(place.angle) * parent;
}

// Screen-space pieces mapped to pixels.
QPainterPath pixelRuns(const std::vector<geometry::Segments>& runs,
                       const scene::ScreenTransform& t) {
    // Each non-empty run opens one subpath at its first segment's start; later segments are
    // chained by their control and end points only, so a run is taken to be continuous. Draw with
    // the painter's transform reset, as the result is in pixels.
    QPainterPath path;
    for (const geometry::Segments& run : runs) {
        if (run.empty()) continue;
        const Point start = scene::apply(t, run.front().p0);
        path.moveTo(start.x, start.y);
        for (const Segment& s : run) {
            const Point a = scene::apply(t, s.p1), b = scene::apply(t, s.p2),
                        c = scene::apply(t, s.p3);
            path.cubicTo(a.x, a.y, b.x, b.y, c.x, c.y);
        }
    }
    return path;
}

// Each polyline is its own subpath; a single-point polyline leaves only a bare move, which strokes
// nothing.
QPainterPath pixelLines(const std::vector<Polyline>& lines, const scene::ScreenTransform& t) {
    QPainterPath path;
    for (const Polyline& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Point p = scene::apply(t, line[i]);
            if (i == 0)
                path.moveTo(p.x, p.y);
            else
                path.lineTo(p.x, p.y);
        }
    }
    return path;
}

// Selection wins over hover, and hover must match both the object and the wheel, so only the wheel
// under the pointer lights up, not its whole compound.
QColor bodyFill(const PartContext& ctx, ObjectId id, int wheel, const ObjectClasses& classes) {
    if (classes.selected) return ctx.colours.gearSelected;
    if (ctx.hover && ctx.hover->id == id && ctx.hover->wheel == wheel) return ctx.colours.gearHover;
    return ctx.colours.gearFill;
}

// A body: its fill without anti-aliasing (a fifth of the cost on a large wheel), whose
// stepped edge the anti-aliased outline drawn over it covers.
void filledOutline(QPainter& p, const PartContext& ctx, const QPainterPath& path,
                   const QColor& fill) {
    // Leaves the painter anti-aliased, with no brush and the stroke pen set; callers that fill
    // next set their own brush.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPath(path);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(cosmeticPen(ctx.colours.stroke, 1, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(path);
}

// Curves on every object while switched on; nodes only on the selection and its relatives.
void construction(QPainter& p, const PartContext& ctx, const ConstructionPaths& c,
                  const ObjectClasses& classes) {
    // Each curve type keeps its own colour from the construction paths, drawn thick with round
    // ends over the body.
    if (ctx.settings.curveTypes)
        for (const auto& [colour, path] : c.curves) {
            p.setPen(cosmeticPen(colour, kCurveWidth, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(path);
        }
    // Handles and dots need both the setting and the object's relation to the selection, whereas
    // curves show on every object.
    if (!ctx.settings.bezierNodes || !classes.related) return;
    p.setPen(cosmeticPen(kNodeColour, kHandleWidth));
    p.drawPath(c.handles);
    p.setPen(cosmeticPen(kNodeColour, kControlDot, Qt::RoundCap));
    p.drawPoints(c.controls.data(), static_cast<int>(c.controls.size()));
    p.setPen(cosmeticPen(ctx.colours.stroke, kAnchorDot, Qt::RoundCap));
    p.drawPoints(c.anchors.data(), static_cast<int>(c.anchors.size()));
}

// The reference, base, tip and root circles of a wheel whose centre `pos` places, cut to the
// band's rows.
void guideCircles(QPainter& p, const PartContext& ctx, const scene::WheelDrawing& w,
                  const QTransform& pos) {
    // The screen transform is taken before the painter is reset, since the circle pieces are
    // computed and mapped in pixels from it.
    const scene::ScreenTransform t = screenOf(pos);
    for (const scene::Guide& g : w.decor.guides) {
        // Written as a negated test so a NaN radius is skipped too, not only zero or negative
        // ones.
        if (!(g.radius > 0)) continue;
        const GuideStyle style = guideStyle(g.kind);
        p.setOpacity(style.opacity);
        p.setPen(dashedPen(ctx.colours.stroke, style.dashes));
        p.setBrush(Qt::NoBrush);
        // The pieces are pixel coordinates: any scale left on the painter would be applied twice.
        p.resetTransform();
        // The band's rows, not only its clip: pieces cut elsewhere would start their dashes
        // elsewhere.
        const QRect& box = ctx.rows;
        p.drawPath(pixelRuns(
            scene::circlePieces(g.radius, t, box.x(), box.y(), box.width(), box.height()), t));
    }
    p.setOpacity(1);
}

// The centre cross and ring of a wheel whose centre `pos` places, unturned.
void centreMark(QPainter& p, const PartContext& ctx, const scene::WheelDrawing& w,
                const QTransform& pos) {
    // A missing or non-positive mark size falls back to 2; with n = 2 the cross spans −2..2 and
    // the ring's radius is 0.7, in the world units of `pos`.
    const double n = w.decor.mark > 0 ? w.decor.mark : 2;
    // `pos` carries no angle, so the cross stays upright while the wheel turns.
    p.setTransform(pos);
    p.setOpacity(kMarkOpacity);
    p.setPen(cosmeticPen(ctx.colours.stroke, 1));
    p.drawLine(QPointF(-n, 0), QPointF(n, 0));
    p.drawLine(QPointF(0, -n), QPointF(0, n));
    p.drawEllipse(QPointF(0, 0), 0.35 * n, 0.35 * n);
    p.setOpacity(1);
}

// Draws bottom to top: guides under the body, then body, hub ring, construction, marker dot, label
// and centre mark. `index` must be valid for `d->wheels`; `drawPart` bounds it.
void wheel(QPainter& p, const PartContext& ctx, const std::shared_ptr<const ObjectDrawing>& d,
           int index, const WheelPaths& paths, const Place& place, const ObjectClasses& classes) {
    const scene::WheelDrawing& w = d->wheels[static_cast<std::size_t>(index)];
    // The wheel's centre only, unturned: guide circles and the centre mark use this, the body adds
    // the angle below.
    const QTransform pos = QTransform().translate(place.at.x, place.at.y) * ctx.world;
    if (ctx.settings.guides) guideCircles(p, ctx, w, pos);
    p.setTransform(placed({{0, 0}, place.angle}, pos));
    // The cache keys the flattened body on the drawing, the wheel and the current mm per pixel.
    filledOutline(p, ctx, ctx.cache.body(d, static_cast<std::size_t>(index), ctx.px),
                  bodyFill(ctx, d->id, index, classes));
    if (w.decor.hub > 0) {
        p.setOpacity(kHubOpacity);
        p.setPen(cosmeticPen(ctx.colours.stroke, kHubWidth));
        p.drawEllipse(QPointF(0, 0), w.decor.hub, w.decor.hub);
        p.setOpacity(1);
    }
    construction(p, ctx, paths.construction, classes);
    // The marker is drawn in the turned frame, so it rides round with the wheel and shows its
    // angle.
    if (ctx.settings.centerMarks && w.decor.marker.r > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ctx.colours.stroke);
        const scene::Marker& m = w.decor.marker;
        p.drawEllipse(QPointF(m.x, m.y), m.r, m.r);
        p.setBrush(Qt::NoBrush);
    }
    if (ctx.settings.labels && !paths.label.isEmpty()) {
        p.setPen(cosmeticPen(ctx.colours.stroke, kLabelWidth, Qt::SquareCap));
        p.drawPath(paths.label);
    }
    if (ctx.settings.centerMarks) centreMark(p, ctx, w, pos);
    // Every part leaves the painter with an identity transform for the next one.
    p.resetTransform();
}

// A planetary set's carrier arms, from its centre to each planet.
void arms(QPainter& p, const PartContext& ctx, const scene::CarrierDrawing& carrier,
          const Place& place) {
    // Each arm runs from the carrier's centre to radius `carrier.a` at its angle: with a = 30 and
    // angle 0, the line ends at (30, 0) before the carrier's own turn and place.
    p.setTransform(placed(place, ctx.world));
    p.setOpacity(kArmsOpacity);
    p.setPen(dashedPen(ctx.colours.stroke, {4, 3}, Qt::RoundCap));
    for (const double a : carrier.angles)
        p.drawLine(QPointF(0, 0), QPointF(carrier.a * std::cos(a), carrier.a * std::sin(a)));
    p.setOpacity(1);
    p.resetTransform();
}

// A chain's or belt's pitch line, shown with the line of action.
void pitchPath(QPainter& p, const PartContext& ctx, const Polyline& loop, const QTransform& frame) {
    // Off unless the line of action is shown; the loop is cut to the stage's pixels, so a long
    // chain costs only what is on screen.
    if (!ctx.settings.lineOfAction) return;
    const scene::ScreenTransform t = screenOf(frame);
    p.resetTransform();
    p.setOpacity(kPitchOpacity);
    p.setPen(dashedPen(ctx.colours.accent, {5, 4}));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pixelLines(
        scene::polylinePieces(scene::polylineShape(loop, true), t, ctx.width, ctx.height), t));
    p.setOpacity(1);
}

void chain(QPainter& p, const PartContext& ctx, const ObjectDrawing& d, const ObjectPaths& paths,
           const ObjectPose& pose, const ObjectClasses& classes) {
    // Every link's place is given relative to the set's place, so links are mapped through this
    // frame.
    const QTransform set = placed(*pose.set, ctx.world);
    p.setPen(cosmeticPen(ctx.colours.stroke, kLinkWidth));
    p.setBrush(classes.selected ? ctx.colours.chainSelected : ctx.colours.gearFill);
    // Outer links below, inner links above.
    for (const std::size_t parity : {0u, 1u})
        for (std::size_t i = parity; i < pose.links.size(); i += 2) {
            p.setTransform(placed(pose.links[i], set));
            if (parity == 0)
                p.drawPath(paths.outerLink);
            else
                for (const QPainterPath& piece : paths.innerLink) p.drawPath(piece);
        }
    p.setBrush(Qt::NoBrush);
    pitchPath(p, ctx, d.chain->pitchLoop, set);
    p.resetTransform();
}

void belt(QPainter& p, const PartContext& ctx, const ObjectDrawing& d, const ObjectPaths& paths,
          const ObjectPose& pose) {
    // `drawPart` calls this only when the drawing has a belt and the pose has a set place.
    const scene::BeltDrawing& b = *d.belt;
    const QTransform set = placed(*pose.set, ctx.world);
    // Not cosmetic: the band's width is a world length, so the belt thickens as the view zooms in.
    const auto band = [&](const QColor& colour, double width) {
        p.setTransform(set);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(paths.band);
    };
    const auto teeth = [&](bool edge) {
        if (paths.beltTooth.isEmpty()) return;
        if (edge) {
            p.setPen(cosmeticPen(ctx.colours.stroke, kBeltToothEdge, Qt::FlatCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(ctx.colours.belt);
        }
        for (const Place& tooth : pose.links) {
            p.setTransform(placed(tooth, set));
            p.drawPath(paths.beltTooth);
        }
    };
    // The edge copy first, two pixels wider, so it shows as an outline round the body.
    band(ctx.colours.stroke, b.back + 2 * ctx.px);
    teeth(true);
    band(ctx.colours.belt, b.back);
    teeth(false);
    // Only flat belts get the stripe, and a zero back would divide by zero below.
    if (b.flat && b.back > 0) {
        const double width = kStripeShare * b.back;
        QPen stripe(ctx.colours.stroke, width, Qt::CustomDashLine, Qt::FlatCap);
        // Qt measures dashes in pen widths, so dividing by the width makes each dash and gap
        // `kStripeDash` world units long; with back 4 mm the pen is 1 mm and dashes are 6 mm.
        stripe.setDashPattern({kStripeDash / width, kStripeDash / width});
        // The offset is likewise in pen widths, so `pose.stripe` is a world length along the band,
        // and stepping it moves the stripes with the belt.
        stripe.setDashOffset(pose.stripe / width);
        p.setTransform(set);
        p.setOpacity(kStripeOpacity);
        p.setPen(stripe);
        p.drawPath(paths.band);
        p.setOpacity(1);
    }
    pitchPath(p, ctx, b.pitchLoop, set);
    p.resetTransform();
}

// How a rack is placed this frame: its frame, the frame its body slides in, and how its window
// shows (a finite length, or fading out at its ends).
struct RackFrames {
    // The rack's own frame, built from the pose's axes and origin and then mapped to pixels.
    QTransform frame;
    // The frame shifted along the rack's x axis by the pose's shift.
    QTransform sliding;
    bool finite = false;
    bool fade = false;
};

// Fade: the body's fill and every stroke ramp from nothing at the window's ends.
QBrush ramp(const scene::RackDrawing& r, bool fade, const QColor& colour) {
    // Without fading this is a plain colour brush. The gradient runs along the rack's x over the
    // window; with window 0..100 and fade 0.1 it is clear at 0, full from 10 to 90, and clear
    // again at 100.
    if (!fade) return colour;
    QLinearGradient g(r.window.x0, 0, r.window.x1, 0);
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(0, clear);
    g.setColorAt(r.fade, colour);
    g.setColorAt(1 - r.fade, colour);
    g.setColorAt(1, clear);
    return g;
}

// Cosmetic, so width and dashes stay in pixels even though the brush is a gradient in the rack's
// frame; an empty dash list gives a solid line.
QPen rampPen(const scene::RackDrawing& r, bool fade, const QColor& colour, double width,
             const QVector<qreal>& dashes) {
    QPen pen(ramp(r, fade, colour), width, dashes.isEmpty() ? Qt::SolidLine : Qt::CustomDashLine,
             Qt::FlatCap, Qt::RoundJoin);
    if (!dashes.isEmpty()) pen.setDashPattern(dashes);
    pen.setCosmetic(true);
    return pen;
}

// The rack's reference, tip and root lines across its window.
void rackGuides(QPainter& p, const PartContext& ctx, const scene::RackDrawing& r,
                const RackFrames& f) {
    // A finite rack's guides slide with its body; otherwise they stay put in the rack's frame.
    const QTransform& guidesFrame = f.finite ? f.sliding : f.frame;
    const scene::GuideClass kinds[3] = {scene::GuideClass::Ref, scene::GuideClass::Tip,
                                        scene::GuideClass::Root};
    // The reference line at 0, the tip line at +ha and the root line at −hf, in the order of
    // `kinds`.
    const double ys[3] = {0, r.rack.ha, -r.rack.hf};
    const scene::ScreenTransform t = screenOf(guidesFrame);
    for (int k = 0; k < 3; ++k) {
        const GuideStyle style = guideStyle(kinds[k]);
        const auto pieces = scene::polylinePieces(
            scene::polylineShape({{r.window.x0, ys[k]}, {r.window.x1, ys[k]}}, false), t, ctx.width,
            ctx.height);
        p.setOpacity(style.opacity);
        if (f.fade) {
            // The ramp lives in the rack's frame: draw in it, from the pieces mapped back.
            p.setTransform(guidesFrame);
            p.setPen(rampPen(r, f.fade, ctx.colours.stroke, 1, style.dashes));
            p.drawPath(polylinePath(pieces));
        } else {
            p.resetTransform();
            p.setPen(dashedPen(ctx.colours.stroke, style.dashes));
            p.drawPath(pixelLines(pieces, t));
        }
    }
    p.setOpacity(1);
}

// The rack's body: its own outline when it has a length, else the stretch the pose cut.
void rackBody(QPainter& p, const PartContext& ctx, const ObjectDrawing& d, const ObjectPaths& paths,
              const ObjectPose& pose, const ObjectClasses& classes, const RackFrames& f) {
    // Unlike `bodyFill`, the hover check matches the object alone, as a rack has no wheel index.
    QColor fill = ctx.colours.gearFill;
    if (classes.selected)
        fill = ctx.colours.gearSelected;
    else if (ctx.hover && ctx.hover->id == d.id)
        fill = ctx.colours.gearHover;
    p.setBrush(ramp(*d.rack, f.fade, fill));
    p.setPen(rampPen(*d.rack, f.fade, ctx.colours.stroke, 1, {}));
    if (f.finite) {
        p.setTransform(f.sliding);
        p.drawPath(paths.rackBody);
    } else {
        p.setTransform(f.frame);
        // An endless rack's body is the stretch the pose cut, closed and filled even-odd like the
        // other bodies.
        QPainterPath body = polylinePath({pose.rack->body}, true);
        body.setFillRule(Qt::OddEvenFill);
        p.drawPath(body);
    }
    p.setBrush(Qt::NoBrush);
}

void rack(QPainter& p, const PartContext& ctx, const ObjectDrawing& d, const ObjectPaths& paths,
          const ObjectPose& pose, const ObjectClasses& classes) {
    // With no rack pose nothing is drawn: not guides, body or construction.
    if (!pose.rack) return;
    const scene::RackDrawing& r = *d.rack;
    const solver::RackFrame& rf = pose.rack->frame;
    RackFrames f;
    // QTransform takes the images of the x and y axes and then the translation, so `ex` and `ey`
    // are the rack's axes and `origin` its place.
    f.frame = QTransform(rf.ex.x, rf.ex.y, rf.ey.x, rf.ey.y, rf.origin.x, rf.origin.y) * ctx.world;
    f.finite = r.window.mode == geometry::RackMode::Length;
    f.fade = r.window.mode == geometry::RackMode::Fade;
    f.sliding = QTransform().translate(pose.rack->shift, 0) * f.frame;

    if (ctx.settings.guides) rackGuides(p, ctx, r, f);
    rackBody(p, ctx, d, paths, pose, classes, f);
    if (ctx.settings.curveTypes || ctx.settings.bezierNodes) {
        // Save and restore bound the clip to the construction drawing alone.
        p.save();
        if (r.clip) {
            // The clip rectangle is given in the fixed frame and set before the sliding transform,
            // so the clip does not slide with the body.
            p.setTransform(f.frame);
            p.setClipRect(QRectF(QPointF(r.clip->x0, r.clip->y0), QPointF(r.clip->x1, r.clip->y1)));
        }
        p.setTransform(f.sliding);
        construction(p, ctx, paths.rackConstruction, classes);
        p.restore();
    }
    p.resetTransform();
}

}  // namespace

QPen cosmeticPen(const QColor& colour, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    QPen pen(colour, width, Qt::SolidLine, cap, join);
    pen.setCosmetic(true);
    return pen;
}

void drawPart(QPainter& p, const PartContext& ctx,
              const std::shared_ptr<const scene::ObjectDrawing>& drawing, const ObjectPaths& paths,
              const ObjectPose& pose, const ObjectClasses& classes) {
    const ObjectDrawing& d = *drawing;
    // A rack drawing draws only the rack, even if it also lists other members.
    if (d.rack) {
        rack(p, ctx, d, paths, pose, classes);
        return;
    }
    // The shortest of the three lists bounds the loop, so a wheel is drawn only when it has a
    // drawing, a place and paths.
    const std::size_t wheels = std::min({d.wheels.size(), pose.wheels.size(), paths.wheels.size()});
    for (std::size_t w = 0; w < wheels; ++w)
        wheel(p, ctx, drawing, static_cast<int>(w), paths.wheels[w], pose.wheels[w], classes);
    if (d.carrier && pose.carrier) arms(p, ctx, *d.carrier, *pose.carrier);
    if (d.chain && pose.set) chain(p, ctx, d, paths, pose, classes);
    if (d.belt && pose.set) {
        // Below full opacity the belt is drawn into a layer laid down at once, so the band, edge
        // and teeth overlapping one another fade as one instead of darkening where they cross.
        const double opacity =
            classes.selected ? ctx.colours.beltOpacitySelected : ctx.colours.beltOpacity;
        if (opacity < 1)
            ctx.inLayer(p, opacity, [&](QPainter& layer) { belt(layer, ctx, d, paths, pose); });
        else
            belt(p, ctx, d, paths, pose);
    }
}

// Drawn in world coordinates, with cosmetic pens: the lines are 1.5 px wide and each contact is a
// round dot 8 px across.
void drawLineOfAction(QPainter& p, const PartContext& ctx, const scene::LineOfAction& loa) {
    p.setTransform(ctx.world);
    p.setOpacity(kLineOfActionOpacity);
    p.setPen(cosmeticPen(ctx.colours.accent, kLineOfActionWidth));
    p.drawPath(polylinePath(loa.lines));
    p.setOpacity(1);
    QVector<QPointF> dots;
    for (const Point c : loa.contacts) dots.push_back(toQt(c));
    p.setPen(cosmeticPen(ctx.colours.accent, kContactDot, Qt::RoundCap));
    p.drawPoints(dots.data(), static_cast<int>(dots.size()));
    p.resetTransform();
}

void drawDimensions(QPainter& p, const PartContext& ctx, const scene::DimensionOverlay& dims) {
    // Nothing at all is drawn, and no painter state is changed, when the overlay is empty.
    if (dims.lines.empty() && dims.arcs.empty() && dims.text.empty()) return;
    // The painter's transform is not changed here, as every piece below is mapped to pixels by
    // `t`.
    const scene::ScreenTransform t = screenOf(ctx.world);
    p.setOpacity(kDimensionOpacity);
    p.setBrush(Qt::NoBrush);
    p.setPen(dashedPen(ctx.colours.dimension, {4, 3}, Qt::RoundCap));
    for (const Polyline& line : dims.lines)
        p.drawPath(pixelLines(
            scene::polylinePieces(scene::polylineShape(line, false), t, ctx.width, ctx.height), t));
    // The arcs are mapped to pixels whole, not cut to the stage as the lines are.
    p.drawPath(pixelRuns(dims.arcs, t));
    p.setPen(cosmeticPen(ctx.colours.dimension, 1, Qt::RoundCap, Qt::RoundJoin));
    // The text is drawn solid, as a polyline stroke, not in the dashed pen of the lines and arcs.
    p.drawPath(pixelLines(dims.text, t));
    p.setOpacity(1);
}

}  // namespace dentara::views
