// Scene composition, object by object. Angles come from the kinematic solution's forms at the
// given drive angles; shapes are the geometry pass's records, shared and never modified.
//
// Guide circles: a part's `guides` (what the SVG and DXF exports draw) are the circles listed
// below per kind — a planetary member has only its reference circle, a chain wheel its pitch
// and hub circles. The part's `decor` record carries the fuller set of the 2-D stage and the
// 3-D view (root, base, reference and tip). The two lists differ on purpose; exports follow
// the part's own list.
#include "scene/compose.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_set>
#include <variant>

#include "core/catalogues/belts.h"
#include "core/document/shared_parameters.h"
#include "core/geometry/cache.h"
#include "scene/stroke_font.h"
#include "scene/wheel_decor.h"

namespace dentara::scene {

namespace {

using document::Kind;
using document::Object;
using solver::ObjectState;
using solver::valueAt;

// A double helical groove's bottom lies a quarter module beyond the root circle (into the
// material: inside an external gear's root, outside a ring's).
constexpr double kGrooveModules = 0.25;

// A flat belt is drawn in segments no longer than this, and at least kMinFlatSegments. mm.
constexpr double kFlatSegmentLength = 20;
constexpr int kMinFlatSegments = 8;

// A local frame placed in the world: o + x·ex + y·ey.
struct Frame {
    // By default the frame is the identity: its origin is at zero and its axes lie along world x
    // and y.
    Point o{}, ex{1, 0}, ey{0, 1};
    Point operator()(Point p) const { return o + ex * p.x + ey * p.y; }
};

// A rack pose uses the solver's rack frame with its origin slid along ex by the current shift. Any
// other pose is a rotation by rot about (x, y).
Frame frameOf(const Pose& pose) {
    if (pose.rack) {
        const solver::RackFrame& f = pose.rack->frame;
        return {f.origin + f.ex * pose.rack->shift, f.ex, f.ey};
    }
    const double c = std::cos(pose.rot), s = std::sin(pose.rot);
    // For example, a pose at (10, 0) turned by 90° has ex = (0, 1) and ey = (−1, 0), so it sends
    // local (1, 0) to (10, 1).
    return {{pose.x, pose.y}, {c, s}, {-s, c}};
}

// Each segment is carried over point by point (p0 to p3). The loop order and the segment counts
// stay as they were.
std::vector<Loop> placeLoops(const std::vector<Loop>& loops, const Frame& frame) {
    std::vector<Loop> placed;
    placed.reserve(loops.size());
    for (const Loop& loop : loops) {
        Loop& out = placed.emplace_back();
        out.segments.reserve(loop.segments.size());
        for (const Segment& s : loop.segments)
            out.segments.push_back({frame(s.p0), frame(s.p1), frame(s.p2), frame(s.p3)});
    }
    return placed;
}

double faceWidth(const Object& object) {
    return std::visit(
        [](const auto& p) -> double {
            // The choice is made per variant alternative at compile time: parameters with a
            // thickness member give it as the face width, and all others give 0.
            if constexpr (requires { p.thickness; }) return p.thickness;
            return 0;
        },
        object.params);
}

std::vector<Loop> holeLoops(const std::shared_ptr<const catalogues::HoleSet>& holes) {
    // A missing hole set gives no loops rather than failing.
    return holes ? holes->loops : std::vector<Loop>{};
}

template <typename T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The tooth form of a part: the object's, with the member's hand. Wheel sets are always spur.
HelixSpec helixFor(const Object& object, std::optional<document::SetPart> part = std::nullopt) {
    if (document::isWheelSet(document::kindOf(object))) return {};
    const document::Helix& helix = document::helixOf(object);
    // The hand comes from the member, so each member of a planetary set gets its own hand. An
    // empty gap is recorded in the cache key as "auto".
    return {.form = helix.form,
            .angle = helix.angle,
            .hand = document::memberHand(object, part),
            .gap = document::grooveWidth(object)};
}

// Every helix field that shapes the solid goes into the key, so two parts share a cached solid
// only when form, angle, hand and gap all agree.
void addHelix(geometry::CacheKey& key, const HelixSpec& helix) {
    key.add(document::toString(helix.form)).add(helix.angle).add(document::toString(helix.hand));
    if (helix.gap)
        key.add(*helix.gap);
    else
        key.add("auto");
}

void addGroove(geometry::CacheKey& key, const Groove& groove) {
    // Each present value is tagged with its letter, so a radial groove and a height groove with
    // the same number give different keys. A part without a groove adds nothing.
    if (groove.r) key.add("r").add(*groove.r);
    if (groove.y) key.add("y").add(*groove.y);
}

// A shared record's sub-record (a set's sun, planet or ring) as a record of its own, owned by
// the whole: each gets its own number while the set lives.
template <typename Whole, typename Part>
std::shared_ptr<const void> member(const std::shared_ptr<const Whole>& whole, const Part& part) {
    // The aliasing constructor points at the member but shares ownership of the whole set.
    // RecordNumbers therefore sees the member's own address, and that record expires only with the
    // set.
    return std::shared_ptr<const void>(whole, &part);
}

// One wheel before placement.
struct Wheel {
    std::vector<Loop> outline;         // outline loops, local
    std::vector<Loop> holes;           // hole loops, local
    Point centre{};                    // world, mm
    double rot = 0;                    // rad
    std::vector<double> guideRadii{};  // the part's guide circles (radius > 0 only are drawn)
    double mark = 0;                   // half-length of the centre mark's arms, mm
    std::optional<Decor> decor{};
};

// The Composer builds the scene parts for one composeScene call. object() sends each object's
// geometry to a builder, every builder appends to parts_, and take() hands the list over. It holds
// references to the input and the numbering, so it must not outlive them.
class Composer {
public:
    Composer(const SceneInput& input, std::span<const double> thetas, SceneOptions options,
             RecordNumbers& numbers)
        : in_(input), thetas_(thetas), options_(options), numbers_(numbers) {}

