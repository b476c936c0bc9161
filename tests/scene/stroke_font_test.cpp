// The stroke font: its decoded glyphs and the straight and arc layouts.
#include "scene/stroke_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace dentara::scene {
namespace {

constexpr std::string_view kCharacterSet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-/=*;:,.<>";

TEST(StrokeFont, EveryCharacterDecodesOntoTheGrid) {
    ASSERT_EQ(kCharacterSet.size(), 73u);
    for (const char c : kCharacterSet) {
        SCOPED_TRACE(std::string(1, c));
        const auto glyph = lookupGlyph(c);
        ASSERT_TRUE(glyph);
        EXPECT_GE(glyph->advance, 0);
        EXPECT_LE(glyph->advance, 6);
        EXPECT_FALSE(glyph->strokes.empty());
        for (const Polyline& stroke : glyph->strokes) {
            EXPECT_FALSE(stroke.empty());
            for (const Point p : stroke) {
                EXPECT_EQ(p.x, std::floor(p.x));
                EXPECT_GE(p.y, 0);
                EXPECT_LE(p.y, kFontLineHeight);
            }
        }
    }
}

TEST(StrokeFont, DecodesTheLetterAAsDefined) {
    const auto a = lookupGlyph('A');
    ASSERT_TRUE(a);
    EXPECT_EQ(a->advance, 4);
    const std::vector<Polyline> expected = {{{0, 2}, {0, 4}, {2, 8}, {4, 4}, {4, 2}},
                                            {{0, 4}, {4, 4}}};
    EXPECT_EQ(a->strokes, expected);
    // The last glyph of the table: ">" is width 3, one stroke through points O, H, A.
    const auto more = lookupGlyph('>');
    ASSERT_TRUE(more);
    EXPECT_EQ(more->advance, 3);
    ASSERT_EQ(more->strokes.size(), 1u);
    EXPECT_EQ(more->strokes[0].size(), 3u);
}

TEST(StrokeFont, CharactersOutsideTheSetNeitherDrawNorAdvance) {
    for (const char* text : {"#", "%", "\xC2\xB0", "#%\xC2\xB7"}) {
        SCOPED_TRACE(text);
        const TextStrokes laid = layoutText(text);
        EXPECT_EQ(laid.total, 0);
        EXPECT_TRUE(laid.strokes.empty());
        const VerticalExtent e = textExtent(text);
        EXPECT_EQ(e.low, 2);
        EXPECT_EQ(e.high, 8);
    }
    EXPECT_FALSE(lookupGlyph('#'));
    const auto blank = lookupGlyph(' ');
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->advance, 3);
    EXPECT_TRUE(blank->strokes.empty());
}

TEST(StrokeFont, StraightTextAdvancesByWidthPlusSpacing) {
    struct Case {
        const char* text;
        double spacing;
        double total;
    };
    const Case cases[] = {
        {"A", 1, 4},   // 4 + 1 − 1
        {"AB", 1, 9},  // two glyphs of width 4
        {"A B", 2, 4 + 2 + 3 + 2 + 4 + 2 - 1},
        {"A#B", 0, 7},  // "#" is skipped
        {"", 1, 0},
        {"  ", 0, 5},  // blanks advance without strokes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(layoutText(c.text, c.spacing).total, c.total);
    }
    // The second glyph is the first shifted by its advance plus the spacing.
    const TextStrokes aa = layoutText("AA", 2);
    ASSERT_EQ(aa.strokes.size(), 4u);
    for (std::size_t i = 0; i < aa.strokes[0].size(); ++i)
        EXPECT_EQ(aa.strokes[2][i].x, aa.strokes[0][i].x + 6);

    const LaidOutText scaled = layoutTextScaled("AA", 0.5);
    EXPECT_DOUBLE_EQ(scaled.width, (4 + 2 + 4 + 2 - 1) * 0.5);
    EXPECT_DOUBLE_EQ(scaled.height, 4);
    EXPECT_DOUBLE_EQ(scaled.lines[2][0].x, 3);
}

