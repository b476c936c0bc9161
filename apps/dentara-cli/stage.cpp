// dentara-cli stage: what the 2-D stage of the desktop program shows of a design on a stage of a
// given size — the view rectangle after a zoom command or a saved view, the millimetres per
// pixel, the scale read-out, the grid's spacing, the objects in drawing order with their state
// classes — what a click at a stage pixel would hit, and which pixels a display frame of the
// running train repaints.
#include <cmath>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/echo.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"
#include "scene/grid.h"
#include "scene/stage_damage.h"
#include "scene/stage_overlays.h"
#include "scene/stage_pointer.h"
#include "scene/stage_scene.h"
#include "scene/viewport.h"

namespace dentara::cli {

namespace {

// The largest stage side accepted, pixels: beyond any screen.
constexpr int kMaxStageSide = 100000;
// Longest frame --frame accepts, s.
constexpr double kMaxFrame = 3600;

// Maps the --zoom word to a zoom target. The option reader admits only all, selection, connection
// and 100%, so anything that reaches the final return is "all".
scene::ZoomTarget zoomTarget(const std::string& text) {
    if (text == "selection") return scene::ZoomTarget::Selection;
    if (text == "connection") return scene::ZoomTarget::Connection;
    if (text == "100%") return scene::ZoomTarget::ActualSize;
    return scene::ZoomTarget::All;
}

// What the stage's moving content draws at `thetas`: poses, and the overlays while they show.
struct Motion {
    std::vector<scene::ObjectPose> poses;
    std::optional<scene::LineOfAction> lineOfAction;
    scene::DimensionOverlay dimensions;

