// The colour table of the three themes.
#include "scene/theme.h"

namespace dentara::scene {

namespace {

// Replaces only the opacity and keeps red, green and blue.
constexpr Rgba withAlpha(Rgba c, double alpha) {
    c.a = alpha;
    return c;
}

// The opacity as the stage's eight bits hold it: the 3-D view takes the stage's fills so.
constexpr Rgba eightBit(Rgba c) {
    // Rounds the opacity to a whole step of 1/255. An alpha of 0.8 gives 204.5, stored as 204,
    // which is 0.8 again. An alpha of 0.55 gives 140.75, stored as 140, which is about 0.549.
    c.a = alpha8(c) / 255.0;
    return c;
}

// The solids in the stage's colours: the grid faint behind them, belts and the line of action
// a little translucent, so that what lies under them still shows.
constexpr SolidPalette solidsOver(const StagePalette& stage, Rgba fill) {
    // Background and stroke are taken over as they are, and the selection is the stage's, rounded
    // to eight bits. The belt, grid and accent get fixed opacities of their own, so the stage's
    // belt-layer opacities play no part here.
    return {.background = stage.background,
            .fill = fill,
            .selected = eightBit(stage.gearSelected),
            .belt = withAlpha(stage.belt, 0.55),
            .stroke = stage.stroke,
            .grid = withAlpha(stage.grid, 0.2),
            .accent = withAlpha(stage.accent, 0.85)};
}

// The belt colour itself is opaque; its layer is drawn at 0.4, or 0.75 while selected. Selected
// and hover share one blue and differ only in opacity.
constexpr StagePalette kLightStage{.background = hex(0xf8f8f8),
                                   .gearFill = hex(0xeeeeee, 0.8),
                                   .gearSelected = hex(0x76caff, 0.5),
                                   .gearHover = hex(0x76caff, 0.35),
                                   .stroke = hex(0x444444),
                                   .grid = hex(0x888888),
                                   .accent = hex(0xc0392b),
                                   .belt = hex(0xeeeeee),
                                   .beltOpacity = 0.4,
                                   .beltOpacitySelected = 0.75,
                                   .chainSelected = hex(0xeeeeee, 0.2),
                                   .dimension = hex(0x444444),
                                   .readout = hex(0x444444)};

// The wheel body has the background's own colour at 0.8 opacity. Over the bare background it
// therefore does not tint, yet it still dims the grid under it.
constexpr StagePalette kBlueprintStage{.background = hex(0x0071b8),
                                       .gearFill = hex(0x0071b8, 0.8),
                                       .gearSelected = hex(0x338dcc, 0.85),
                                       .gearHover = hex(0x338dcc, 0.6),
                                       .stroke = hex(0xfefefe),
                                       .grid = hex(0xffffff),
                                       .accent = hex(0xffd34d),
                                       .belt = hex(0x002850),
                                       .beltOpacity = 0.85,
                                       .beltOpacitySelected = 0.85,
                                       .chainSelected = hex(0x0071b8, 0.2),
                                       .dimension = hex(0xffffff),
                                       .readout = hex(0xfefefe)};

// Belts here are drawn fully opaque whether selected or not.
constexpr StagePalette kDarkStage{.background = hex(0x1c1c1c),
                                  .gearFill = hex(0x303030, 0.8),
                                  .gearSelected = hex(0x4682aa, 0.55),
                                  .gearHover = hex(0x4682aa, 0.35),
                                  .stroke = hex(0xcccccc),
                                  .grid = hex(0x888888),
                                  .accent = hex(0xe8664f),
                                  .belt = hex(0x0e0e0e),
                                  .beltOpacity = 1,
                                  .beltOpacitySelected = 1,
                                  .chainSelected = hex(0x303030, 0.2),
                                  .dimension = hex(0xffffff),
                                  .readout = hex(0xcccccc)};

// The furniture's style sheets give their opacities in steps of 1/255, as n / 255 here.
constexpr ThemeColours kLight{
    .stage = kLightStage,
    // Paler solids than the stage's fill: in 3-D they stand over one another.
    .solids = solidsOver(kLightStage, hex(0xeeeeee, 0.35)),
    .furniture = {.button = hex(0xffffff),
                  .buttonText = hex(0x333333),
                  .border = hex(0xb9b9b9),
                  .hover = hex(0xececec),
                  .pressed = hex(0x444444),
                  .pressedText = hex(0xffffff),
                  .disabledText = hex(0xaaaaaa),
                  .box = hex(0xffffff, 242 / 255.0),
                  .boxText = hex(0x222222),
                  .muted = hex(0x666666),
                  .panel = hex(0xffffff)},
    .page = {.background = hex(0xfbfbfa),
             .text = hex(0x222222),
             .muted = hex(0x5a5a5a),
             .link = hex(0x1f5fa8),
             .heading = hex(0x1b3d5e),
             .rule = hex(0xd4d4d4),
             .shade = hex(0xececec),
             .note = hex(0xfff4cc)}};

// Unlike the light theme, the solids take the stage's own wheel fill, rounded to an eight-bit
// opacity (204/255).
constexpr ThemeColours kBlueprint{
    .stage = kBlueprintStage,
    .solids = solidsOver(kBlueprintStage, eightBit(kBlueprintStage.gearFill)),
    .furniture = {.button = hex(0x002d5a, 150 / 255.0),
                  .buttonText = hex(0xffffff),
                  .border = hex(0xffffff, 150 / 255.0),
                  .hover = hex(0xffffff, 45 / 255.0),
                  .pressed = hex(0xffffff),
                  .pressedText = hex(0x0071b8),
                  .disabledText = hex(0xffffff, 100 / 255.0),
                  .box = hex(0x003a69, 235 / 255.0),
                  .boxText = hex(0xffffff),
                  .muted = hex(0xcde3f4),
                  .panel = hex(0x003c6c)},
    .page = {.background = hex(0x005d97),
             .text = hex(0xffffff),
             .muted = hex(0xcde3f4),
             .link = hex(0xffd34d),
             .heading = hex(0xffffff),
             .rule = hex(0x4d8fbf),
             .shade = hex(0x004b7d),
             .note = hex(0x00426e)}};

// As in the blueprint theme, the solids' fill is the stage's wheel fill rounded to eight bits.
constexpr ThemeColours kDark{.stage = kDarkStage,
                             .solids = solidsOver(kDarkStage, eightBit(kDarkStage.gearFill)),
                             .furniture = {.button = hex(0x2b2b2b),
                                           .buttonText = hex(0xdddddd),
                                           .border = hex(0x555555),
                                           .hover = hex(0x3a3a3a),
                                           .pressed = hex(0xdddddd),
                                           .pressedText = hex(0x1c1c1c),
                                           .disabledText = hex(0x6f6f6f),
                                           .box = hex(0x262626, 242 / 255.0),
                                           .boxText = hex(0xdddddd),
                                           .muted = hex(0x9a9a9a),
                                           .panel = hex(0x262626)},
                             .page = {.background = hex(0x1f1f1f),
                                      .text = hex(0xdddddd),
                                      .muted = hex(0xa3a3a3),
                                      .link = hex(0x7cb8ff),
                                      .heading = hex(0xf2f2f2),
                                      .rule = hex(0x444444),
                                      .shade = hex(0x2d2d2d),
                                      .note = hex(0x3a3320)}};

// One window palette serves both dark-looking themes.
constexpr WindowPalette kDarkWindow{.window = hex(0x2b2b2b),
                                    .base = hex(0x1e1e1e),
                                    .text = hex(0xe8e8e8),
                                    .highlight = hex(0x338dcc),
                                    .highlightedText = hex(0xffffff),
                                    .placeholder = hex(0x999999),
                                    .disabledText = hex(0x808080)};

}  // namespace

// The references are to constants that live for the whole program. Blueprint leaves the switch and
// reaches the final return, as does any value outside the three enumerators.
const ThemeColours& themeColours(document::Theme theme) {
    switch (theme) {
        case document::Theme::Light:
            return kLight;
        case document::Theme::Dark:
            return kDark;
        case document::Theme::Blueprint:
            break;
    }
    return kBlueprint;
}

const WindowPalette& darkWindowPalette() {
    return kDarkWindow;
}

// Flank and line share one green. Tip, root, rim and any value not listed fall through to the
// grey.
Rgba curveColour(geometry::CurveType type) {
    using geometry::CurveType;
    switch (type) {
        case CurveType::Involute:
            return hex(0x2f7de1);
        case CurveType::Trochoid:
            return hex(0xf08c1a);
        case CurveType::Flank:
        case CurveType::Line:
            return hex(0x22b07d);
        case CurveType::Tip:
        case CurveType::Root:
        case CurveType::Rim:
            break;
    }
    return hex(0x9aa0a6);
}

}  // namespace dentara::scene
