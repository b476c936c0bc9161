// dentara-cli stage: what the 2-D stage of the desktop program shows of a design on a stage of a
// given size — the view rectangle after a zoom command or a saved view, the millimetres per
// pixel, the scale read-out, the grid's spacing, the objects in drawing order with their state
// classes — and what a click at a stage pixel would hit.
#include <cmath>
#include <sstream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"
#include "views/scene/grid.h"
#include "views/scene/stage_overlays.h"
#include "views/scene/stage_pointer.h"
#include "views/scene/stage_scene.h"
#include "views/scene/viewport.h"

namespace dentara::cli {

namespace {

// The largest stage side accepted, pixels: beyond any screen.
constexpr int kMaxStageSide = 100000;
// Farthest time --time accepts, s.
constexpr double kMaxTime = 1e9;

scene::ZoomTarget zoomTarget(const std::string& text) {
    if (text == "selection") return scene::ZoomTarget::Selection;
    if (text == "connection") return scene::ZoomTarget::Connection;
    if (text == "100%") return scene::ZoomTarget::ActualSize;
    return scene::ZoomTarget::All;
}

std::optional<Point> pixelOption(const std::string& text) {
    std::istringstream in(text);
    double x = 0, y = 0;
    char comma = 0;
    if (!(in >> x >> comma >> y) || comma != ',' || !in.eof() || !std::isfinite(x) ||
        !std::isfinite(y))
        return std::nullopt;
    return Point{x, y};
}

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

int runStage(Call& call) {
    OptionReader read(call);
    const int width = read.whole("width", 1280, 1, kMaxStageSide);
    const int height = read.whole("height", 820, 1, kMaxStageSide);
    const double time = read.number("time", 0, -kMaxTime, kMaxTime);
    const std::string zoomText =
        read.choice("zoom", {"all", "selection", "connection", "100%"}, "all");
    std::optional<Point> hitPixel;
    if (const auto text = call.value("hit")) {
        hitPixel = pixelOption(*text);
        if (!hitPixel) read.refuse("--hit: expected a pixel X,Y (got \"" + *text + "\")");
    }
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

    scene::Viewport view = scene::resize({}, width, height);
    std::optional<scene::Viewport> saved;
    if (call.has("saved") && doc.view) saved = scene::restoreView(view, doc.view->v2);
    view = saved ? *saved
                 : scene::zoom(view, zoomTarget(zoomText), doc, geo, kin, false, std::nullopt);
    const double px = scene::pxOf(view);

    const scene::SceneInput input{doc, geo, kin, units};
    const scene::StageScene stage = scene::syncScene({}, input);
    const scene::Box box = scene::visibleWorld(view);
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
    if (hitPixel) {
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
    .usage = "[--width PX] [--height PX] [--zoom WHAT] [--saved] [--time SECONDS]\n"
             "                         [--hit X,Y] [--stopped] DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input) and prints, as JSON, what the desktop\n"
        "program's 2-D stage shows of it on a stage of the given size: \"rect\" (the view rectangle\n"
        "x, y, w, h in mm, y downwards), \"px\" (mm per pixel), \"visible\" (the world box x0, y0,\n"
        "x1, y1, y up), \"scale\" (the read-out), \"grid\" (major spacing in mm and subdivisions),\n"
        "\"objects\" in drawing order with their level and state classes, and with --hit what a\n"
        "click there would hit (null for nothing). Text that is no design exits with 1.\n",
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
            {.name = "hit", .value = "X,Y", .help = "a stage pixel (from the top left) to test"},
            {.name = "stopped",
             .value = "",
             .help = "test as with the train standing still (markers reach further)"},
        },
    .run = runStage,
};

}  // namespace dentara::cli
