// Where outlines, polylines and points in millimetres become Qt paths and points. Paths stay
// in the coordinates they were given (world or a part's own frame, y up): the stage's transform
// flips y once, for everything.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <vector>

#include "core/common/point.h"
#include "core/geometry/curves.h"

namespace dentara::views {

inline QPointF toQt(Point p) {
    return {p.x, p.y};
}
inline Point fromQt(QPointF p) {
    return {p.x(), p.y()};
}

// Closed loops, filled even-odd: bores and holes cut out of the toothed loop. A straight
// segment is written as a line. Loops without segments are skipped.
QPainterPath toPainterPath(const std::vector<Loop>& loops);

// Open runs of segments: a subpath for each run, and another wherever a segment does not start
// where the one before it ended (a dash pattern starts anew on each).
QPainterPath segmentsPath(const std::vector<geometry::Segments>& runs);

// Polylines, each its own subpath; `closed` closes every one.
QPainterPath polylinePath(const std::vector<Polyline>& lines, bool closed = false);

}  // namespace dentara::views
