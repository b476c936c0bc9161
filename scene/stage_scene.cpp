// Stage drawings per kind and their poses. Shapes are the geometry pass's records, copied into
// the drawing once per change; the per-frame work is only poseOf.
#include "scene/stage_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "scene/screen_paths.h"
#include "scene/stroke_font.h"
#include "scene/wheel_decor.h"

namespace dentara::scene {

namespace {

using document::Kind;
using geometry::CurveType;
using solver::valueAt;

constexpr double kTwoPi = 2 * std::numbers::pi;

// Hit outlines are flattened to this share of the wheel's size, but never coarser than
// kHitTolerance: far below a pixel at any zoom that shows the wheel whole.
constexpr double kHitTolerance = 0.01;  // mm
constexpr double kHitRelative = 1e-4;

// Flattens each non-empty loop into one polyline at the given tolerance; empty loops are skipped,
// so there may be fewer polylines than loops.
std::vector<Polyline> flattenLoops(const std::vector<Loop>& loops, double tolerance) {
    std::vector<Polyline> out;
    for (const Loop& loop : loops)
        if (!loop.segments.empty()) out.push_back(geometry::flatten(loop.segments, tolerance));
    return out;
}

// The farthest start point of any segment from the origin, control points not counted; 0 for no
// segments. Used only to scale the hit-test tolerance.
double reachOf(const std::vector<Loop>& loops) {
    double r = 0;
    for (const Loop& loop : loops)
        for (const Segment& s : loop.segments) r = std::max(r, length(s.p0));
    return r;
}

// Appends the hole loops after the outline loops, which gives the outline-then-holes order the
// even-odd body fill relies on; with no hole set the outline comes back unchanged.
std::vector<Loop> withHoles(std::vector<Loop> outline,
                            const std::shared_ptr<const catalogues::HoleSet>& holes) {
    if (holes) outline.insert(outline.end(), holes->loops.begin(), holes->loops.end());
    return outline;
}

Loop circleLoop(Point centre, double r) {
    return {geometry::arcSegmentsAt(centre.x, centre.y, r, 0, kTwoPi)};
}

// Builds one wheel's drawing. The order matters: the tolerance and the hit outline read `body`
// before it is moved into the drawing, and the extent is taken last because it reads the body, the
// label strokes and the decor.
WheelDrawing wheelDrawing(std::vector<Loop> body, const geometry::Segments& outline,
                          const geometry::CurveTypes& types, Decor decor, bool labels) {
    WheelDrawing w;
    // The tolerance is the wheel's reach times kHitRelative, kept between 1e-4 and kHitTolerance.
    // For example, a reach of 50 mm gives 0.005 mm; 200 mm gives 0.02, capped to 0.01; an empty
    // body gives 0, raised to 1e-4.
    const double tolerance = std::min(kHitTolerance, std::max(1e-4, kHitRelative * reachOf(body)));
    w.outline = flattenLoops(body, tolerance);
    w.body = std::move(body);
    w.construction = constructionOf(outline, types);
    // Dropping the label before layout leaves `label` empty, so the extent also ignores the text.
    if (!labels) decor.label.reset();
    if (decor.label)
        w.label = layoutArcText(decor.label->text, decor.label->radius, decor.label->size).lines;
    w.decor = std::move(decor);
    w.extent = wheelExtent(w);
    return w;
}

// A wheel with no decor entry gets a default Decor, so a short decor list never indexes out of
// range.
Decor decorAt(const std::vector<Decor>& decor, std::size_t i) {
    return i < decor.size() ? decor[i] : Decor{};
}

// Leaves `d.rack` unset when either the geometry or the state lacks a rack. Length mode stores an
// exact body and a hit outline. The other modes keep `body` and `outline` empty and build their
// construction from the clip's tooth range. Only Fade mode sets `fade`.
void rackDrawing(ObjectDrawing& d, const pass::RackGeometry& g, const solver::ObjectState& s) {
    if (!g.rack || !s.rack) return;
    RackDrawing r{.rack = *g.rack, .window = shownWindow(g, s.rack->window)};
    const geometry::RackWindow& w = r.window;
    if (w.mode == geometry::RackMode::Length) {
        const geometry::RackOutline outline =
            geometry::rackOutline(r.rack, w.k0, w.k0 + std::max(1, w.teeth) - 1);
        r.body = outline.loop;
        r.outline = geometry::flatten(outline.loop.segments, kHitTolerance);
        r.construction = constructionOf(outline.loop.segments, outline.types);
    } else {
        r.clip = rackConstruction(r.rack, w);
        const geometry::RackOutline outline =
            geometry::rackOutline(r.rack, r.clip->teeth.first, r.clip->teeth.last);
        r.construction = constructionOf(outline.loop.segments, outline.types);
        if (w.mode == geometry::RackMode::Fade) r.fade = fadeFraction(w, r.rack.p);
    }
    d.rack = std::move(r);
}

// Builds the two plate shapes once. The hit polygons are taken from each link's first loop, the
// plate itself, before the inner link gains its rollers and pins. Only the plate therefore catches
// the pointer.
void chainDrawing(ObjectDrawing& d, const solver::ChainGeometry& c) {
    ChainDrawing chain{.path = c.path, .count = c.count};
    const double p = c.chain.p;
    const catalogues::PlateSpec outer = catalogues::plateSpec(c.chain, catalogues::Plate::Outer);
    const catalogues::PlateSpec inner = catalogues::plateSpec(c.chain, catalogues::Plate::Inner);
    chain.outerLink = {catalogues::linkPlateOutline(p, outer.depth, outer.waistRatio)};
    chain.innerLink = {catalogues::linkPlateOutline(p, inner.depth, inner.waistRatio)};
    chain.plates = {geometry::flatten(chain.outerLink.front().segments, kHitTolerance),
                    geometry::flatten(chain.innerLink.front().segments, kHitTolerance)};
    // The roller (diameter d1) and the pin circles sit at both pin centres, x = 0 and x = p, and
    // belong to the inner link only.
    for (const double x : {0.0, p}) {
        chain.innerLink.push_back(circleLoop({x, 0}, c.chain.d1 / 2));
        chain.innerLink.push_back(circleLoop({x, 0}, c.chain.pin / 2));
    }
    chain.pitchLoop = flattenPitchLoop(solver::offsetLoop(c.path, 0));
    d.chain = std::move(chain);
}

// A flat belt's band is its pitch loop. Its stripe radius is wheel A's R plus half the band width,
// falling back to the path's RA when wheel A has no record. A toothed belt's band line is offset
// by back/2 − a from the pitch line.
void beltDrawing(ObjectDrawing& d, const solver::BeltGeometry& b) {
    BeltDrawing belt{.path = b.path, .count = b.count, .flat = b.flat, .back = b.belt.back};
    const Loop pitch = solver::offsetLoop(b.path, 0);
    belt.pitchLoop = flattenPitchLoop(pitch);
    if (b.flat) {
        belt.band = belt.pitchLoop;
        belt.stripeRadius = (b.wheels[0] ? b.wheels[0]->R : b.path.RA) + b.belt.back / 2;
    } else {
        belt.band = flattenPitchLoop(solver::offsetLoop(b.path, b.belt.back / 2 - b.belt.a));
        // The tooth's y runs towards the wheels, to the right of the belt's travel: mirrored here
        // so that a plain turn by the tangent's angle places it.
        belt.tooth = catalogues::beltToothSection(b.belt);
        for (Segment& s : belt.tooth.segments)
            for (Point* q : {&s.p0, &s.p1, &s.p2, &s.p3}) q->y = -q->y;
    }
    d.belt = std::move(belt);
}

// The geometry record a drawing is keyed on: the outline, set, rack or first wheel.
std::shared_ptr<const void> geometryRecord(const pass::ObjectGeometry& geometry) {
    return std::visit(
        [](const auto& g) -> std::shared_ptr<const void> {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, pass::GearGeometry> ||
                          std::is_same_v<G, pass::InternalGeometry>)
                return g.g;
            else if constexpr (std::is_same_v<G, pass::RackGeometry>)
                return g.rack;
            else if constexpr (std::is_same_v<G, solver::PlanetaryGeometry>)
                return g.set;
            else
                return g.wheels[0];
        },
        geometry);
}

// The key copies the document object, the unit system and the labels setting, and holds the
// geometry record. A chain or belt path and a rack window are added as well, so a change to any of
// them also forces a rebuild.
DrawingKey keyOf(const document::Object& object, const pass::ObjectGeometry& geometry,
                 const solver::ObjectState& state, const SceneInput& input) {
    DrawingKey key{.object = object,
                   .unitSystem = input.units.unitSystem,
                   .labels = input.doc.settings.labels,
                   .geometry = geometryRecord(geometry)};
    if (const auto* c = std::get_if<solver::ChainGeometry>(&geometry)) key.path = c->path;
    if (const auto* b = std::get_if<solver::BeltGeometry>(&geometry)) key.path = b->path;
    if (state.rack) key.window = state.rack->window;
    return key;
}

// A frame at `from` whose x axis points at `to`, so a chain plate spans the chord between two
// pitch points.
Place towards(Point from, Point to) {
    return {from, std::atan2(to.y - from.y, to.x - from.x)};
}

}  // namespace