double angleOf(Point p) {
    return std::atan2(p.y, p.x);
}

TEST(ArcText, MiddleLineLiesOnTheRadiusAndTheTextIsCentred) {
    // "-" is one horizontal stroke on the middle line.
    const auto dash = lookupGlyph('-');
    ASSERT_TRUE(dash);
    ASSERT_EQ(dash->strokes.size(), 1u);
    const Polyline& stroke = dash->strokes[0];
    ASSERT_EQ(stroke.front().y, kFontMiddle);
    ASSERT_EQ(stroke.back().y, kFontMiddle);

    const double t = 20, n = 0.5;
    const ArcText arc = layoutArcText("-", t, n);
    const double W = layoutText("-", 2).total;
    const double s = n / (t + 2 * n);  // rad per font unit
    EXPECT_NEAR(arc.angularLength, W * s, 1e-12);
    ASSERT_EQ(arc.lines.size(), 1u);
    for (const Point p : arc.lines[0]) EXPECT_NEAR(length(p), t, 1e-12);
    // Centred on π/2 and reading clockwise: font x = u lies at π/2 + (W/2 − u)·s.
    EXPECT_NEAR(angleOf(arc.lines[0].front()),
                std::numbers::pi / 2 + (W / 2 - stroke.front().x) * s, 1e-12);
    EXPECT_NEAR(angleOf(arc.lines[0].back()), std::numbers::pi / 2 + (W / 2 - stroke.back().x) * s,
                1e-12);
    // A segment is cut into one piece per font unit along x.
    const double width = std::fabs(stroke.back().x - stroke.front().x);
    EXPECT_EQ(arc.lines[0].size(), static_cast<std::size_t>(width) + 1);
}

TEST(ArcText, TheRadialScaleFollowsTheArcLengthAtTheMiddleLine) {
    // Capital "I"-like strokes: the glyph tops (y = 8) end 3 units above the middle line.
    const double t = 30, n = 1;
    const ArcText arc = layoutArcText("H", t, n);
    const double radial = n * t / (t + 2 * n);
    double highest = 0;
    for (const Polyline& line : arc.lines)
        for (const Point p : line) highest = std::max(highest, length(p));
    EXPECT_NEAR(highest, t + (8 - kFontMiddle) * radial, 1e-9);
}

TEST(ArcText, ALongTextIsShrunkToExactly300Degrees) {
    const std::string text(60, 'W');
    const double t = 5, n = 1;
    const ArcText arc = layoutArcText(text, t, n);
    EXPECT_NEAR(arc.angularLength, 300 * std::numbers::pi / 180, 1e-12);
    // The glyph tops stay at l = t + 2n; the middle line moves in to l − 2·n′.
    const double l = t + 2 * n;
    const double s = arc.angularLength / layoutText(text, 2).total;
    const double middle = l - 2 * l * s;
    for (const Polyline& line : arc.lines)
        for (const Point p : line) {
            EXPECT_GT(length(p), 0);
            EXPECT_LE(length(p), middle + 3 * middle * s + 1e-9);
        }
    // The text's ends stand 150° either side of the top; the ink of the last "W" stops one
    // unit short, since the total counts the spacing after it less one unit.
    double lo = 10, hi = -10;
    for (const Polyline& line : arc.lines)
        for (const Point p : line) {
            double a = angleOf(p);
            if (a < -std::numbers::pi / 2) a += 2 * std::numbers::pi;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    EXPECT_NEAR(lo, std::numbers::pi / 2 - 150 * std::numbers::pi / 180 + s, 1e-9);
    EXPECT_NEAR(hi, std::numbers::pi / 2 + 150 * std::numbers::pi / 180, 1e-9);
}

}  // namespace
}  // namespace dentara::scene