    void object(const Object& object) {
        const auto geometry = in_.geo.objects.find(object.id);
        const ObjectState* state = solver::stateOf(in_.kin, object.id);
        // Objects with no geometry record or no solved state are skipped without a part.
        if (geometry == in_.geo.objects.end() || !state) return;
        // Decor is indexed per member: 0 for a single wheel; ring 0, sun 1 and planets from 2 for
        // a planetary set; A 0 and B 1 for a wheel set. An index beyond the list yields no decor.
        const std::vector<Decor> decor = decorFor(object, geometry->second, in_.units);
        const auto decorAt = [&decor](std::size_t i) {
            return i < decor.size() ? std::optional<Decor>(decor[i]) : std::nullopt;
        };
        std::visit(
            [&](const auto& g) {
                using G = std::decay_t<decltype(g)>;
                // The alternatives are matched at compile time, and the last branch takes the
                // remaining alternative as belt geometry.
                if constexpr (std::is_same_v<G, pass::GearGeometry>)
                    toothedWheel(object, g, *state, decorAt(0), -1);
                else if constexpr (std::is_same_v<G, pass::InternalGeometry>)
                    toothedWheel(object, g, *state, decorAt(0), +1);
                else if constexpr (std::is_same_v<G, pass::RackGeometry>)
                    rack(object, g, *state);
                else if constexpr (std::is_same_v<G, solver::PlanetaryGeometry>)
                    planetary(object, g, *state, decor);
                else if constexpr (std::is_same_v<G, solver::ChainGeometry>)
                    chain(object, g, *state, decor);
                else
                    belt(object, g, *state, decor);
            },
            geometry->second);
    }

    // take() moves the parts out, so it belongs after the last object() call.
    std::vector<ScenePart> take() { return std::move(parts_); }

private:
    double angle(const std::optional<solver::RotationForm>& form) const {
        // A part with no rotation form stands at angle 0.
        return form ? valueAt(*form, thetas_) : 0;
    }