// Every segment contributes an anchor, and curved ones their two controls and handles, Rim
// segments included. Only the per-type curve lists skip Rim. A segment past the end of `types` is
// treated as a Tip.
Construction constructionOf(const geometry::Segments& segments, const geometry::CurveTypes& types) {
    Construction c;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const CurveType type = i < types.size() ? types[i] : CurveType::Tip;
        c.anchors.push_back(s.p0);
        if (!geometry::isStraight(s)) {
            c.handles.push_back({s.p0, s.p1});
            c.handles.push_back({s.p3, s.p2});
            c.controls.push_back(s.p1);
            c.controls.push_back(s.p2);
        }
        if (type == CurveType::Rim) continue;
        // The entries are kept in the order their types first appear. A linear search finds a
        // type's entry; a new type is inserted at the end and the returned iterator is used
        // directly.
        auto it = std::find_if(c.curves.begin(), c.curves.end(),
                               [type](const auto& entry) { return entry.first == type; });
        if (it == c.curves.end()) it = c.curves.insert(c.curves.end(), {type, {}});
        it->second.push_back(s);
    }
    return c;
}

// Decor entries are indexed by wheel: 0 for the gear body or the ring, 1 for the sun, 2 + i for
// planet i. Chain and belt sets use 0 and 1 for wheels A and B. A missing record or state leaves
// that kind undrawn.
std::optional<ObjectDrawing> buildDrawing(const document::Object& object,
                                          const pass::ObjectGeometry& geometry,
                                          const solver::ObjectState& state,
                                          const units::UnitContext& units, bool labels) {
    ObjectDrawing d{.id = object.id, .kind = document::kindOf(object)};
    const std::vector<Decor> decor = decorFor(object, geometry, units);
    std::visit(
        [&](const auto& g) {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, pass::GearGeometry> ||
                          std::is_same_v<G, pass::InternalGeometry>) {
                if (!g.g) return;
                d.wheels.push_back(wheelDrawing(withHoles(g.g->loops, g.holes), g.g->outline,
                                                g.g->types, decorAt(decor, 0), labels));
            } else if constexpr (std::is_same_v<G, pass::RackGeometry>) {
                rackDrawing(d, g, state);
            } else if constexpr (std::is_same_v<G, solver::PlanetaryGeometry>) {
                if (!g.set || !state.planetary) return;
                const solver::PlanetarySet& set = *g.set;
                d.wheels.push_back(wheelDrawing(withHoles(set.ring.loops, g.ringHoles),
                                                set.ring.outline, set.ring.types, decorAt(decor, 0),
                                                labels));
                d.wheels.push_back(wheelDrawing(withHoles(set.sun.loops, g.sunHoles),
                                                set.sun.outline, set.sun.types, decorAt(decor, 1),
                                                labels));
                // The number of planets drawn is the smaller of the rest angles and the solved
                // planets, so both `g.angles[i]` and the pose's planet index stay in range.
                const std::size_t planets =
                    std::min(g.angles.size(), state.planetary->planets.size());
                for (std::size_t i = 0; i < planets; ++i)
                    d.wheels.push_back(wheelDrawing(withHoles(set.planet.loops, g.planetHoles),
                                                    set.planet.outline, set.planet.types,
                                                    decorAt(decor, 2 + i), labels));
                d.carrier = CarrierDrawing{.a = g.a, .angles = g.angles};
            } else {
                if (!g.wheels[0] || !g.wheels[1] || !state.wheelSet) return;
                for (std::size_t w = 0; w < 2; ++w) {
                    Decor wheelDecor = decorAt(decor, w);
                    if constexpr (std::is_same_v<G, solver::ChainGeometry>)
                        if (g.hubs[w].hub) wheelDecor.hub = g.hubs[w].hub->r;
                    d.wheels.push_back(wheelDrawing(withHoles(g.wheels[w]->loops, g.holes[w]),
                                                    g.wheels[w]->outline, g.wheels[w]->types,
                                                    std::move(wheelDecor), labels));
                }
                if constexpr (std::is_same_v<G, solver::ChainGeometry>)
                    chainDrawing(d, g);
                else
                    beltDrawing(d, g);
            }
        },
        geometry);
    // Nothing drawable was produced, for example a gear whose outline record is null, so the
    // object is left out of the scene.
    if (d.wheels.empty() && !d.rack) return std::nullopt;
    return d;
}

