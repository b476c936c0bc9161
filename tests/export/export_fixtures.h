// Designs and helpers shared by the export tests: a train holding every kind of object, the
// parts an export draws, and the distance of a point from an outline.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document/train_fixtures.h"
#include "core/geometry/curves.h"
#include "export/export_file.h"
#include "scene/compose.h"
#include "support/solved_design.h"

namespace dentara::exports::fixtures {

using document::Connection;
using document::Kind;

// Every kind of object in one train: two gears in mesh, an internal gear round the second, a
// rack under the first, a planetary set, a chain set and a belt set on axles. The tooth forms
// are spur throughout, or helical, double helical and herringbone on different objects.
inline document::Document everyKind(bool twisted) {
    document::Document doc = document::fixtures::makeTrain(
        {{.id = 1, .kind = Kind::Gear},
         {.id = 2, .kind = Kind::Gear, .parent = 1, .connection = Connection::Mesh, .angle = 10},
         {.id = 3,
          .kind = Kind::Internal,
          .parent = 2,
          .connection = Connection::Mesh,
          .angle = 90},
         {.id = 4, .kind = Kind::Rack, .parent = 1, .connection = Connection::Mesh, .angle = 0},
         {.id = 5, .kind = Kind::Planetary, .parent = 2, .connection = Connection::Axle},
         {.id = 6, .kind = Kind::Chain, .parent = 1, .connection = Connection::Axle},
         {.id = 7, .kind = Kind::Belt, .parent = 5, .connection = Connection::Axle}});
    // A D-flat bore gives the gear a straight segment.
    document::fixtures::gear(doc, 1).hole = {.type = document::HoleType::DFlat, .d = 6};
    if (twisted) {
        const document::HelixForm forms[] = {document::HelixForm::Helical,
                                             document::HelixForm::Double,
                                             document::HelixForm::Herringbone};
        int i = 0;
        for (auto& [id, object] : doc.objects) {
            if (document::isWheelSet(document::kindOf(object))) continue;
            document::helixOf(object).form = forms[i++ % 3];
            document::helixOf(object).angle = (15 + 5 * i) * document::kDegree;
        }
    }
    return doc;
}

inline ExportInput inputOf(const testing::SolvedDesign& d, std::span<const double> thetas = {}) {
    return {.doc = d.doc, .geo = d.geo, .kin = d.kin, .thetas = thetas};
}

// The parts an export of everything draws: the composition the writers are handed.
inline std::vector<scene::ScenePart> drawnParts(const testing::SolvedDesign& d,
                                                std::span<const double> thetas) {
    scene::RecordNumbers numbers;
    return scene::composeScene({.doc = d.doc, .geo = d.geo, .kin = d.kin, .units = {}}, {}, thetas,
                               {}, numbers);
}

// The segment's local points placed by the part's pose: the pass's outline in the world.
inline Segment placed(const scene::ScenePart& part, const Segment& s) {
    return {scene::placePoint(part.pose, s.p0), scene::placePoint(part.pose, s.p1),
            scene::placePoint(part.pose, s.p2), scene::placePoint(part.pose, s.p3)};
}

// Distance from p to the curve of s: the nearest of nine samples refined by Newton steps.
inline double distanceToSegment(const Segment& s, Point p) {
    double bestT = 0, best = INFINITY;
    for (int i = 0; i <= 8; ++i) {
        const double d = distance(geometry::bezierPoint(s, i / 8.0), p);
        if (d < best) {
            best = d;
            bestT = i / 8.0;
        }
    }
    const double t = geometry::refineParameter(s, p, bestT);
    return std::min(best, distance(geometry::bezierPoint(s, t), p));
}

// Largest distance of the read segment's curve from the expected one's, over 17 samples.
inline double segmentDeviation(const Segment& read, const Segment& expected) {
    double worst = 0;
    for (int i = 0; i <= 16; ++i)
        worst = std::max(worst, distanceToSegment(expected, geometry::bezierPoint(read, i / 16.0)));
    return worst;
}

// Largest distance of a polygon's vertices and edge midpoints from the loop, walking the loop
// alongside the polygon (a flattened loop follows its segments in order). A point within
// `close` of the segment reached so far is taken as on it.
inline double polygonDeviation(const Polyline& polygon, const std::vector<Segment>& loop,
                               double close) {
    if (loop.empty()) return INFINITY;
    double worst = 0;
    std::size_t j = 0;
    const std::size_t n = loop.size();
    // The polygon walks the loop forwards: look at the segment reached so far and the next
    // few, and move on to whichever is nearest.
    const auto near = [&](Point p) {
        double best = INFINITY;
        std::size_t at = j;
        for (std::size_t k = 0; k < 4; ++k) {
            const double d = distanceToSegment(loop[(j + k) % n], p);
            if (d < best) {
                best = d;
                at = (j + k) % n;
            }
            if (k == 0 && d <= close) break;  // still on the current segment
        }
        j = at;
        return best;
    };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        worst = std::max(worst, near(polygon[i]));
        worst = std::max(worst, near((polygon[i] + polygon[(i + 1) % polygon.size()]) * 0.5));
    }
    return worst;
}

}  // namespace dentara::exports::fixtures
