// The stage's colours in each of the three themes, as Qt colours.
#pragma once

#include <QColor>

#include "core/document/settings.h"
#include "core/geometry/curves.h"

namespace dentara::views {

struct StageColours {
    QColor background;
    QColor gearFill;
    QColor gearSelected;
    QColor gearHover;
    QColor stroke;
    QColor grid;
    QColor accent;
    QColor belt;
    double beltOpacity = 1;
    double beltOpacitySelected = 1;
    QColor chainSelected;
    QColor dimension;
    QColor readout;
};

StageColours stageColours(document::Theme theme);

// The fixed colours of construction curves by type and of Bézier control nodes.
QColor curveColour(geometry::CurveType type);
inline const QColor kNodeColour{0x9b, 0x6b, 0xff};

}  // namespace dentara::views