// Squared distances are compared while scanning and a single root is taken at the end. Guides,
// hub, mark and marker are then compared as plain radii. For example, a marker at (30, 40) with r
// = 3 reaches 53 mm.
double wheelExtent(const WheelDrawing& w) {
    double r2 = 0;  // squared: one root at the end
    const auto reach = [&r2](Point p) { r2 = std::max(r2, p.x * p.x + p.y * p.y); };
    for (const Loop& loop : w.body)
        for (const Segment& s : loop.segments) {
            reach(s.p0);
            reach(s.p1);
            reach(s.p2);
            reach(s.p3);
        }
    for (const Polyline& line : w.label)
        for (const Point p : line) reach(p);
    double r = std::sqrt(r2);
    for (const Guide& g : w.decor.guides) r = std::max(r, g.radius);
    r = std::max({r, w.decor.hub, w.decor.mark, 2.0});  // a mark without a length is 2 mm
    return std::max(r, length({w.decor.marker.x, w.decor.marker.y}) + w.decor.marker.r);
}

// Draw order is the kinematic order, stably sorted by level, so objects on the same level keep
// their solver order. Each object then either reuses the previous scene's drawing with an equal
// key, sharing the same pointer, or gets a new one. Objects missing from the input simply do not
// carry over.
StageScene syncScene(const StageScene& previous, const SceneInput& input) {
    struct Pending {
        ObjectId id;
        int level;
    };
    std::vector<Pending> order;
    for (const ObjectId id : input.kin.order)
        if (const solver::ObjectState* s = solver::stateOf(input.kin, id))
            order.push_back({id, s->level});
    std::stable_sort(order.begin(), order.end(),
                     [](const Pending& a, const Pending& b) { return a.level < b.level; });

    StageScene scene;
    for (const Pending& p : order) {
        const document::Object* object = document::findObject(input.doc, p.id);
        const auto geometry = input.geo.objects.find(p.id);
        const solver::ObjectState* state = solver::stateOf(input.kin, p.id);
        // An object needs a document entry, a geometry record and a kinematic state to be drawn;
        // lacking any of them, it is skipped rather than drawn stale.
        if (!object || geometry == input.geo.objects.end() || !state) continue;
        DrawingKey key = keyOf(*object, geometry->second, *state, input);
        // The previous scene is searched linearly by drawing id, so each sync is quadratic in the
        // object count.
        const auto old =
            std::find_if(previous.objects.begin(), previous.objects.end(),
                         [&](const SceneEntry& e) { return e.drawing && e.drawing->id == p.id; });
        if (old != previous.objects.end() && old->key == key) {
            scene.objects.push_back({std::move(key), old->drawing, p.level});
            continue;
        }
        auto drawing =
            buildDrawing(*object, geometry->second, *state, input.units, input.doc.settings.labels);
        if (!drawing) continue;
        scene.objects.push_back(
            {std::move(key), std::make_shared<const ObjectDrawing>(std::move(*drawing)), p.level});
    }
    return scene;
}

