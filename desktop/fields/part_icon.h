// The pictures on the kind buttons: one 40 × 32 outline per kind, filled with the even-odd rule
// so that bores and gaps show through.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>

#include "core/document/kinds.h"

namespace dentara::ui {

inline constexpr int kPartIconWidth = 40;
inline constexpr int kPartIconHeight = 32;

// The kind's outline in icon pixels (0…40 × 0…32, y down).
QPainterPath partIconPath(document::Kind kind);
// The outline filled in `color` on a transparent 40 × 32 picture (times the device pixel ratio).
QPixmap partIcon(document::Kind kind, const QColor& color, qreal devicePixelRatio = 1);

}  // namespace dentara::ui
