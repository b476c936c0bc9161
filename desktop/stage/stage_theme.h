// The theme table's colours as Qt takes them: QColor, the 3-D view's vectors and the text of a
// style sheet; and the stage's colours of one theme in that form. The colours themselves are
// scene/theme.h's.
#pragma once

#include <QColor>
#include <QString>
#include <QVector4D>

#include "core/document/settings.h"
#include "core/geometry/curves.h"
#include "scene/theme.h"

namespace dentara::views {

// The colour with its alpha rounded to eight bits, as the stage draws it.
QColor toQColor(scene::Rgba c);
// Red, green, blue and alpha in 0 … 1; the alpha as the table gives it.
QVector4D toVector(scene::Rgba c);
// As a Qt style sheet reads it: "#rrggbb" when opaque, else "rgba(r,g,b,a)" with a in 0 … 255.
QString styleColour(scene::Rgba c);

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
inline const QColor kNodeColour = toQColor(scene::kNodeColour);

}  // namespace dentara::views