// The branch is chosen from the state, in order: rack, planetary set, wheel set, single rotation.
// A state with none of these gets an empty pose. The order in which poses are pushed matches the
// order of `drawing.wheels`.
ObjectPose poseOf(const ObjectDrawing& drawing, double angle, const solver::ObjectState& s,
                  std::span<const double> thetas) {
    ObjectPose pose;
    const Point centre{s.x, s.y};
    if (drawing.rack && s.rack) {
        const RackDrawing& r = *drawing.rack;
        // A rack without a travel function stands at travel 0.
        const double travel = s.travel ? valueAt(*s.travel, thetas) : 0;
        RackPlace place{.frame = s.rack->frame};
        if (r.window.mode == geometry::RackMode::Length) {
            place.shift = geometry::rackShift(r.window, r.rack.p, travel);
        } else {
            place.shift = rackSlide(travel, r.rack.p);
            // Endless racks rebuild the visible polygon for every pose from the wrapped slide.
            // That per-frame rebuild is why their drawing keeps no body.
            place.body = rackWindowPolygon(r.rack, r.window.x0, r.window.x1, place.shift);
        }
        pose.rack = std::move(place);
    } else if (s.planetary) {
        const solver::PlanetaryState& ps = *s.planetary;
        pose.wheels.push_back({centre, valueAt(ps.ring, thetas)});
        pose.wheels.push_back({centre, valueAt(ps.sun, thetas)});
        // Wheels 0 and 1 are the ring and the sun, so drawing wheel i is planet i − 2. The loop
        // stops at whichever runs out first, the drawn wheels or the solved planets.
        for (std::size_t i = 2; i < drawing.wheels.size() && i - 2 < ps.planets.size(); ++i)
            pose.wheels.push_back(
                {solver::planetCentre(s, i - 2, thetas), valueAt(ps.planets[i - 2].rot, thetas)});
        pose.carrier = Place{centre, valueAt(ps.carrier, thetas)};
    } else if (s.wheelSet) {
        const solver::WheelSetState& ws = *s.wheelSet;
        pose.wheels.push_back({centre, valueAt(ws.a, thetas)});
        pose.wheels.push_back({{ws.bx, ws.by}, valueAt(ws.b, thetas)});
        pose.set = Place{centre, angle};
        // The chain parameter is turned into a loop position u. Piece i then stands at u + i
        // pitches: chain plates span from pitch point u + i to u + i + 1, while belt teeth follow
        // the path tangent at u + i.
        const double chain = valueAt(ws.chain, thetas);
        const solver::DrivePath* path = drawing.chain  ? &drawing.chain->path
                                        : drawing.belt ? &drawing.belt->path
                                                       : nullptr;
        const int count = drawing.chain  ? drawing.chain->count
                          : drawing.belt ? drawing.belt->count
                                         : 0;
        // A zero count, a flat belt for instance, places no links or teeth.
        if (path && count > 0) {
            const double u = solver::loopPosition(*path, chain);
            pose.links.reserve(static_cast<std::size_t>(count));
            if (drawing.chain) {
                for (int i = 0; i < count; ++i)
                    pose.links.push_back(towards(solver::pathPosition(*path, u + i).point,
                                                 solver::pathPosition(*path, u + i + 1).point));
            } else {
                for (int i = 0; i < count; ++i) {
                    const solver::PathPoint q = solver::pathPosition(*path, u + i);
                    pose.links.push_back({q.point, std::atan2(q.tangent.y, q.tangent.x)});
                }
            }
        }
        // Dashes move towards the start of a path as their offset grows; the belt runs forwards.
        if (drawing.belt && drawing.belt->flat) pose.stripe = -chain * drawing.belt->stripeRadius;
    } else if (s.rot) {
        pose.wheels.push_back({centre, valueAt(*s.rot, thetas)});
    }
    return pose;
}

// Poses come out in the scene's order, one for each entry, so pose i belongs to
// `scene.objects[i]`. An entry whose state or document object is gone gets a default, empty pose.
std::vector<ObjectPose> scenePoses(const StageScene& scene, const SceneInput& input,
                                   std::span<const double> thetas) {
    std::vector<ObjectPose> poses;
    poses.reserve(scene.objects.size());
    for (const SceneEntry& e : scene.objects) {
        const solver::ObjectState* state = solver::stateOf(input.kin, e.drawing->id);
        const document::Object* object = document::findObject(input.doc, e.drawing->id);
        poses.push_back(state && object ? poseOf(*e.drawing, object->angle, *state, thetas)
                                        : ObjectPose{});
    }
    return poses;
}

}  // namespace dentara::scene