    // Fills the loops, pose, decorations and, unless light, everything placed in the world.
    ScenePart& wheel(ObjectId id, std::string name, std::string memberName, double thickness,
                     Wheel w) {
        // The returned reference points into parts_ and stays valid only until the next
        // emplace_back. Each caller therefore finishes a part before adding another.
        ScenePart& part = parts_.emplace_back();
        part.id = id;
        part.name = std::move(name);
        part.thickness = thickness;
        // Outline loops come first and hole loops after them. toothedSolid relies on this order to
        // tell toothed loops from plain ones by index.
        part.localLoops = concat(std::move(w.outline), w.holes);
        part.pose = {.x = w.centre.x, .y = w.centre.y, .rot = w.rot, .rack = {}, .bend = {}};
        part.member = std::move(memberName);
        if (w.decor) w.decor->member = part.member;
        part.decor = std::move(w.decor);
        // Light parts stop here with only their local loops, pose and decor. World loops, marks,
        // labels and guides stay empty.
        if (options_.light) return part;

        const Frame frame = frameOf(part.pose);
        part.world = placeLoops(part.localLoops, frame);
        // The centre mark is a cross of two arms through the centre, each reaching mark either
        // way, turned with the part.
        if (w.mark > 0) {
            const double c = w.mark;
            part.marks = {{frame({-c, 0}), frame({c, 0})}, {frame({0, -c}), frame({0, c})}};
        }
        if (part.decor && part.decor->label) {
            const Label& label = *part.decor->label;
            // Label text is laid out along an arc in the part's local frame, and then every point
            // of each polyline is moved into the world.
            for (Polyline& line : layoutArcText(label.text, label.radius, label.size).lines) {
                for (Point& p : line) p = frame(p);
                part.labels.push_back(std::move(line));
            }
        }
        // Guides are world circles about the centre, so rotation does not affect them. Radii that
        // are not above zero are skipped.
        for (const double r : w.guideRadii)
            if (r > 0) part.guides.push_back({.x = w.centre.x, .y = w.centre.y, .r = r});
        return part;
    }

    // A toothed wheel's solid: the first outline loop carries teeth unless `allTeeth`.
    void toothedSolid(ScenePart& part, const std::shared_ptr<const void>& outlineRecord,
                      const std::shared_ptr<const void>& holesRecord, std::size_t outlineLoops,
                      bool allTeeth, HelixSpec helix, double radius, Groove groove) {
        SolidSpec solid{.teeth = {},
                        .plain = {},
                        .helix = std::move(helix),
                        .radius = radius,
                        .groove = groove,
                        .rack = false};
        // With allTeeth every outline loop is toothed; otherwise at most the first is. For
        // example, 2 outline loops and 3 holes without allTeeth give loop 0 toothed and loops 1 to
        // 4 plain.
        const std::size_t teeth = allTeeth ? outlineLoops : std::min<std::size_t>(1, outlineLoops);
        for (std::size_t i = 0; i < part.localLoops.size(); ++i)
            (i < teeth ? solid.teeth : solid.plain).push_back(part.localLoops[i]);
        geometry::CacheKey key("wheel");
        // The key names the shapes by their record numbers rather than their contents. It
        // therefore changes whenever the geometry pass hands over a new record.
        key.add(numbers_.number(outlineRecord)).add(numbers_.number(holesRecord));
        key.add(part.thickness);
        addHelix(key, solid.helix);
        key.add(radius);
        addGroove(key, groove);
        part.key = key.text();
        part.solid = std::move(solid);
    }

    // A gear or an internal gear: one wheel at the object's centre. The groove of a double
    // helix lies inside a gear's roots and outside a ring's (grooveSide −1 and +1).
    template <typename Geometry>
    void toothedWheel(const Object& object, const Geometry& g, const ObjectState& s,
                      std::optional<Decor> decor, double grooveSide) {
        // A gear without a tooth outline gives no part at all.
        if (!g.g) return;
        Wheel w{.outline = g.g->loops,
                .holes = holeLoops(g.holes),
                .centre = {s.x, s.y},
                .rot = angle(s.rot),
                .guideRadii = {g.rf, g.rb, g.r, g.ra},
                .mark = std::max(1.6, std::min(4.0, 0.12 * g.r)),
                .decor = std::move(decor)};
        ScenePart& part =
            wheel(object.id, baseName(object), "body", faceWidth(object), std::move(w));
        // The groove radius is the root radius shifted by a quarter module. For example, rf = 18
        // and m = 2 give 17.5 mm on a gear and 18.5 mm on a ring.
        toothedSolid(part, g.g, g.holes, g.g->loops.size(), false, helixFor(object), g.r,
                     {.r = g.rf + grooveSide * kGrooveModules * g.g->m, .y = {}});
    }