    // Borrows from this Motion: the line-of-action and dimension pointers point into it, so it
    // must outlive the StageMotion returned. With no line of action, that pointer is null.
    scene::StageMotion view() const {
        return {poses, lineOfAction ? &*lineOfAction : nullptr, &dimensions};
    }
};

// Gives poses at `thetas` for every scene entry, the line of action only when the design's
// settings show it, and the dimension overlay always, sized with px, the millimetres per pixel.
Motion motionAt(const scene::StageScene& stage, const scene::SceneInput& in, double px,
                std::span<const double> thetas) {
    Motion m{.poses = scene::scenePoses(stage, in, thetas),
             .lineOfAction = std::nullopt,
             .dimensions = {}};
    if (in.doc.settings.lineOfAction)
        m.lineOfAction = scene::lineOfAction(in.doc, in.geo, in.kin, thetas);
    m.dimensions = scene::dimensionOverlay(in.doc, in.geo, in.kin, thetas, in.units, px);
    return m;
}

// The rectangles a frame from `before` to `after` repaints, as the stage merges them; "all" when
// the whole stage must be painted.
void writeDamage(JsonWriter& json, const scene::Viewport& view, const scene::StageScene& stage,
                 const Motion& before, const Motion& after) {
    // frameDamage gives no list when the frame needs the whole stage painted, and then "all" is
    // written in place of the array.
    const auto rects = scene::frameDamage(view, stage, before.view(), after.view());
    if (!rects) {
        json.write(std::string("all"));
        return;
    }
    json.beginArray();
    for (const scene::PixelRect& r : *rects) {
        json.beginObject();
        json.member("x", r.x);
        json.member("y", r.y);
        json.member("w", r.width);
        json.member("h", r.height);
        json.endObject();
    }
    json.endArray();
}

// Writes null when the click hits nothing; "member" is written only when the hit is a marker.
void writeHit(JsonWriter& json, const std::optional<scene::Hit>& hit) {
    if (!hit) {
        json.write(nullptr);
        return;
    }
    json.beginObject();
    json.member("id", hit->id.value);
    json.member("marker", hit->marker);
    if (hit->marker) json.member("member", hit->member);
    json.endObject();
}

// All options are read and checked before the design is loaded, so a usage error is reported
// without reading the input. The drive angles come from --time, which defaults to 0 s. The view is
// a saved one or a zoom, and every later value is measured in it.
int runStage(Call& call) {
    OptionReader read(call);
    // Stage sides are whole pixels from 1 to kMaxStageSide, defaulting to 1280 by 820, the sizes
    // the help text names.
    const int width = read.whole("width", 1280, 1, kMaxStageSide);
    const int height = read.whole("height", 820, 1, kMaxStageSide);
    const double time = read.number("time", 0, -kMaxTime, kMaxTime);
    // --frame may be negative, running the train back. A value of 0 compares a moment with itself,
    // since both motions are taken at the same time.
    const double frame = read.number("frame", 0, -kMaxFrame, kMaxFrame);
    const std::string zoomText =
        read.choice("zoom", {"all", "selection", "connection", "100%"}, "all");
    // The --hit pixel, when given, is measured from the stage's top left.
    const std::optional<Point> hitPixel = read.pixel("hit");
    if (!read.ok()) return call.usageError(read.error());
    const auto design = call.loadDesign();
    if (!design) return kFailed;
    const document::Document& doc = design->document;

    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    const std::vector<double> thetas = solver::driveAnglesAfter(kin, time);
    const bool metric = doc.settings.unitSystem == document::UnitSystem::Metric;
    const units::UnitContext units = unitContextOf(doc.settings);

    // A default viewport given the stage's size; restoreView and zoom both start from it.
    scene::Viewport view = scene::resize({}, width, height);
    std::optional<scene::Viewport> saved;
    // The saved view is used only with --saved and a view stored in the design. --saved on a
    // design without one falls back to the --zoom target, and "view" then reports the zoom word.
    if (call.has("saved") && doc.view) saved = scene::restoreView(view, doc.view->v2);
    view = saved ? *saved
                 : scene::zoom(view, zoomTarget(zoomText), doc, geo, kin, false, std::nullopt);
    const double px = scene::pxOf(view);

    const scene::SceneInput input{doc, geo, kin, units};
    // Synced from an empty scene; its object order is the drawing order written under "objects"
    // below.
    const scene::StageScene stage = scene::syncScene({}, input);
    const scene::Box box = scene::visibleWorld(view);
    // The grid spacing follows the scale in px and the unit system, metric or not.
    const scene::GridSpacing grid = scene::gridSpacing(px, metric);

    JsonWriter json(call.out);
    json.beginObject();
    json.member("width", view.width);
    json.member("height", view.height);
    json.member("view", saved ? std::string("saved") : zoomText);
    json.key("rect");
    json.beginObject();
    json.member("x", view.rect.x);
    json.member("y", view.rect.y);
    json.member("w", view.rect.w);
    json.member("h", view.rect.h);
    json.endObject();
    json.member("px", px);
    json.key("visible");
    json.beginObject();
    json.member("x0", box.x0);
    json.member("y0", box.y0);
    json.member("x1", box.x1);
    json.member("y1", box.y1);
    json.endObject();
    json.member("scale", scene::scaleReadout(px));
    json.key("grid");
    json.beginObject();
    json.member("major", grid.major);
    json.member("subdivisions", grid.subdivisions);
    json.endObject();
    json.key("objects");
    json.beginArray();
    // One entry per scene object, in the scene's order. Its classes (selected, related, dimmed)
    // come from classesOf for that object's id.
    for (const scene::SceneEntry& e : stage.objects) {
        const scene::ObjectClasses c = scene::classesOf(doc, kin, e.drawing->id);
        json.beginObject();
        json.member("id", e.drawing->id.value);
        json.member("type", document::toString(e.drawing->kind));
        json.member("level", e.level);
        json.member("selected", c.selected);
        json.member("related", c.related);
        json.member("dimmed", c.dimmed);
        json.endObject();
    }
    json.endArray();
    // The damage of one frame is the difference between the motion at --time and at --time plus
    // --frame. With --time 2 and --frame 0.02, the poses at 2 s are compared with those at 2.02 s.
    if (call.has("frame")) {
        json.key("damage");
        writeDamage(json, view, stage, motionAt(stage, input, px, thetas),
                    motionAt(stage, input, px, solver::driveAnglesAfter(kin, time + frame)));
    }
    if (hitPixel) {
        // The hit test uses the poses at --time, the same angles the stage draws, with the pixel
        // turned into world coordinates through the view. --stopped tests as with the train
        // standing still.
        const auto poses = scene::scenePoses(stage, input, thetas);
        const Point world = scene::clientToWorld(view, *hitPixel);
        json.key("hit");
        writeHit(json, scene::hitTest(stage, poses, world, px, call.has("stopped")));
    }
    json.endObject();
    json.finish();
    return kDone;
}

}  // namespace

const Command kStageCommand{
    .name = "stage",
    .summary = "print what the 2-D stage shows of a design: view, scale, grid, order, hits",
    .usage =
        "[--width PX] [--height PX] [--zoom WHAT] [--saved] [--time SECONDS]\n"
        "                         [--frame SECONDS] [--hit X,Y] [--stopped] DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input) and prints, as JSON, what the "
        "desktop\n"
        "program's 2-D stage shows of it on a stage of the given size: \"rect\" (the view "
        "rectangle\n"
        "x, y, w, h in mm, y downwards), \"px\" (mm per pixel), \"visible\" (the world box x0, "
        "y0,\n"
        "x1, y1, y up), \"scale\" (the read-out), \"grid\" (major spacing in mm and "
        "subdivisions),\n"
        "\"objects\" in drawing order with their level and state classes, with --frame the\n"
        "\"damage\" a display frame that runs the train on by that long repaints (pixel "
        "rectangles\n"
        "x, y, w, h, or \"all\"), and with --hit what a click there would hit (null for nothing).\n"
        "Text that is no design exits with 1.\n",
    .positionals = Positionals::Design,
    .options =
        {
            {.name = "width", .value = "PX", .help = "the stage's width in pixels (default 1280)"},
            {.name = "height", .value = "PX", .help = "the stage's height in pixels (default 820)"},
            {.name = "zoom",
             .value = "WHAT",
             .help = "all (default), selection, connection or 100%"},
            {.name = "saved",
             .value = "",
             .help = "show the view saved in the design instead, when it has one"},
            {.name = "time",
             .value = "SECONDS",
             .help = "the drive angles after that many seconds at full speed"},
            {.name = "frame",
             .value = "SECONDS",
             .help = "the pixels a frame running the train on by that long repaints"},
            {.name = "hit", .value = "X,Y", .help = "a stage pixel (from the top left) to test"},
            {.name = "stopped",
             .value = "",
             .help = "test as with the train standing still (markers reach further)"},
        },
    .run = runStage,
};

}  // namespace dentara::cli
