// Every theme's texts, lines and marks stand out from what they are drawn on, by WCAG 2's
// contrast ratio of relative luminances: a colour mistyped or two roles swapped in the table
// shows here before it shows on a screen.
#include "scene/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dentara::scene {
namespace {

// WCAG 2: at least 4.5 for text of normal size, 3 for the lines and marks of a drawing.
constexpr double kTextContrast = 4.5;
constexpr double kGraphicsContrast = 3;

// The relative luminance of an sRGB colour, its alpha left aside.
double luminance(Rgba c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgba a, Rgba b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A translucent colour laid over an opaque one.
Rgba over(Rgba top, Rgba under) {
    auto mix = [&](int t, int u) {
        return static_cast<int>(std::lround(t * top.a + u * (1 - top.a)));
    };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}

TEST(Theme, TextsLinesAndMarksStandOutFromWhatTheyAreDrawnOn) {
    for (const auto theme :
         {document::Theme::Light, document::Theme::Blueprint, document::Theme::Dark}) {
        const ThemeColours& t = themeColours(theme);
        const StagePalette& s = t.stage;
        const FurniturePalette& f = t.furniture;
        const PagePalette& p = t.page;
        // The tool row's buttons and the info box are translucent over the stage.
        const Rgba button = over(f.button, s.background);
        const Rgba box = over(f.box, s.background);
        struct Case {
            const char* what;
            Rgba fore, back;
            double least;
        };
        const Case cases[] = {
            {"labels and outlines on the stage", s.stroke, s.background, kTextContrast},
            {"the scale read-out", s.readout, s.background, kTextContrast},
            {"dimensions", s.dimension, s.background, kTextContrast},
            {"the grid", s.grid, s.background, kGraphicsContrast},
            {"the line of action", s.accent, s.background, kGraphicsContrast},
            {"a button's text", f.buttonText, button, kTextContrast},
            {"a checked button's text", f.pressedText, f.pressed, kTextContrast},
            {"the info box's values", f.boxText, box, kTextContrast},
            {"the info box's labels", f.muted, box, kTextContrast},
            {"the info box's warnings", s.accent, box, kTextContrast},
            {"the manual panel's title", f.boxText, f.panel, kTextContrast},
            {"the manual panel's window link", p.link, f.panel, kTextContrast},
            {"the page's text", p.text, p.background, kTextContrast},
            {"the page's small print", p.muted, p.background, kTextContrast},
            {"the page's links", p.link, p.background, kTextContrast},
            {"the page's headings", p.heading, p.background, kTextContrast},
            {"keys and code", p.text, p.shade, kTextContrast},
            {"tips and warnings", p.text, p.note, kTextContrast},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in theme " +
                         std::to_string(static_cast<int>(theme)));
            EXPECT_GE(contrast(c.fore, c.back), c.least);
        }
    }
    const WindowPalette& w = darkWindowPalette();
    EXPECT_GE(contrast(w.text, w.window), kTextContrast) << "the dark window's text";
    EXPECT_GE(contrast(w.text, w.base), kTextContrast) << "the dark window's fields";
}

}  // namespace
}  // namespace dentara::scene
