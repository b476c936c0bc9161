// The single-stroke vector font every drawn text is written in (wheel labels, dimension figures,
// the status line), and the layout of straight text and of text bent along an arc. Which text a
// wheel carries and where it fits is decorations.h.
#pragma once

#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "core/common/point.h"
#include "core/units/conversions.h"

namespace dentara::scene {

// Glyph coordinates are whole font units: x from 0 to the glyph's width, y up, baseline at
// y = 2, capital height at y = 8, descenders down to y = 0. A line of text is 8 units high.
inline constexpr double kFontLineHeight = 8;
// The glyphs' middle line, the one an arc text is centred on.
inline constexpr double kFontMiddle = 5;

struct Glyph {
    int advance = 0;                  // the glyph's width in font units (a blank: 3)
    std::vector<Polyline> strokes{};  // font units
    friend bool operator==(const Glyph&, const Glyph&) = default;
};

// The glyph of one character; nothing for a character outside the font's set (such as "#",
// "%" or any byte of a multi-byte UTF-8 character), which neither draws nor advances.
std::optional<Glyph> lookupGlyph(char c);

struct TextStrokes {
    double total = 0;  // the pen's advance less one unit (0 for a text that never advances)
    std::vector<Polyline> strokes{};  // font units, glyphs side by side
};

// The text's strokes with each glyph advanced by its width plus `spacing` units.
TextStrokes layoutText(std::string_view text, double spacing = 1);

struct LaidOutText {
    double width = 0;   // the total advance × scale
    double height = 0;  // kFontLineHeight × scale
    std::vector<Polyline> lines{};
    friend bool operator==(const LaidOutText&, const LaidOutText&) = default;
};

// layoutText with every point and the total multiplied by `scale` (mm per font unit).
LaidOutText layoutTextScaled(std::string_view text, double scale, double spacing = 2);

struct ArcTextOptions {
    double center = std::numbers::pi / 2;    // angle of the text's middle, rad
    double maxAngle = 300 * units::kDegree;  // the most arc a text may cover, rad
    double chs = 2;                          // character spacing, font units
};

struct ArcText {
    std::vector<Polyline> lines{};  // in the wheel's frame, mm
    double angularLength = 0;       // rad covered
    friend bool operator==(const ArcText&, const ArcText&) = default;
};

// The text written clockwise along a circle, upright with the glyph tops outwards, centred on
// `center`: the glyphs' middle line lies at `radius` (mm) and one font unit is `size` mm of
// arc. A text that would cover more than `maxAngle` is shrunk to exactly that much arc.
ArcText layoutArcText(std::string_view text, double radius, double size,
                      ArcTextOptions options = {});

struct VerticalExtent {
    double low = 2, high = 8;  // font units
};

// The lowest and highest y of the text's strokes (spacing 2); 2 to 8 for a text without any.
VerticalExtent textExtent(std::string_view text);

}  // namespace dentara::scene