    void planetary(const Object& object, const solver::PlanetaryGeometry& p, const ObjectState& s,
                   const std::vector<Decor>& decor) {
        // Without both the set's shapes and its solved state, nothing of the set is drawn.
        if (!p.set || !s.planetary) return;
        const solver::PlanetaryState& ps = *s.planetary;
        // The sun's module serves the whole set for the groove offsets below.
        const double m = p.set->sun.m;
        const double thickness = faceWidth(object);
        const std::string base = baseName(object);
        const auto decorAt = [&decor](std::size_t i) {
            return i < decor.size() ? std::optional<Decor>(decor[i]) : std::nullopt;
        };

        const geometry::InternalGear& ring = p.set->ring;
        ScenePart& ringPart = wheel(object.id, base + " ring", "ring", thickness,
                                    {.outline = ring.loops,
                                     .holes = holeLoops(p.ringHoles),
                                     .centre = {s.x, s.y},
                                     .rot = valueAt(ps.ring, thetas_),
                                     .guideRadii = {ring.r},
                                     .mark = 3,
                                     .decor = decorAt(0)});
        // member() gives the ring its own record number inside the shared set record, so the
        // solids of the ring, sun and planets get distinct keys.
        toothedSolid(ringPart, member(p.set, ring), p.ringHoles, ring.loops.size(), false,
                     helixFor(object, document::SetPart::Ring), ring.r,
                     {.r = ring.rf + kGrooveModules * m, .y = {}});

        const geometry::ExternalGear& sun = p.set->sun;
        ScenePart& sunPart = wheel(object.id, base + " sun", "sun", thickness,
                                   {.outline = sun.loops,
                                    .holes = holeLoops(p.sunHoles),
                                    .centre = {s.x, s.y},
                                    .rot = valueAt(ps.sun, thetas_),
                                    .guideRadii = {sun.r},
                                    .mark = std::max(1.6, 0.12 * sun.r),
                                    .decor = decorAt(1)});
        // The sun and the planets have every outline loop toothed; the ring only its first.
        toothedSolid(sunPart, member(p.set, sun), p.sunHoles, sun.loops.size(), true,
                     helixFor(object, document::SetPart::Sun), sun.r,
                     {.r = sun.rf - kGrooveModules * m, .y = {}});

        const geometry::ExternalGear& planet = p.set->planet;
        // Only planets that have both a placement angle and a solved state are drawn. Extra
        // entries on either side are ignored.
        const std::size_t count = std::min(p.angles.size(), ps.planets.size());
        for (std::size_t i = 0; i < count; ++i) {
            // Names count planets from 1 and member tags from 0. All planets share one shape
            // record, one hole set and one helix, and so one solid key.
            ScenePart& part = wheel(object.id, base + " planet " + std::to_string(i + 1),
                                    "planet:" + std::to_string(i), thickness,
                                    {.outline = planet.loops,
                                     .holes = holeLoops(p.planetHoles),
                                     .centre = solver::planetCentre(s, i, thetas_),
                                     .rot = valueAt(ps.planets[i].rot, thetas_),
                                     .guideRadii = {planet.r},
                                     .mark = std::max(1.6, 0.12 * planet.r),
                                     .decor = decorAt(2 + i)});
            toothedSolid(part, member(p.set, planet), p.planetHoles, planet.loops.size(), true,
                         helixFor(object, document::SetPart::Planets), planet.r,
                         {.r = planet.rf - kGrooveModules * m, .y = {}});
        }
    }

    // Wheel B stands at the set's secondary centre; both wheels turn by their own forms.
    Wheel setWheel(const ObjectState& s, std::size_t w, std::vector<Loop> outline,
                   const std::shared_ptr<const catalogues::HoleSet>& holes,
                   std::vector<double> guides, const std::vector<Decor>& decor) {
        // Precondition: s.wheelSet is set. Both chain() and belt() check it before calling.
        const solver::WheelSetState& ws = *s.wheelSet;
        return {.outline = std::move(outline),
                .holes = holeLoops(holes),
                .centre = w == 0 ? Point{s.x, s.y} : Point{ws.bx, ws.by},
                .rot = valueAt(w == 0 ? ws.a : ws.b, thetas_),
                .guideRadii = std::move(guides),
                .mark = 3,
                .decor = w < decor.size() ? std::optional<Decor>(decor[w]) : std::nullopt};
    }

