// dentara-cli view3d: what the 3-D view of the desktop program shows of a design on a surface of a
// given size — the level shown, the camera its fit gives (or the one asked for), the view and
// projection matrices, the parts' pick shapes and the first-tooth markers' handles — and what a
// click at a surface pixel would select.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/echo.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"
#include "scene/camera_3d.h"
#include "scene/compose.h"
#include "scene/pick_3d.h"
#include "scene/view_3d_scene.h"
#include "scene/view_3d_targets.h"
#include "solids/solid_extent.h"

namespace dentara::cli {

namespace {

// The largest surface side accepted, pixels: beyond any screen.
constexpr int kMaxSurfaceSide = 100000;
// The surface when none is given: the program's window at its first size.
constexpr int kDefaultWidth = 1280;
// With kDefaultWidth, the surface used when --size is absent; readSurface keeps both when --size
// is refused.
constexpr int kDefaultHeight = 820;
// Largest yaw accepted, rad: dragging only ever adds to the yaw, and far beyond this its sine
// and cosine lose their digits.
constexpr double kMaxYaw = 1e6;
// Farthest camera target accepted, mm: a kilometre, beyond any train.
constexpr double kMaxTarget = 1e6;

// A surface in whole pixels; a default-built one is 1280 by 820.
struct Surface {
    int width = kDefaultWidth, height = kDefaultHeight;
};

// Parses "WxH": numberList splits the text at 'x' into 2 numbers, and each must be whole and from
// 1 to kMaxSurfaceSide, so the casts to int are exact. "1280x820" gives 1280 by 820, while "0x820"
// or "1280.5x820" give nothing.
std::optional<Surface> surfaceOption(const std::string& text) {
    const auto v = numberList(text, 'x', 2);
    if (!v) return std::nullopt;
    for (const double side : *v)
        if (side < 1 || side > kMaxSurfaceSide || std::floor(side) != side) return std::nullopt;
    return Surface{static_cast<int>((*v)[0]), static_cast<int>((*v)[1])};
}

// The camera values asked for on the command line; each replaces what the fit gives.
struct CameraOptions {
    // Each member left empty keeps the value the fit or the saved camera gives; only options
    // actually given are set.
    std::optional<double> yaw{}, pitch{}, dist{};
    std::optional<scene::Vec3> target{};
};

// Each number is read only when its option is present, since read.number would otherwise return
// its default 0 and overwrite the fit. Yaw is held to ±kMaxYaw, pitch to ±scene::kPitchLimit,
// distance to the scene's range and each target coordinate to ±kMaxTarget mm. A target that is not
// three comma-separated numbers in range is refused, and read.ok() reports it in runView3d.
CameraOptions readCamera(OptionReader& read, const Call& call) {
    CameraOptions o;
    if (call.has("yaw")) o.yaw = read.number("yaw", 0, -kMaxYaw, kMaxYaw);
    if (call.has("pitch"))
        o.pitch = read.number("pitch", 0, -scene::kPitchLimit, scene::kPitchLimit);
    if (call.has("dist")) o.dist = read.number("dist", 0, scene::kMinDistance, scene::kMaxDistance);
    if (const auto text = call.value("target")) {
        const auto v = numberList(*text, ',', 3);
        if (v && std::abs((*v)[0]) <= kMaxTarget && std::abs((*v)[1]) <= kMaxTarget &&
            std::abs((*v)[2]) <= kMaxTarget)
            o.target = scene::Vec3{(*v)[0], (*v)[1], (*v)[2]};
        else
            read.refuse("--target: expected a point X,Y,Z in mm from " + shortNumber(-kMaxTarget) +
                        " to " + shortNumber(kMaxTarget) + " (got " + inQuotes(*text) + ")");
    }
    return o;
}

void writeVec3(JsonWriter& json, scene::Vec3 v) {
    json.beginObject();
    json.member("x", v.x);
    json.member("y", v.y);
    json.member("z", v.z);
    json.endObject();
}

// Writes the 16 entries in the order the Mat4 yields them, which the command's help describes as
// column by column.
void writeMatrix(JsonWriter& json, const scene::Mat4& m) {
    json.beginArray();
    for (const double v : m) json.write(v);
    json.endArray();
}

// The part's bounds in its own frame: r and the x, y and z extents, plus "band" as a two-number
// array only when the bounds have one.
void writeBounds(JsonWriter& json, const scene::PartBounds& b) {
    json.beginObject();
    json.member("r", b.r);
    json.member("x0", b.x0);
    json.member("x1", b.x1);
    json.member("y0", b.y0);
    json.member("y1", b.y1);
    json.member("z0", b.z0);
    json.member("z1", b.z1);
    if (b.band) {
        json.key("band");
        json.beginArray();
        json.write((*b.band)[0]);
        json.write((*b.band)[1]);
        json.endArray();
    }
    json.endObject();
}

// The camera as used: target and distance in mm, yaw, pitch and fov in rad, and whether the
// projection is orthographic.
void writeCamera(JsonWriter& json, const scene::Camera& cam) {
    json.beginObject();
    json.key("target");
    writeVec3(json, cam.target);
    json.member("distance", cam.dist);
    json.member("yaw", cam.yaw);
    json.member("pitch", cam.pitch);
    json.member("fov", cam.fov);
    json.member("orthographic", cam.ortho);
    json.endObject();
}

// When --size is absent, the surface stays 1280 by 820. A value surfaceOption refuses records a
// usage error and also leaves the default, which runView3d then never uses because read.ok()
// fails.
Surface readSurface(OptionReader& read, const Call& call) {
    Surface surface;
    if (const auto text = call.value("size")) {
        if (const auto size = surfaceOption(*text))
            surface = *size;
        else
            read.refuse("--size: expected WxH, whole numbers of pixels from 1 to " +
                        std::to_string(kMaxSurfaceSide) + " (got " + inQuotes(*text) + ")");
    }
    return surface;
}

// What the view shows: the parts of the shown level as it composes them each frame, their
// solids' extents at the preview tolerance, and the pick targets and fit corners of those.
struct Shown {
    int level = 0;
    std::vector<scene::ScenePart> parts{};
    double tolerance = 0;  // mm
    std::vector<scene::SolidExtent> solids{};
    // Built from parts and solids; writeTargets reads parts[i] beside targets[i], relying on the
    // two running in step.
    scene::ViewTargets targets{};
};

// Composes only the objects of the level scene::shownLevel picks, with lights, belts and
// decoration on, at the drive angles `thetas`. The solids' extents are taken at the preview
// tolerance derived from the design's curve tolerance, and the pick targets and fit corners are
// built from the parts and those extents.
Shown shownParts(const scene::SceneInput& input, const std::vector<double>& thetas) {
    Shown shown{.level = scene::shownLevel(input.doc, input.kin, 0)};
    scene::RecordNumbers numbers;
    shown.parts = scene::composeScene(
        input, {.scope = scene::Scope::Listed, .ids = scene::levelObjects(input.kin, shown.level)},
        thetas, {.light = true, .belts = true, .decor = true}, numbers);
    shown.tolerance = scene::previewTolerance(input.doc.settings.curveTolerance);
    shown.solids = exports::solidExtents(shown.parts, shown.tolerance);
    shown.targets = scene::viewTargets(shown.parts, shown.solids);
    return shown;
}

// The camera: the saved one when asked for and there, else the fit; then the options.
struct ViewCamera {
    scene::Camera camera{};
    bool saved = false;
};

// The projection starts from the design's setting, orthographic for anything but Perspective, and
// --perspective or --orthographic overrides it. A saved camera needs --saved and a 3-D view stored
// in the design. Otherwise the fit places target and distance from the shown corners and zTop, for
// the camera's fov and the surface aspect. When the fit gives nothing, those stay at
// scene::Camera's defaults. The fit never sets yaw or pitch.
ViewCamera viewCamera(const Call& call, const document::Document& doc,
                      const scene::ViewTargets& shown, const CameraOptions& asked, double aspect) {
    bool ortho = doc.settings.projection != document::Projection::Perspective;
    if (call.has("perspective")) ortho = false;
    if (call.has("orthographic")) ortho = true;
    std::optional<scene::Camera> saved;
    if (call.has("saved") && doc.view && doc.view->v3)
        saved = scene::savedCamera(*doc.view->v3, ortho);
    scene::Camera cam{.ortho = ortho};
    if (saved)
        cam = *saved;
    else if (const auto fit = scene::fitView(shown.corners, shown.zTop, cam.fov, aspect))
        cam.target = fit->target, cam.dist = fit->dist;
    // The asked values go last, over the saved camera as well: --saved --yaw 0.5 keeps the saved
    // target, distance and pitch and turns only the yaw to 0.5 rad.
    cam.yaw = asked.yaw.value_or(cam.yaw);
    cam.pitch = asked.pitch.value_or(cam.pitch);
    cam.dist = asked.dist.value_or(cam.dist);
    cam.target = asked.target.value_or(cam.target);
    return {.camera = cam, .saved = saved.has_value()};
}

// One entry per pick target; the type is empty when the target's id names no object in the
// document.
void writeTargets(JsonWriter& json, const document::Document& doc, const Shown& shown) {
    json.beginArray();
    for (std::size_t i = 0; i < shown.targets.targets.size(); ++i) {
        const scene::PickTarget& t = shown.targets.targets[i];
        const document::Object* object = document::findObject(doc, t.id);
        json.beginObject();
        json.member("id", t.id.value);
        json.member("type",
                    object ? document::toString(document::kindOf(*object)) : std::string_view());
        json.member("name", shown.parts[i].name);
        json.key("bounds");
        writeBounds(json, t.bounds);
        json.endObject();
    }
    json.endArray();
}

// Handles are in surface pixels; hitRadius is what scene::handleHitRadius gives for the handle,
// written beside its drawn radius.
void writeHandles(JsonWriter& json, const std::vector<scene::Handle>& handles) {
    json.beginArray();
    for (const scene::Handle& h : handles) {
        json.beginObject();
        json.member("id", h.id.value);
        json.member("member", h.member);
        json.key("centre");
        json.beginObject();
        json.member("x", h.centre.x);
        json.member("y", h.centre.y);
        json.endObject();
        json.member("radius", h.radius);
        json.member("hitRadius", scene::handleHitRadius(h));
        json.endObject();
    }
    json.endArray();
}

// Every option is checked before the design is loaded: the surface, --time, --pick, the projection
// pair and the camera options all report through read, and any refusal becomes a usage error.
int runView3d(Call& call) {
    OptionReader read(call);
    const Surface surface = readSurface(read, call);
    const double time = read.number("time", 0, -kMaxTime, kMaxTime);
    const std::optional<Point> pickPixel = read.pixel("pick");
    // Giving both projections is a usage error, so viewCamera never sees both flags at once.
    if (call.has("perspective") && call.has("orthographic"))
        read.refuse("--perspective: not with --orthographic");
    const CameraOptions asked = readCamera(read, call);
    if (!read.ok()) return call.usageError(read.error());
    const auto design = call.loadDesign();
    if (!design) return kFailed;
    const document::Document& doc = design->document;

    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    // The drive angles after --time seconds, shared by the composed parts and so by the targets,
    // the handles and the pick.
    const std::vector<double> thetas = solver::driveAnglesAfter(kin, time);
    const scene::SceneInput input{doc, geo, kin, unitContextOf(doc.settings)};
    const Shown shown = shownParts(input, thetas);
    // The sides as doubles, so the aspect is a real ratio: 1280 by 820 gives about 1.561, not the
    // integer 1.
    const double width = surface.width, height = surface.height;
    const ViewCamera view = viewCamera(call, doc, shown.targets, asked, width / height);
    const scene::Camera& cam = view.camera;
    // Marker handles are computed for the chosen camera on this surface, with --stopped and the
    // design's centre-mark setting passed on; the help says they appear only with both.
    const auto handles =
        scene::markerHandles(shown.parts, shown.solids, cam, width, height,
                             {.stopped = call.has("stopped"), .marks = doc.settings.centerMarks});

    JsonWriter json(call.out);
    json.beginObject();
    json.member("width", surface.width);
    json.member("height", surface.height);
    json.member("level", shown.level);
    json.member("tolerance", shown.tolerance);
    // "fit" is written whenever no saved camera was used, even when the camera options replaced
    // every fitted value.
    json.member("view", view.saved ? "saved" : "fit");
    json.key("camera");
    writeCamera(json, cam);
    json.key("viewMatrix");
    writeMatrix(json, scene::viewMatrix(cam));
    json.key("projectionMatrix");
    writeMatrix(json, scene::projectionMatrix(cam, width / height));
    json.member("zTop", shown.targets.zTop);
    json.key("targets");
    writeTargets(json, doc, shown);
    json.key("handles");
    writeHandles(json, handles);
    if (pickPixel) {
        // A ray from the camera through the pick pixel. pickTarget gives an index into the
        // targets, and that target's id is written, or null when the ray hits none.
        const scene::Ray ray = scene::pointerRay(cam, pickPixel->x, pickPixel->y, width, height);
        const auto index = scene::pickTarget(ray, shown.targets.targets);
        json.key("pick");
        if (index)
            json.write(shown.targets.targets[*index].id.value);
        else
            json.write(nullptr);
    }
    json.endObject();
    json.finish();
    return kDone;
}

}  // namespace

// The camera options' help texts are built from the same limits readCamera enforces, so the ranges
// shown match the ones checked.
const Command kView3dCommand{
    .name = "view3d",
    .summary = "print what the 3-D view shows of a design: level, camera, matrices, picks",
    .usage =
        "[--size WxH] [--time SECONDS] [--stopped] [--saved] [--yaw RAD]\n"
        "                          [--pitch RAD] [--dist MM] [--target X,Y,Z]\n"
        "                          [--perspective | --orthographic] [--pick X,Y] DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input) and prints, as JSON, what the "
        "desktop\n"
        "program's 3-D view shows of it on a surface of the given size: the \"level\" shown (the\n"
        "selected object's), the preview \"tolerance\" (mm), \"view\" (\"fit\", or \"saved\" for "
        "the\n"
        "camera saved in the design), the \"camera\" (target and distance in mm, yaw, pitch and\n"
        "fov in rad, orthographic or not), \"viewMatrix\" and \"projectionMatrix\" (16 numbers\n"
        "each, column by column), \"zTop\" (the highest top face, mm), the pick \"targets\" (id,\n"
        "type, name and the bounds of the part's solid in its own frame), the first-tooth\n"
        "markers' \"handles\" (surface pixels; only with --stopped and centre marks shown), and\n"
        "with --pick the id a click there selects (null for nothing). The camera options replace\n"
        "what the fit or the saved camera gives. Text that is no design exits with 1.\n",
    .positionals = Positionals::Design,
    .options =
        {
            {.name = "size", .value = "WxH", .help = "the surface in pixels (default 1280x820)"},
            {.name = "time",
             .value = "SECONDS",
             .help = "the drive angles after that many seconds at full speed"},
            {.name = "stopped",
             .value = "",
             .help = "as with the train standing still: the markers have handles"},
            {.name = "saved",
             .value = "",
             .help = "start from the camera saved in the design, when it has one"},
            {.name = "yaw", .value = "RAD", .help = "the camera's turn about z (default 0)"},
            {.name = "pitch",
             .value = "RAD",
             .help = "the camera's height angle, " + shortNumber(-scene::kPitchLimit) + " to " +
                     shortNumber(scene::kPitchLimit) + " (default " +
                     shortNumber(scene::kCameraPitch) + ")"},
            {.name = "dist",
             .value = "MM",
             .help = "the distance from the target to the eye, " +
                     shortNumber(scene::kMinDistance) + " to " + shortNumber(scene::kMaxDistance) +
                     "\n(default: the fit's)"},
            {.name = "target",
             .value = "X,Y,Z",
             .help = "the point the camera looks at, mm (default: the fit's)"},
            {.name = "perspective",
             .value = "",
             .help = "a perspective projection (default: the design's setting)"},
            {.name = "orthographic", .value = "", .help = "an axonometric (parallel) projection"},
            {.name = "pick",
             .value = "X,Y",
             .help = "a surface pixel (from the top left) to click"},
        },
    .run = runView3d,
};

}  // namespace dentara::cli
