// A line of stroke text for the stage's furniture (the scale read-out and the status line): the
// text normalised to what the font can write, in upper case, drawn at one pixel per font unit on
// a 9-pixel strip. The font is stroke_font.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/point.h"

namespace dentara::scene {

// The strip's height in pixels.
inline constexpr int kStripHeight = 9;

struct StrokeStrip {
    int width = 1;                  // pixels, at least 1
    std::vector<Polyline> lines{};  // pixels, y down from the strip's top, on half-pixel centres
    friend bool operator==(const StrokeStrip&, const StrokeStrip&) = default;
};

// "#" as "*", "°" as " deg", a "·" with the blanks around it as " - ", and upper case.
std::string normaliseStripText(std::string_view text);

// The normalised text, glyph by glyph: each as wide as the character alone plus one pixel (a
// blank 3, "%" its own 5-wide glyph), 2 pixels apart; characters outside the font are skipped.
StrokeStrip strokeStrip(std::string_view text);

}  // namespace dentara::scene
