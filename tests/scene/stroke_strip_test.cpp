// Stroke-text strips: normalisation, glyph widths and the read-out's own "%".
#include "scene/stroke_strip.h"

#include <gtest/gtest.h>

#include "scene/stroke_font.h"

namespace dentara::scene {
namespace {

TEST(StrokeStrip, NormalisesWhatTheFontCannotWrite) {
    EXPECT_EQ(normaliseStripText("#3 Spur · 90°"), "*3 SPUR - 90 DEG");
    EXPECT_EQ(normaliseStripText("wheel:zoom·drag"), "WHEEL:ZOOM - DRAG");
}

TEST(StrokeStrip, AdvancesByGlyphWidthPlusTwo) {
    // "I" is 2 wide ("2VA/ML/CO"), a blank 3, "%" 5: pens 0, 4, 9; the strip 9 + 5 + 2 wide.
    const StrokeStrip strip = strokeStrip("I %");
    EXPECT_EQ(strip.width, 16);
    ASSERT_EQ(strip.lines.size(), lookupGlyph('I')->strokes.size() + 3);
    // The "%" glyph's diagonal from font (0, 2) to (5, 8), drawn from pen 9 on half pixels.
    EXPECT_EQ(strip.lines.back(), (Polyline{{9.5, 6.5}, {14.5, 0.5}}));
    EXPECT_EQ(strokeStrip("").width, 1);
    EXPECT_EQ(strokeStrip("é").width, 1);  // outside the font: skipped
}

}  // namespace
}  // namespace dentara::scene