    void chain(const Object& object, const solver::ChainGeometry& c, const ObjectState& s,
               const std::vector<Decor>& decor) {
        // Without both sprocket shapes and the wheel-set state, the chain draws nothing, links
        // included.
        if (!s.wheelSet || !c.wheels[0] || !c.wheels[1]) return;
        const std::string base = baseName(object);
        for (std::size_t w = 0; w < 2; ++w) {
            const geometry::Sprocket& sprocket = *c.wheels[w];
            const std::optional<solver::WheelHub>& hub = c.hubs[w].hub;
            std::vector<double> guides = {sprocket.R};
            if (hub) guides.push_back(hub->r);
            // With a hub, the part is as thick as the hub width; without one, as thick as the
            // body.
            ScenePart& part = wheel(object.id, base + " sprocket " + (w == 0 ? "A" : "B"),
                                    w == 0 ? "A" : "B", hub ? hub->width : c.body,
                                    setWheel(s, w, sprocket.loops, c.holes[w], guides, decor));
            // topZ is half the body thickness whether or not a hub is present.
            part.topZ = c.body / 2;
            // Only the first outline loop goes into the sprocket solid, and an empty shape gives
            // an empty loop.
            SprocketSpec spec{.outline = sprocket.loops.empty() ? Loop{} : sprocket.loops.front(),
                              .holes = holeLoops(c.holes[w]),
                              .body = c.body,
                              .chamfer = c.chamfer,
                              .rStart = sprocket.rFlank,
                              .hub = hub};
            geometry::CacheKey key("sprocket");
            key.add(numbers_.number(c.wheels[w])).add(numbers_.number(c.holes[w]));
            key.add(spec.body).add(spec.chamfer).add(spec.rStart);
            // Without a hub, a fixed tag keeps the keys of plain sprockets apart from those of
            // hubbed ones.
            if (hub)
                key.add(hub->r).add(hub->width).add(document::toString(hub->side));
            else
                key.add("nohub");
            part.key = key.text();
            part.sprocket = std::move(spec);
        }
        // Links are added only when the options ask for belts.
        if (options_.belts) links(object, c, s);
    }

    void links(const Object& object, const solver::ChainGeometry& c, const ObjectState& s) {
        const double psi = object.angle;
        const Frame set = frameOf({.x = s.x, .y = s.y, .rot = psi, .rack = {}, .bend = {}});
        // u is the chain's current place along the path loop in pitches, so link i spans path
        // positions u + i to u + i + 1.
        const double u = solver::loopPosition(c.path, valueAt(s.wheelSet->chain, thetas_));
        const double thickness = catalogues::widthOverPlates(c.chain);
        const std::string base = baseName(object) + " link ";
        // Two cache keys serve all the links: one for outer plates and one for inner plates.
        const std::string keys[2] = {
            geometry::CacheKey("link").add(c.chain.key).add("outer").text(),
            geometry::CacheKey("link").add(c.chain.key).add("inner").text()};
        for (int i = 0; i < c.count; ++i) {
            const Point h = solver::pathPosition(c.path, u + i).point;
            const Point q = solver::pathPosition(c.path, u + i + 1).point;
            // The link is placed at its first pin in the world. It turns by the set's angle plus
            // the local direction from this pin to the next.
            const Point at = set(h);
            const Point along = q - h;
            ScenePart& part = parts_.emplace_back();
            part.id = object.id;
            part.name = base + std::to_string(i + 1);
            part.thickness = thickness;
            part.pose = {.x = at.x,
                         .y = at.y,
                         .rot = psi + std::atan2(along.y, along.x),
                         .rack = {},
                         .bend = {}};
            // Even indices are outer links and odd indices inner links.
            const bool outer = i % 2 == 0;
            part.link =
                LinkSpec{.kind = outer ? LinkKind::Outer : LinkKind::Inner, .chain = c.chain};
            part.key = keys[outer ? 0 : 1];
        }
    }

