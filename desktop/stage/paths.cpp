// Outlines in millimetres as Qt paths.
#include "desktop/stage/paths.h"

namespace dentara::views {

namespace {

void addSegment(QPainterPath& path, const Segment& s) {
    if (geometry::isStraight(s))
        path.lineTo(s.p3.x, s.p3.y);
    else
        path.cubicTo(s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
}

}  // namespace

QPainterPath toPainterPath(const std::vector<Loop>& loops) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);  // bores and holes cut out of the toothed loop
    for (const Loop& loop : loops) {
        if (loop.segments.empty()) continue;
        path.moveTo(loop.segments.front().p0.x, loop.segments.front().p0.y);
        for (const Segment& s : loop.segments) addSegment(path, s);
        path.closeSubpath();
    }
    return path;  // still y up: the stage's transform flips y once, for everything
}

QPainterPath segmentsPath(const std::vector<geometry::Segments>& runs) {
    QPainterPath path;
    for (const geometry::Segments& run : runs)
        for (const Segment& s : run) {
            // A segment that does not start where the last one ended opens a subpath.
            if (path.elementCount() == 0 || path.currentPosition() != QPointF(s.p0.x, s.p0.y))
                path.moveTo(s.p0.x, s.p0.y);
            addSegment(path, s);
        }
    return path;
}

QPainterPath polylinePath(const std::vector<Polyline>& lines, bool closed) {
    QPainterPath path;
    for (const Polyline& line : lines) {
        if (line.empty()) continue;
        path.moveTo(line.front().x, line.front().y);
        for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(line[i].x, line[i].y);
        if (closed) path.closeSubpath();
    }
    return path;
}

}  // namespace dentara::views
