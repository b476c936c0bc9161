// Export options, drawable parts, extents and safe names.
#include "export/drawing.h"

#include <algorithm>
#include <cmath>

namespace dentara::exports {

namespace {

// A point is drawable only when both coordinates are finite, so a NaN or an infinity in either
// axis fails it.
bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A loop with no segments is refused even though it holds no bad number, so a kept part never
// carries an empty outline loop.
bool drawable(const Loop& loop) {
    if (loop.segments.empty()) return false;
    return std::all_of(loop.segments.begin(), loop.segments.end(), [](const Segment& s) {
        return finite(s.p0) && finite(s.p1) && finite(s.p2) && finite(s.p3);
    });
}

// Only ASCII letters, digits, "_" and "-" pass. Every other byte is replaced, including ".", a
// space, "/" and each byte of a multi-byte UTF-8 character.
bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

bool finiteMark(const scene::MarkLine& m) {
    return finite(m.from) && finite(m.to);
}

// A zero, negative or NaN radius fails the r > 0 test, so such a guide is never drawn.
bool drawableGuide(const scene::GuideCircle& g) {
    return std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.r) && g.r > 0;
}

// A part without world loops, or whose loops were all removed, counts as having no outline.
bool hasOutline(const scene::ScenePart& part) {
    return part.world && !part.world->empty();
}

template <typename T, typename Keep>
void keepOnly(std::vector<T>& items, Keep keep) {
    std::erase_if(items, [&](const T& item) { return !keep(item); });
}

}  // namespace

ExportOptions exportOptions(const document::Settings& settings) {
    return {.unitSystem = settings.unitSystem,
            .marks = settings.centerMarks,
            .labels = settings.labels,
            .guides = settings.guides,
            .tolerance = settings.curveTolerance};
}

// Every coordinate a writer emits is multiplied by this, so 50.8 mm becomes 2 in an imperial file.
double unitScale(const ExportOptions& options) {
    return options.unitSystem == document::UnitSystem::Imperial ? 1 / kMmPerInch : 1;
}

std::vector<scene::ScenePart> drawableParts(std::vector<scene::ScenePart> parts) {
    for (scene::ScenePart& part : parts) {
        // A part with no world is not cleaned here; hasOutline removes it below.
        if (!part.world) continue;
        keepOnly(*part.world, drawable);
        keepOnly(part.marks, finiteMark);
        // Non-finite points are removed first and empty strokes after, so a stroke made only of
        // NaN points disappears instead of staying as an empty polyline.
        for (Polyline& stroke : part.labels) keepOnly(stroke, finite);
        keepOnly(part.labels, [](const Polyline& stroke) { return !stroke.empty(); });
        keepOnly(part.guides, drawableGuide);
    }
    // This runs last, so a part whose every loop was removed above is dropped whole, with its
    // marks, labels and guides.
    keepOnly(parts, hasOutline);
    return parts;
}

const std::vector<scene::ScenePart>& drawableOnly(const std::vector<scene::ScenePart>& parts,
                                                  std::vector<scene::ScenePart>& storage) {
    // The same tests as drawableParts, asked without changing anything, so the usual clean input
    // returns before any copy is made.
    const auto clean = [](const scene::ScenePart& part) {
        const auto all = [](const auto& items, const auto& keep) {
            return std::all_of(items.begin(), items.end(), keep);
        };
        return hasOutline(part) && all(*part.world, drawable) && all(part.marks, finiteMark) &&
               all(part.guides, drawableGuide) && all(part.labels, [&](const Polyline& stroke) {
                   return !stroke.empty() && all(stroke, finite);
               });
    };
    // The result refers to either `parts` or `storage`, so the caller must keep both alive while
    // using it.
    if (std::all_of(parts.begin(), parts.end(), clean)) return parts;
    storage = drawableParts(parts);
    return storage;
}

std::optional<Extent> outlineExtent(const std::vector<scene::ScenePart>& parts) {
    std::optional<Extent> box;
    // The first point seeds the box and later points only widen it.
    const auto take = [&box](Point p) {
        if (!box) {
            box = Extent{p.x, p.y, p.x, p.y};
            return;
        }
        box->x0 = std::min(box->x0, p.x);
        box->y0 = std::min(box->y0, p.y);
        box->x1 = std::max(box->x1, p.x);
        box->y1 = std::max(box->y1, p.y);
    };
    for (const scene::ScenePart& part : parts) {
        if (!part.world) continue;
        // Control points are included, and a cubic Bézier lies inside the hull of its four points,
        // so the box covers the curve though it may be larger than the curve.
        for (const Loop& loop : *part.world)
            for (const Segment& s : loop.segments)
                for (const Point p : {s.p0, s.p1, s.p2, s.p3}) take(p);
    }
    return box;
}

std::string safeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool inRun = false;  // the previous character was replaced
    for (const char c : name) {
        if (nameCharacter(c))
            out += c;
        else if (!inRun)
            out += '_';
        // This is set after every character, so "a  b!" gives "a_b_": the second space adds
        // nothing, and the "b" ends the run.
        inRun = !nameCharacter(c);
    }
    return out;
}

}  // namespace dentara::exports
