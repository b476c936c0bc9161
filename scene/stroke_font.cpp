// The stroke font, decoded once from its three strings, and the two text layouts.
#include "scene/stroke_font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace dentara::scene {

namespace {

// The character set: glyph g draws the character at position g. No "#", "%" or blank.
constexpr std::string_view kCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-/=*;:,.<>";

// 44 points of two digits each: x, then y.
constexpr std::string_view kPoints =
    "0204284442324335464738181215080307480525452224683316263634174130100106373120004014232713";

// One definition per character, separated by blanks: a width digit, then strokes. A digit or
// "/" starts a stroke; letters "A"–"Z" name points 0–25 and "a"–"r" points 26–43.
constexpr std::string_view kGlyphs =
    "4ABCDE/BD 4AFGDHIJKLM/NH/OL 4GFMPQLKJ 4AFGJKO/LM 4EAOR/ST 4AOR/ST 4HUEMPQLR 4ER/US/OA "
    "2VA/ML/CO 4RGFMP 4ENR/AO/NS 4EAO 4ERWOA 4REOA 4UGFMPQLKJU 4SHIJKOA 4DVMPQLKJD 4ENHIJKOA/NS "
    "4JKLQGFMP 4RO/CV 4RGFMPO 6XFO 6XEHVO 4RA/EO 4RTO/TV 4EARO 4YVMPSZaHYE 4OBabUGFVBA 4EMPSZI "
    "4EDVMPSZaDR 4FMPSZbUcB 4MdCKJ/HS 4EMPSZbUefgh 4BabUE/AO 0Ai/QO 3Kj/bklgh 4EWI/AO/WB 1MPO "
    "4Ai/SZTbUE/WT 4Ai/BabUE 4GFMPSZbUG 4mi/SZbUGFA 4nI/EMPSZbU 4Ai/BabU 4IZSocGFA 4GFpC/Ii "
    "4IE/DVMPi 4IVi 4IFaMi 4IA/Ei 4Igm/Vi 4EAIi 3YVMPQLCjY 2QLM/VA 4EABNHIJKLQ "
    "4QLKJIHDGFMP/TH 4DBKF 4ROibUGFMP 4SHDGFMPiCK 4ORV 4NBPMFGDHNiQLKJIH 4UNiQLKJDVM 4pq/US "
    "4US 4RA 4Ii/DB 4US/pq/JP/GQ 1ZN/oMh 1ZN/or 1rMh 0PA 3KSF 3OHA";

// The advance of a blank, which has no glyph of its own.
constexpr int kBlankAdvance = 3;

Point fontPoint(char letter) {
    const int index = letter >= 'a' ? letter - 65 - 6 : letter - 65;
    const auto at = static_cast<std::size_t>(2 * index);
    return {static_cast<double>(kPoints[at] - '0'), static_cast<double>(kPoints[at + 1] - '0')};
}

Glyph decodeGlyph(std::string_view definition) {
    Glyph glyph{.advance = definition.front() - '0', .strokes = {}};
    for (const char c : definition) {
        if (c == '/' || (c >= '0' && c <= '9'))
            glyph.strokes.emplace_back();
        else
            glyph.strokes.back().push_back(fontPoint(c));
    }
    return glyph;
}

const std::array<Glyph, kCharacters.size()>& glyphTable() {
    static const auto table = [] {
        std::array<Glyph, kCharacters.size()> glyphs{};
        std::size_t start = 0;
        for (Glyph& glyph : glyphs) {
            const std::size_t end = std::min(kGlyphs.find(' ', start), kGlyphs.size());
            glyph = decodeGlyph(kGlyphs.substr(start, end - start));
            start = end + 1;
        }
        return glyphs;
    }();
    return table;
}

// Where font point (u, v) lands on the arc: the angle falls as u grows, so text reads
// clockwise; the radius grows with v, so glyph tops point outwards.
struct ArcMap {
    double start = 0;  // angle of u = 0, rad
    double s = 0;      // rad per font unit along the text
    double n = 0;      // mm per font unit across the text
    double t = 0;      // radius of the middle line, mm
    Point operator()(Point p) const {
        const double g = start - p.x * s;
        const double rho = (p.y - kFontMiddle) * n + t;
        return {rho * std::cos(g), rho * std::sin(g)};
    }
};

}  // namespace

std::optional<Glyph> lookupGlyph(char c) {
    if (c == ' ') return Glyph{.advance = kBlankAdvance, .strokes = {}};
    const std::size_t at = kCharacters.find(c);
    if (at == std::string_view::npos) return std::nullopt;
    return glyphTable()[at];
}

TextStrokes layoutText(std::string_view text, double spacing) {
    TextStrokes laid;
    double pen = 0;
    for (const char c : text) {
        if (c == ' ') {
            pen += kBlankAdvance + spacing;
            continue;
        }
        const std::size_t at = kCharacters.find(c);
        if (at == std::string_view::npos) continue;
        const Glyph& glyph = glyphTable()[at];
        for (const Polyline& stroke : glyph.strokes) {
            Polyline& placed = laid.strokes.emplace_back();
            placed.reserve(stroke.size());
            for (const Point p : stroke) placed.push_back({p.x + pen, p.y});
        }
        pen += glyph.advance + spacing;
    }
    laid.total = pen > 0 ? pen - 1 : 0;
    return laid;
}

LaidOutText layoutTextScaled(std::string_view text, double scale, double spacing) {
    TextStrokes laid = layoutText(text, spacing);
    for (Polyline& stroke : laid.strokes)
        for (Point& p : stroke) p = p * scale;
    return {.width = laid.total * scale,
            .height = kFontLineHeight * scale,
            .lines = std::move(laid.strokes)};
}

ArcText layoutArcText(std::string_view text, double radius, double size, ArcTextOptions options) {
    const TextStrokes laid = layoutText(text, options.chs);
    const double W = laid.total;
    // One unit of x is `size` mm of arc at the glyph tops' radius l = t + 2n.
    const double l = radius + 2 * size;
    double s = size / l;
    double c = W * s;
    double n = size;
    if (c > options.maxAngle) {
        c = options.maxAngle;
        s = c / W;
        n = l * s;
    }
    // Keep l and make the radial scale the length of one unit of arc at the middle line.
    const double t = l - 2 * n;
    n = t * s;
    const ArcMap map{.start = options.center + c / 2, .s = s, .n = n, .t = t};

    ArcText arc{.lines = {}, .angularLength = c};
    arc.lines.reserve(laid.strokes.size());
    for (const Polyline& stroke : laid.strokes) {
        if (stroke.empty()) continue;
        Polyline& bent = arc.lines.emplace_back();
        bent.push_back(map(stroke.front()));
        // A piece per font unit along x keeps each chord close to its arc.
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            const Point a = stroke[i - 1], b = stroke[i];
            const int k = std::max(1, static_cast<int>(std::lround(std::fabs(b.x - a.x))));
            for (int j = 1; j <= k; ++j) bent.push_back(map(a + (b - a) * (double(j) / k)));
        }
    }
    return arc;
}

VerticalExtent textExtent(std::string_view text) {
    const TextStrokes laid = layoutText(text, 2);
    bool any = false;
    VerticalExtent extent{};
    for (const Polyline& stroke : laid.strokes)
        for (const Point p : stroke) {
            extent.low = any ? std::min(extent.low, p.y) : p.y;
            extent.high = any ? std::max(extent.high, p.y) : p.y;
            any = true;
        }
    return any ? extent : VerticalExtent{};
}

}  // namespace dentara::scene
