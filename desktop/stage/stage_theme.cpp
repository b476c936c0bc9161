// The colour table of the three themes.
#include "desktop/stage/stage_theme.h"

#include <cmath>

namespace dentara::views {

namespace {

QColor rgba(int r, int g, int b, double a) {
    return QColor(r, g, b, static_cast<int>(std::lround(a * 255)));
}

}  // namespace

StageColours stageColours(document::Theme theme) {
    switch (theme) {
        case document::Theme::Light:
            return {.background = QColor(0xf8, 0xf8, 0xf8),
                    .gearFill = rgba(238, 238, 238, .8),
                    .gearSelected = rgba(118, 202, 255, .5),
                    .gearHover = rgba(118, 202, 255, .35),
                    .stroke = QColor(0x44, 0x44, 0x44),
                    .grid = QColor(0x88, 0x88, 0x88),
                    .accent = QColor(0xc0, 0x39, 0x2b),
                    .belt = QColor(238, 238, 238),
                    .beltOpacity = 0.4,
                    .beltOpacitySelected = 0.75,
                    .chainSelected = rgba(238, 238, 238, .2),
                    .dimension = QColor(0x44, 0x44, 0x44),
                    .readout = QColor(0x44, 0x44, 0x44)};
        case document::Theme::Dark:
            return {.background = QColor(0x1c, 0x1c, 0x1c),
                    .gearFill = rgba(48, 48, 48, .8),
                    .gearSelected = rgba(70, 130, 170, .55),
                    .gearHover = rgba(70, 130, 170, .35),
                    .stroke = QColor(0xcc, 0xcc, 0xcc),
                    .grid = QColor(0x88, 0x88, 0x88),
                    .accent = QColor(0xe8, 0x66, 0x4f),
                    .belt = QColor(0x0e, 0x0e, 0x0e),
                    .beltOpacity = 1,
                    .beltOpacitySelected = 1,
                    .chainSelected = rgba(48, 48, 48, .2),
                    .dimension = QColor(0xff, 0xff, 0xff),
                    .readout = QColor(0xcc, 0xcc, 0xcc)};
        case document::Theme::Blueprint:
            break;
    }
    return {.background = QColor(0x00, 0x71, 0xb8),
            .gearFill = rgba(0, 113, 184, .8),
            .gearSelected = rgba(51, 141, 204, .85),
            .gearHover = rgba(51, 141, 204, .6),
            .stroke = QColor(0xfe, 0xfe, 0xfe),
            .grid = QColor(0xff, 0xff, 0xff),
            .accent = QColor(0xff, 0xd3, 0x4d),
            .belt = QColor(0x00, 0x28, 0x50),
            .beltOpacity = 0.85,
            .beltOpacitySelected = 0.85,
            .chainSelected = rgba(0, 113, 184, .2),
            .dimension = QColor(0xff, 0xff, 0xff),
            .readout = QColor(0xfe, 0xfe, 0xfe)};
}

QColor curveColour(geometry::CurveType type) {
    using geometry::CurveType;
    switch (type) {
        case CurveType::Involute: return QColor(0x2f, 0x7d, 0xe1);
        case CurveType::Trochoid: return QColor(0xf0, 0x8c, 0x1a);
        case CurveType::Flank:
        case CurveType::Line: return QColor(0x22, 0xb0, 0x7d);
        case CurveType::Tip:
        case CurveType::Root:
        case CurveType::Rim: break;
    }
    return QColor(0x9a, 0xa0, 0xa6);
}

}  // namespace dentara::views
