// The SVG writer. World y runs up and SVG y down, so every point is written as
// ((x − X0)·k, (Y1 − y)·k) with X0, Y1 the top-left corner of the margin box.
#include "export/svg_writer.h"

#include <ostream>
#include <unordered_set>

#include "core/geometry/curves.h"
#include "export/number_format.h"

namespace dentara::exports {

namespace {

// The namespace the SVG 1.1 standard defines.
constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

// Holds the world-to-page mapping and the growing file text; every coordinate goes through number
// or point, so all of them share one rounding and one y flip.
struct Page {
    double X0 = 0, Y1 = 0;  // world position of the page's top-left corner, mm
    double k = 1;           // page units per mm
    std::string text;

    void number(double v) { appendFixed(text, v, kSvgDecimals); }
    // Example: with X0 = −5, Y1 = 25 and k = 1, the world point (0, 0) is written as "5 25".
    void point(Point p) {
        number((p.x - X0) * k);
        text += ' ';
        number((Y1 - p.y) * k);
    }
};

// Each loop becomes one subpath: M at its first segment's start, then L to the end of each
// straight segment or C with both control points, and Z to close it. Each loop must hold at least
// one segment, because front() is read before the segments are walked.
void writeOutline(Page& page, const std::vector<Loop>& loops) {
    for (const Loop& loop : loops) {
        page.text += 'M';
        page.point(loop.segments.front().p0);
        for (const Segment& s : loop.segments) {
            if (geometry::isStraight(s)) {
                page.text += 'L';
                page.point(s.p3);
                continue;
            }
            page.text += 'C';
            page.point(s.p1);
            page.text += ' ';
            page.point(s.p2);
            page.text += ' ';
            page.point(s.p3);
        }
        page.text += 'Z';
    }
}

// Only ASCII letters and '_' may start an id here; digits, '-' and '.' may not.
bool idStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

std::vector<std::string> svgIds(const std::vector<scene::ScenePart>& parts) {
    std::vector<std::string> ids;
    std::unordered_set<std::string> taken;
    for (const scene::ScenePart& part : parts) {
        std::string id = safeName(part.name);
        // A safe name that is empty or starts with any other character gets a leading '_', so a
        // safe name 2nd becomes _2nd.
        if (id.empty() || !idStart(id.front())) id.insert(id.begin(), '_');
        std::string unique = id;
        // Suffixes are tried from 2 upwards against every id already issued, so the safe names
        // gear_2, gear, gear give gear_2, gear, gear_3.
        for (int n = 2; taken.contains(unique); ++n) unique = id + "_" + std::to_string(n);
        taken.insert(unique);
        ids.push_back(std::move(unique));
    }
    return ids;
}

std::string svgDocument(const std::vector<scene::ScenePart>& given, const ExportOptions& options) {
    // cleaned is storage handed to drawableOnly, and it lives as long as parts, the list that is
    // actually drawn.
    std::vector<scene::ScenePart> cleaned;
    const std::vector<scene::ScenePart>& parts = drawableOnly(given, cleaned);
    // With nothing to draw, the box falls back to Extent{} and the margins alone give the page its
    // size.
    const Extent box = outlineExtent(parts).value_or(Extent{});
    // Example: outlines spanning x 0…40 and y 0…20 in millimetres give X0 = −5, Y1 = 25 and a 50 ×
    // 30 page.
    Page page{
        .X0 = box.x0 - kSvgMargin, .Y1 = box.y1 + kSvgMargin, .k = unitScale(options), .text = {}};
    const char* unit = options.unitSystem == document::UnitSystem::Imperial ? "in" : "mm";
    // width and height carry the unit while viewBox holds the same bare numbers, so one user unit
    // is one millimetre or one inch.
    const std::string W = formatFixed((box.x1 - box.x0 + 2 * kSvgMargin) * page.k, kSvgDecimals);
    const std::string H = formatFixed((box.y1 - box.y0 + 2 * kSvgMargin) * page.k, kSvgDecimals);
    // The 0.1 mm stroke and, further down, the 1 mm dashes are scaled like coordinates, so they
    // keep their real size in either unit.
    const std::string stroke = formatFixed(0.1 * page.k, kSvgDecimals);

    std::string& t = page.text;
    // About 60 characters per segment and 14 per label point: one allocation for the file.
    std::size_t size = 1024;
    for (const scene::ScenePart& part : parts) {
        for (const Loop& loop : *part.world) size += 60 * loop.segments.size();
        for (const Polyline& line : part.labels) size += 14 * line.size();
        size += 120 * (part.marks.size() + part.guides.size() + 1);
    }
    t.reserve(size);
    t += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Generator: Dentara 3 -->\n";
    t += "<svg xmlns=\"" + std::string(kSvgNamespace) + "\" version=\"1.1\" width=\"" + W + unit +
         "\" height=\"" + H + unit + "\" viewBox=\"0 0 " + W + " " + H + "\">\n";
    t += "<g id=\"parts\" fill=\"none\" stroke=\"#000\" stroke-width=\"" + stroke + "\">\n";
    const std::vector<std::string> ids = svgIds(parts);
    // ids[i] belongs to parts[i] because svgIds returns one id per part, in the same order.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        t += "<path id=\"" + ids[i] + "\" d=\"";
        writeOutline(page, *parts[i].world);
        t += "\"/>\n";
    }
    t += "</g>\n";

    if (options.marks) {
        t += "<g id=\"center-marks\" fill=\"none\" stroke=\"#c00\" stroke-width=\"" + stroke +
             "\">\n";
        for (const scene::ScenePart& part : parts)
            for (const scene::MarkLine& mark : part.marks) {
                t += "<path d=\"M";
                page.point(mark.from);
                t += 'L';
                page.point(mark.to);
                t += "\"/>\n";
            }
        t += "</g>\n";
    }
    if (options.labels) {
        t += "<g id=\"labels\" fill=\"none\" stroke=\"#06c\" stroke-width=\"" + stroke +
             "\" stroke-linecap=\"square\">\n";
        for (const scene::ScenePart& part : parts) {
            // A part without labels writes no empty path; every other part gets one path holding
            // all of its polylines, each started with M.
            if (part.labels.empty()) continue;
            t += "<path d=\"";
            for (const Polyline& line : part.labels)
                for (std::size_t j = 0; j < line.size(); ++j) {
                    t += j == 0 ? 'M' : 'L';
                    page.point(line[j]);
                }
            t += "\"/>\n";
        }
        t += "</g>\n";
    }
    if (options.guides) {
        const std::string dash = formatFixed(1 * page.k, kSvgDecimals);
        t += "<g id=\"guides\" fill=\"none\" stroke=\"#888\" stroke-width=\"" + stroke +
             "\" stroke-dasharray=\"" + dash + " " + dash + "\">\n";
        for (const scene::ScenePart& part : parts)
            for (const scene::GuideCircle& g : part.guides) {
                t += "<circle cx=\"";
                // Circle centres get the same shift and flip as point; the radius is only scaled.
                page.number((g.x - page.X0) * page.k);
                t += "\" cy=\"";
                page.number((page.Y1 - g.y) * page.k);
                t += "\" r=\"";
                page.number(g.r * page.k);
                t += "\"/>\n";
            }
        t += "</g>\n";
    }
    t += "</svg>\n";
    // t refers to page.text, so the move hands its buffer to the result instead of copying it.
    return std::move(t);
}

void writeSvg(std::ostream& out, const std::vector<scene::ScenePart>& parts,
              const ExportOptions& options) {
    // The whole document is built before anything reaches the stream, which then gets a single
    // write.
    const std::string text = svgDocument(parts, options);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace dentara::exports