    void belt(const Object& object, const solver::BeltGeometry& b, const ObjectState& s,
              const std::vector<Decor>& decor) {
        if (!s.wheelSet || !b.wheels[0] || !b.wheels[1]) return;
        const std::string base = baseName(object);
        const double thickness = faceWidth(object);
        for (std::size_t w = 0; w < 2; ++w) {
            const geometry::Pulley& pulley = *b.wheels[w];
            // A pulley without a positive R uses Ro for its guide circle and for its solid's
            // radius.
            const double R = pulley.R > 0 ? pulley.R : pulley.Ro;
            ScenePart& part =
                wheel(object.id, base + " pulley " + (w == 0 ? "A" : "B"), w == 0 ? "A" : "B",
                      thickness, setWheel(s, w, pulley.loops, b.holes[w], {R}, decor));
            toothedSolid(part, b.wheels[w], b.holes[w], pulley.loops.size(), false,
                         helixFor(object), R, {});
        }
        // The belt itself is added only when the options ask for belts.
        if (options_.belts) beltPart(object, b, s, thickness);
    }

    void beltPart(const Object& object, const solver::BeltGeometry& b, const ObjectState& s,
                  double thickness) {
        // The belt length in mm is the path's total in pitches times the pitch. For example, 100
        // pitches of 5 mm give 500 mm.
        const double L = b.path.total * b.path.p;
        // A flat belt is split by length, into at least 8 pieces: 500 mm gives ceil(25) = 25
        // segments, and 100 mm gives 8. A toothed belt takes the geometry's count.
        const int n =
            b.flat ? std::max(kMinFlatSegments, static_cast<int>(std::ceil(L / kFlatSegmentLength)))
                   : b.count;
        // A count that is not positive, or a length that is not positive or is NaN, leaves the
        // belt out.
        if (n <= 0 || !(L > 0)) return;
        // Each segment spans L/n mm, and the bend radius is the smaller of RA and RB.
        BeltSpec spec{.tooth = {},
                      .a = b.belt.a,
                      .back = b.belt.back,
                      .pitch = L / n,
                      .count = n,
                      .bendRadius = std::min(b.path.RA, b.path.RB)};
        // A flat belt, or one whose catalogue entry gives no tooth section, keeps an empty tooth
        // loop.
        if (Loop tooth = catalogues::beltToothSection(b.belt); !b.flat && !tooth.segments.empty())
            spec.tooth = std::move(tooth);
        // A flat belt always starts at 0. A toothed belt starts at its solved travel along the
        // loop, so its teeth move with the drive.
        const double s0 =
            b.flat ? 0 : solver::loopPosition(b.path, valueAt(s.wheelSet->chain, thetas_));
        ScenePart& part = parts_.emplace_back();
        part.id = object.id;
        part.name = baseName(object) + " belt";
        part.thickness = thickness;
        // The pose carries the set's place and angle, and the bend carries the path and start that
        // bendVertex uses to place each strip vertex.
        part.pose = {.x = s.x,
                     .y = s.y,
                     .rot = object.angle,
                     .rack = {},
                     .bend = Bend{.path = b.path, .s0 = s0}};
        // The key leaves s0 out, so the same strip shape serves the belt at every position and the
        // motion comes only from the bend.
        part.key = geometry::CacheKey("belt")
                       .add(b.belt.key)
                       .add(n)
                       .add(L, 4)
                       .add(thickness)
                       .add(spec.bendRadius, 4)
                       .text();
        part.belt = std::move(spec);
    }

