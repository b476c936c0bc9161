// The theme table's colours in Qt's forms.
#include "desktop/stage/stage_theme.h"

namespace dentara::views {

// The stage draws with this QColor, whose alpha is scene::alpha8's eight-bit value rather than the
// table's own alpha.
QColor toQColor(scene::Rgba c) {
    return QColor(c.r, c.g, c.b, scene::alpha8(c));
}

// Red, green and blue are divided by 255, so 255 gives 1.0 and 51 gives 0.2; alpha is only cast to
// float, on the assumption that the table already keeps it in 0 … 1.
QVector4D toVector(scene::Rgba c) {
    return {static_cast<float>(c.r / 255.0), static_cast<float>(c.g / 255.0),
            static_cast<float>(c.b / 255.0), static_cast<float>(c.a)};
}

// Example: an opaque colour gives QColor::name()'s "#rrggbb", and one whose alpha8 is 128 gives
// "rgba(r,g,b,128)".
QString styleColour(scene::Rgba c) {
    if (scene::alpha8(c) == 255) return toQColor(c).name();
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.r).arg(c.g).arg(c.b).arg(scene::alpha8(c));
}

// Runs every colour of the theme's stage palette through toQColor; the two belt opacities are
// copied as plain numbers.
StageColours stageColours(document::Theme theme) {
    const scene::StagePalette& s = scene::themeColours(theme).stage;
    return {.background = toQColor(s.background),
            .gearFill = toQColor(s.gearFill),
            .gearSelected = toQColor(s.gearSelected),
            .gearHover = toQColor(s.gearHover),
            .stroke = toQColor(s.stroke),
            .grid = toQColor(s.grid),
            .accent = toQColor(s.accent),
            .belt = toQColor(s.belt),
            .beltOpacity = s.beltOpacity,
            .beltOpacitySelected = s.beltOpacitySelected,
            .chainSelected = toQColor(s.chainSelected),
            .dimension = toQColor(s.dimension),
            .readout = toQColor(s.readout)};
}

QColor curveColour(geometry::CurveType type) {
    return toQColor(scene::curveColour(type));
}

}  // namespace dentara::views
