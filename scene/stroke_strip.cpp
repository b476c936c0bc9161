// Stroke-text strips. Points sit on half pixels so that one-pixel lines fall on whole pixel
// rows and columns and stay crisp.
#include "scene/stroke_strip.h"

#include <algorithm>
#include <cctype>

#include "scene/stroke_font.h"

namespace dentara::scene {

namespace {

// The font has no "%": the read-out's own glyph, 5 units wide.
const std::vector<Polyline> kPercentStrokes = {{{0, 7}, {1, 8}, {2, 7}, {1, 6}, {0, 7}},
                                               {{3, 3}, {4, 4}, {5, 3}, {4, 2}, {3, 3}},
                                               {{0, 2}, {5, 8}}};
constexpr int kPercentWidth = 5;
constexpr int kBlankWidth = 3;
constexpr int kGlyphGap = 2;

// Each search restarts just past the text it has just put in, so a replacement that contains
// `from` is not matched again. For example, "##" becomes "**" after two replacements.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string normaliseStripText(std::string_view text) {
    std::string out(text);
    replaceAll(out, "#", "*");
    replaceAll(out, "°", " deg");
    // "·" is two bytes in UTF-8, so each search steps over whole matches. The blanks on either
    // side are absorbed into the match. Both "a · b" and "a·b" come out as "a - b".
    for (std::size_t at = out.find("·"); at != std::string::npos; at = out.find("·", at)) {
        std::size_t from = at, to = at + std::string_view("·").size();
        while (from > 0 && out[from - 1] == ' ') --from;
        while (to < out.size() && out[to] == ' ') ++to;
        out.replace(from, to - from, " - ");
        // Resumes after the inserted " - ", whose blanks must not be taken up again.
        at = from + 3;
    }
    // Only ASCII bytes are raised to upper case. The bytes of multi-byte UTF-8 characters pass
    // through untouched, so a locale's toupper cannot alter them, and lookupGlyph later drops
    // them.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    });
    return out;
}

StrokeStrip strokeStrip(std::string_view text) {
    StrokeStrip strip;
    int pen = 0;
    // Shifts each glyph right by the pen and flips y, since the font's y runs up and the strip's
    // runs down. It then adds half a pixel. A font point (1, 8) at pen 0 lands at (1.5, 0.5), and
    // a baseline point at y = 2 lands on row 6.5.
    const auto place = [&strip, &pen](const std::vector<Polyline>& strokes) {
        for (const Polyline& stroke : strokes) {
            Polyline& line = strip.lines.emplace_back();
            for (const Point p : stroke)
                line.push_back({pen + p.x + 0.5, kFontLineHeight - p.y + 0.5});
        }
    };
    for (const char c : normaliseStripText(text)) {
        int width = 0;
        if (c == ' ') {
            width = kBlankWidth;
        } else if (c == '%') {
            place(kPercentStrokes);
            width = kPercentWidth;
        } else if (const auto glyph = lookupGlyph(c)) {
            place(glyph->strokes);
            // The character's own laid-out total with no spacing, cut to whole pixels, plus one. A
            // total of 4 gives width 5, and the pen then moves 7.
            width = static_cast<int>(layoutText(std::string_view(&c, 1), 0).total) + 1;
        } else {
            // A character without a glyph moves the pen not at all.
            continue;
        }
        pen += width + kGlyphGap;
    }
    // The pen already includes the 2-pixel gap after the last glyph. An empty text, or one whose
    // characters are all skipped, still gives a 1-pixel strip.
    strip.width = std::max(1, pen);
    return strip;
}

}  // namespace dentara::scene