    void rack(const Object& object, const pass::RackGeometry& g, const ObjectState& s) {
        if (!g.rack || !s.rack) return;
        const geometry::Rack& r = *g.rack;
        const double p = g.pitch;
        geometry::RackWindow window;
        // A solved window decides which stretch of the rack is shown.
        if (s.rack->window) {
            window = *s.rack->window;
        } else {  // the rack's own teeth about its origin
            // Without a solved window, the rack shows its own teeth about its origin. For example,
            // 9 teeth at p = 5 give half = 4, k0 = −4, x0 = −20 and x1 = 25.
            const int half = g.teeth / 2;
            window.mode = geometry::RackMode::Length;
            window.k0 = -half;
            window.x0 = -half * p;
            window.x1 = (g.teeth - half) * p;
            window.teeth = g.teeth;
        }
        const double shift = geometry::rackShift(window, p, angle(s.travel));
        // The tooth range follows the shift, so only teeth inside the window are outlined. This is
        // why the key below holds first and last.
        const geometry::ToothRange teeth = geometry::rackToothRange(window, p, shift);
        const Loop loop = geometry::rackOutline(r, teeth.first, teeth.last).loop;

        ScenePart& part = parts_.emplace_back();
        part.id = object.id;
        part.name = baseName(object);
        part.thickness = faceWidth(object);
        part.localLoops = {loop};
        part.pose.rack = RackPose{.frame = s.rack->frame, .shift = shift};
        // A rack gets no marks, labels or guides; light only skips its world loops.
        if (!options_.light) part.world = placeLoops(part.localLoops, frameOf(part.pose));
        // The groove is a height below the reference line: the dedendum plus a quarter module. For
        // example, hf = 2.5 and m = 2 give y = −3.
        const Groove groove{.r = {}, .y = -r.hf - kGrooveModules * r.m};
        part.solid = SolidSpec{.teeth = {loop},
                               .plain = {},
                               .helix = helixFor(object),
                               .radius = 0,
                               .groove = groove,
                               .rack = true};
        // Guide lines sit at the reference line (0), the tip (+ha) and the root (−hf), spanning
        // the window. slide is set only in Length mode.
        if (options_.decor)
            part.rackDecor = RackDecor{
                .rack = {{GuideClass::Ref, 0}, {GuideClass::Tip, r.ha}, {GuideClass::Root, -r.hf}},
                .x0 = window.x0,
                .x1 = window.x1,
                .slide = window.mode == geometry::RackMode::Length};
        geometry::CacheKey key("rack");
        key.add(numbers_.number(g.rack)).add(teeth.first).add(teeth.last).add(part.thickness);
        addHelix(key, part.solid->helix);
        addGroove(key, groove);
        part.key = key.text();
    }

    // in_ and numbers_ are references, so the composer must not outlive the input or the numbering
    // it was built with.
    const SceneInput& in_;
    std::span<const double> thetas_;
    SceneOptions options_;
    RecordNumbers& numbers_;
    std::vector<ScenePart> parts_;
};

// All follows the solver's order. Selected gives at most the one selected id. Listed keeps the
// caller's order and drops repeats after the first, so 3, 1, 3 becomes 3, 1.
std::vector<ObjectId> chosen(const SceneInput& input, const Which& which) {
    switch (which.scope) {
        case Scope::All:
            return input.kin.order;
        case Scope::Selected:
            if (input.doc.selectedId) return {*input.doc.selectedId};
            return {};
        case Scope::Listed: {
            std::vector<ObjectId> ids;
            std::unordered_set<int> seen;
            for (const ObjectId id : which.ids)
                if (seen.insert(id.value).second) ids.push_back(id);
            return ids;
        }
    }
    return {};
}

}  // namespace

int RecordNumbers::number(const std::shared_ptr<const void>& record) {
    // A null record is numbered 0, and live records are numbered from next_ upwards.
    if (!record) return 0;
    // Freed records are pruned only when the table reaches pruneAt_. The threshold then becomes
    // twice the surviving count, never below 64, so the cost of pruning spreads thinly over the
    // calls.
    if (entries_.size() >= pruneAt_) {
        std::erase_if(entries_, [](const auto& entry) { return entry.second.record.expired(); });
        pruneAt_ = std::max<std::size_t>(64, 2 * entries_.size());
    }
    // Entries are keyed by address, so a new record that lands at a freed record's address must
    // not inherit its number; hence the expiry test below.
    const auto [it, added] = entries_.try_emplace(record.get());
    // The address is new, or its old record was freed and this is another one.
    if (added || it->second.record.expired()) it->second = {record, next_++};
    return it->second.number;
}

std::vector<ScenePart> composeScene(const SceneInput& input, const Which& which,
                                    std::span<const double> thetas, SceneOptions options,
                                    RecordNumbers& numbers) {
    Composer composer(input, thetas, options, numbers);
    // Ids the document does not know are skipped, and the rest are composed in the order chosen()
    // gives.
    for (const ObjectId id : chosen(input, which))
        if (const Object* object = document::findObject(input.doc, id)) composer.object(*object);
    return composer.take();
}

std::string baseName(const document::Object& object) {
    // An unnamed object is called by its type name and id. For example, type name T with id 7
    // gives "T 7".
    if (!object.name.empty()) return object.name;
    std::string name(document::typeName(document::kindOf(object)));
    return name.append(" ").append(std::to_string(object.id.value));
}

}  // namespace dentara::scene
