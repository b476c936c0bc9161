// dentara-cli stage: what the 2-D stage of the desktop program shows of a design on a stage of a
// given size — the view rectangle after a zoom command or a saved view, the millimetres per
// pixel, the scale read-out, the grid's spacing, the objects in drawing order with their state
// classes — and what a click at a stage pixel would hit.
#include <cmath>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "persist/json_text.h"
#include "views/scene/grid.h"
#include "views/scene/stage_overlays.h"
#include "views/scene/stage_pointer.h"
#include "views/scene/stage_scene.h"
#include "views/scene/viewport.h"

namespace dentara::cli {

namespace {

using Json = nlohmann::ordered_json;

// The largest stage side accepted, pixels: beyond any screen.
constexpr double kMaxStageSide = 100000;
// Farthest time --time accepts, s.
constexpr double kMaxTime = 1e9;

constexpr const char* kStageHelp =
    "Usage: dentara-cli stage [options] DESIGN\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input) and prints, as JSON, what the desktop\n"
    "program's 2-D stage shows of it on a stage of the given size: \"rect\" (the view rectangle\n"
    "x, y, w, h in mm, y downwards), \"px\" (mm per pixel), \"visible\" (the world box x0, y0,\n"
    "x1, y1, y up), \"scale\" (the read-out), \"grid\" (major spacing in mm and subdivisions),\n"
    "\"objects\" in drawing order with their level and state classes, and with --hit what a\n"
    "click there would hit (null for nothing). Text that is no design exits with 1.\n"
    "\n"
    "Options:\n"
    "  --width PX, --height PX  the stage's size in pixels (default 1280 by 820)\n"
    "  --zoom WHAT              all (default), selection, connection or 100%\n"
    "  --saved                  show the view saved in the design instead, when it has one\n"
    "  --time SECONDS           the drive angles after that many seconds at full speed\n"
    "  --hit X,Y                a stage pixel (from the top left) to test\n"
    "  --stopped                test as with the train standing still (markers reach further)\n"
    "  --help                   show this text\n";

std::optional<scene::ZoomTarget> zoomTarget(const std::string& text) {
    if (text == "all") return scene::ZoomTarget::All;
    if (text == "selection") return scene::ZoomTarget::Selection;
    if (text == "connection") return scene::ZoomTarget::Connection;
    if (text == "100%") return scene::ZoomTarget::ActualSize;
    return std::nullopt;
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

Json hitJson(const std::optional<scene::Hit>& hit) {
    if (!hit) return nullptr;
    Json j = Json::object();
    j["id"] = hit->id.value;
    j["marker"] = hit->marker;
    if (hit->marker) j["member"] = hit->member;
    return j;
}

}  // namespace

int runStage(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = parseOptions(args,
                                      {.valued = {"width", "height", "zoom", "time", "hit"},
                                       .flags = {"help", "saved", "stopped"},
                                       .repeatable = {}},
                                      error);
    if (!options) {
        err << "dentara-cli stage: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kStageHelp;
        return 0;
    }
    NumberReader number(*options);
    const double width = number("width", 1280, 1, kMaxStageSide, true);
    const double height = number("height", 820, 1, kMaxStageSide, true);
    const double time = number("time", 0, -kMaxTime, kMaxTime);
    if (!number.ok()) {
        err << "dentara-cli stage: " << number.error() << "\n";
        return 2;
    }
    const std::string zoomText = options->has("zoom") ? options->values.at("zoom").back() : "all";
    const auto target = zoomTarget(zoomText);
    if (!target) {
        err << "dentara-cli stage: --zoom: expected all, selection, connection or 100% (got \""
            << zoomText << "\")\n";
        return 2;
    }
    std::optional<Point> hitPixel;
    if (options->has("hit")) {
        hitPixel = pixelOption(options->values.at("hit").back());
        if (!hitPixel) {
            err << "dentara-cli stage: --hit: expected a pixel X,Y (got \""
                << options->values.at("hit").back() << "\")\n";
            return 2;
        }
    }
    if (options->positional.size() != 1) {
        err << "dentara-cli stage: expected one DESIGN (a file, or - for standard input)\n";
        return 2;
    }
    const auto read = loadDesign("stage", options->positional.front(), err);
    if (!read) return 1;
    const document::Document& doc = read->document;

    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    std::vector<double> thetas;
    for (const double rpm : kin.rpms) thetas.push_back(rpm * 2 * std::numbers::pi / 60 * time);
    const bool metric = doc.settings.unitSystem == document::UnitSystem::Metric;
    const units::UnitContext units{
        .unitSystem = metric ? units::UnitSystem::Metric : units::UnitSystem::Imperial,
        .pxPerMm = doc.settings.scale};

    scene::Viewport view = scene::resize({}, static_cast<int>(width), static_cast<int>(height));
    std::optional<scene::Viewport> saved;
    if (options->has("saved") && doc.view) saved = scene::restoreView(view, doc.view->v2);
    view = saved ? *saved : scene::zoom(view, *target, doc, geo, kin, false, std::nullopt);
    const double px = scene::pxOf(view);

    const scene::SceneInput input{doc, geo, kin, units};
    const scene::StageScene stage = scene::syncScene({}, input);
    Json objects = Json::array();
    for (const scene::SceneEntry& e : stage.objects) {
        const scene::ObjectClasses c = scene::classesOf(doc, kin, e.drawing->id);
        objects.push_back(Json{{"id", e.drawing->id.value},
                               {"type", std::string(document::toString(e.drawing->kind))},
                               {"level", e.level},
                               {"selected", c.selected},
                               {"related", c.related},
                               {"dimmed", c.dimmed}});
    }

    const scene::Box box = scene::visibleWorld(view);
    const scene::GridSpacing grid = scene::gridSpacing(px, metric);
    Json report = Json::object();
    report["width"] = view.width;
    report["height"] = view.height;
    report["view"] = saved ? "saved" : zoomText;
    report["rect"] =
        Json{{"x", view.rect.x}, {"y", view.rect.y}, {"w", view.rect.w}, {"h", view.rect.h}};
    report["px"] = px;
    report["visible"] = Json{{"x0", box.x0}, {"y0", box.y0}, {"x1", box.x1}, {"y1", box.y1}};
    report["scale"] = scene::scaleReadout(px);
    report["grid"] = Json{{"major", grid.major}, {"subdivisions", grid.subdivisions}};
    report["objects"] = std::move(objects);
    if (hitPixel) {
        const auto poses = scene::scenePoses(stage, input, thetas);
        const Point world = scene::clientToWorld(view, *hitPixel);
        report["hit"] = hitJson(scene::hitTest(stage, poses, world, px, options->has("stopped")));
    }
    out << persist::jsonText(report, persist::JsonLayout::Compact) << "\n";
    return 0;
}

}  // namespace dentara::cli
