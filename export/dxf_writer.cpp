// The DXF writer: group pairs, a code line and a value line, every line ending in a line feed.
// Layers are registered as entities first use them, so the table is written after the
// entities have been laid out.
#include "export/dxf_writer.h"

#include <cmath>
#include <ostream>

#include "core/geometry/curves.h"
#include "export/number_format.h"

namespace dentara::exports {

namespace {

// Colour numbers of the standard palette.
constexpr int kWhite = 7;  // part outlines and labels (black on a white background)
constexpr int kRed = 1;    // centre marks
constexpr int kBlue = 5;   // guide circles

// A registered layer: its spelling as first used and the colour number written for it in the LAYER
// table.
struct Layer {
    std::string name;
    int colour = kWhite;
};

// Layer names compare without regard to case, as every DXF reader treats them.
bool sameLayer(std::string_view a, std::string_view b) {
    // Names of different lengths never match. Otherwise each byte is compared after std::toupper,
    // so "Gear" and "GEAR" name one layer.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Accumulates the whole file as text. `k_` is the unit scale, applied to every value written
// through number() and never to a value given to pair().
class Writer {
public:
    explicit Writer(double k) : k_(k) {}

    void pair(int code, std::string_view value) {
        // Group codes are integers, written with no decimals.
        appendFixed(text_, code, 0);
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }
    void number(int code, double v) {
        appendFixed(text_, code, 0);
        text_ += '\n';
        // The value is scaled first and then rounded to kDxfDecimals places, so 25.4 mm in an
        // imperial file is written as 1 rounded to six decimals.
        appendFixed(text_, v * k_, kDxfDecimals);
        text_ += '\n';
    }
    std::string& text() { return text_; }

private:
    double k_;
    std::string text_;
};

// Keeps the registered layers in first-use order. Layer "0" is held apart because dxfDocument
// writes it itself, ahead of the list.
class Layers {
public:
    // The registered spelling of `text`'s layer, registering it with `colour` on first use.
    // Layer "0" always exists, so a part named "0" draws on it.
    const std::string& use(std::string_view text, int colour) {
        // The name is made safe and cut before comparing, so two texts that agree, ignoring case,
        // in their first 31 safe characters end on the same layer.
        const std::string name = layerName(text);
        if (sameLayer(name, "0")) return zero_;
        // The returned reference points into list_, and a later push_back can move it, so callers
        // copy it before the next use().
        for (const Layer& layer : list_)
            if (sameLayer(layer.name, name)) return layer.name;
        // The first use fixes the colour; a later use of the same name with another colour keeps
        // the first one.
        list_.push_back({name, colour});
        return list_.back().name;
    }
    const std::vector<Layer>& list() const { return list_; }

private:
    std::string zero_ = "0";
    std::vector<Layer> list_;
};

// An R12 polyline: a header with 66=1 announcing that vertices follow, flag 70 set to 1 for a
// closed loop, one VERTEX per point and a closing SEQEND, all on the same layer.
void polyline(Writer& w, const std::string& layer, const Polyline& points, bool closed) {
    w.pair(0, "POLYLINE");
    w.pair(8, layer);
    w.pair(66, "1");
    w.pair(70, closed ? "1" : "0");
    // The header's point is written as a literal zero and is not scaled.
    w.pair(10, "0");
    w.pair(20, "0");
    w.pair(30, "0");
    for (const Point p : points) {
        w.pair(0, "VERTEX");
        w.pair(8, layer);
        w.number(10, p.x);
        w.number(20, p.y);
        w.pair(30, "0");
    }
    w.pair(0, "SEQEND");
    w.pair(8, layer);
}

// The layers of one part; empty for what the part does not draw.
struct PartLayers {
    std::string outline, marks, guides, texts;
};

// Registers every layer the entities will use, in the order they first use them, so that the
// table can be written before the entities.
std::vector<PartLayers> assignLayers(Layers& layers, const std::vector<scene::ScenePart>& parts,
                                     const ExportOptions& options) {
    // Each part gets exactly one PartLayers at its own index, which entities() relies on when it
    // pairs them.
    std::vector<PartLayers> assigned;
    assigned.reserve(parts.size());
    for (const scene::ScenePart& part : parts) {
        PartLayers& l = assigned.emplace_back();
        // Parts that share a name after the layer rule share a layer, and a part named "0" draws
        // on the built-in layer 0.
        l.outline = layers.use(part.name, kWhite);
        // A layer is made only when its option is on and the part has something to put on it, so
        // an empty name later means skip.
        if (options.marks && !part.marks.empty()) l.marks = layers.use(part.name + "_marks", kRed);
        if (options.guides && !part.guides.empty())
            l.guides = layers.use(part.name + "_guides", kBlue);
        if (options.labels && !part.labels.empty())
            l.texts = layers.use(part.name + "_texts", kWhite);
    }
    return assigned;
}

void entities(Writer& w, const std::vector<scene::ScenePart>& parts,
              const std::vector<PartLayers>& layers, const ExportOptions& options) {
    // The flattening distance is in millimetres because flattening runs on world coordinates; the
    // unit scale is applied only when numbers are written.
    const double e = dxfFlattening(options.tolerance);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const scene::ScenePart& part = parts[i];
        const PartLayers& l = layers[i];
        // Dereferencing is safe here because drawableOnly leaves only parts with a world outline.
        for (const Loop& loop : *part.world) {
            const Polyline points = geometry::flatten(loop.segments, e);
            // A flattened loop with fewer than two points cannot make a polyline and is skipped.
            if (points.size() >= 2) polyline(w, l.outline, points, true);
        }
        if (!l.marks.empty())
            for (const scene::MarkLine& m : part.marks) {
                // The start point goes in codes 10/20/30 and the end point in 11/21/31, with z
                // fixed at 0.
                w.pair(0, "LINE");
                w.pair(8, l.marks);
                w.number(10, m.from.x);
                w.number(20, m.from.y);
                w.pair(30, "0");
                w.number(11, m.to.x);
                w.number(21, m.to.y);
                w.pair(31, "0");
            }
        if (!l.guides.empty())
            for (const scene::GuideCircle& g : part.guides) {
                w.pair(0, "CIRCLE");
                w.pair(8, l.guides);
                w.number(10, g.x);
                w.number(20, g.y);
                w.pair(30, "0");
                // Code 40 is the radius, scaled like the coordinates.
                w.number(40, g.r);
            }
        if (!l.texts.empty())
            for (const Polyline& stroke : part.labels)
                if (stroke.size() >= 2) polyline(w, l.texts, stroke, false);
    }
}

}  // namespace

double dxfFlattening(double tolerance) {
    // Examples: 0.0001 gives 0.0005, NaN or -1 gives 0.002, and 0.01 stays 0.01.
    const double t = std::isfinite(tolerance) && tolerance > 0 ? tolerance : 0.002;
    return std::max(kMinDxfFlattening, t);
}

std::string layerName(std::string_view text) {
    std::string name = safeName(text);
    // The cut comes after safeName, so the limit counts each replaced run as its one underscore.
    if (name.size() > kMaxLayerName) name.resize(kMaxLayerName);
    // An empty text gives "_", so every layer still has a name.
    return name.empty() ? "_" : name;
}

std::string dxfDocument(const std::vector<scene::ScenePart>& given, const ExportOptions& options) {
    std::vector<scene::ScenePart> cleaned;
    // `parts` may refer to `cleaned`, which therefore lives to the end of the function.
    const std::vector<scene::ScenePart>& parts = drawableOnly(given, cleaned);
    const double k = unitScale(options);
    const bool imperial = options.unitSystem == document::UnitSystem::Imperial;

    Layers layers;
    // Layers are registered before any output because the LAYER table comes before the entities
    // that use it.
    const std::vector<PartLayers> partLayers = assignLayers(layers, parts, options);

    Writer w(k);
    // With no outline at all, the extents fall back to a zero box at the origin.
    const Extent box = outlineExtent(parts).value_or(Extent{});
    w.pair(0, "SECTION");
    w.pair(2, "HEADER");
    w.pair(9, "$ACADVER");
    w.pair(1, "AC1009");
    w.pair(9, "$INSBASE");
    w.pair(10, "0.0");
    w.pair(20, "0.0");
    w.pair(30, "0.0");
    w.pair(9, "$EXTMIN");
    w.number(10, box.x0);
    w.number(20, box.y0);
    w.pair(30, "0.0");
    w.pair(9, "$EXTMAX");
    w.number(10, box.x1);
    w.number(20, box.y1);
    w.pair(30, "0.0");
    w.pair(9, "$INSUNITS");
    // In DXF, INSUNITS 1 means inches and 4 means millimetres; MEASUREMENT 0 is imperial and 1 is
    // metric.
    w.pair(70, imperial ? "1" : "4");
    w.pair(9, "$MEASUREMENT");
    w.pair(70, imperial ? "0" : "1");
    w.pair(0, "ENDSEC");

    w.pair(0, "SECTION");
    w.pair(2, "TABLES");
    w.pair(0, "TABLE");
    w.pair(2, "LTYPE");
    w.pair(70, "1");
    // The single CONTINUOUS linetype is the one every LAYER entry below names with code 6.
    w.pair(0, "LTYPE");
    w.pair(2, "CONTINUOUS");
    w.pair(70, "0");
    w.pair(3, "Solid line");
    w.pair(72, "65");
    w.pair(73, "0");
    w.pair(40, "0.0");
    w.pair(0, "ENDTAB");
    w.pair(0, "TABLE");
    w.pair(2, "LAYER");
    // The count includes layer "0", which is written first and never appears in the registered
    // list.
    w.pair(70, std::to_string(layers.list().size() + 1));
    const auto layer = [&w](std::string_view name, int colour) {
        w.pair(0, "LAYER");
        w.pair(2, name);
        w.pair(70, "0");
        w.pair(62, std::to_string(colour));
        w.pair(6, "CONTINUOUS");
    };
    layer("0", kWhite);
    for (const Layer& l : layers.list()) layer(l.name, l.colour);
    w.pair(0, "ENDTAB");
    w.pair(0, "ENDSEC");

    w.pair(0, "SECTION");
    w.pair(2, "BLOCKS");
    w.pair(0, "ENDSEC");
    w.pair(0, "SECTION");
    w.pair(2, "ENTITIES");
    entities(w, parts, partLayers, options);
    w.pair(0, "ENDSEC");
    w.pair(0, "EOF");
    // The buffer is moved out rather than copied.
    return std::move(w.text());
}

void writeDxf(std::ostream& out, const std::vector<scene::ScenePart>& parts,
              const ExportOptions& options) {
    // The whole file is built in memory first and then written with one call.
    const std::string text = dxfDocument(parts, options);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace dentara::exports
