// Screen-space paths: guide circles, straight rack guides, pitch loops and dimension lines drawn
// only where they cross the stage, each visible piece starting on a whole multiple of 180 screen
// pixels along the shape so that dash patterns stay fixed to the geometry while the view pans.
// Also the flattening of pitch loops into the polylines these paths are made from.
#pragma once

#include <vector>

#include "core/common/point.h"
#include "core/geometry/curves.h"

namespace dentara::scene {

// An affine map from a shape's own coordinates to stage pixels, as in SVG:
// (x, y) ↦ (a·x + c·y + e, b·x + d·y + f).
struct ScreenTransform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    friend bool operator==(const ScreenTransform&, const ScreenTransform&) = default;
};

Point apply(const ScreenTransform& t, Point p);

// t after u: (t ∘ u)(p) = t(u(p)).
ScreenTransform compose(const ScreenTransform& t, const ScreenTransform& u);

// Translation to `at`, then rotation by `angle` (rad): a local frame placed in the world.
ScreenTransform placement(Point at, double angle);

// Pixels drawn beyond each side of the stage, so that line caps and joins never show at its
// edges.
inline constexpr double kScreenPathMargin = 24;
// Every visible piece starts on a multiple of this many pixels along its shape.
inline constexpr double kDashAnchorPixels = 180;

// The pieces of a circle of radius r (about the local origin) that cross a W × H stage grown by
// kScreenPathMargin: the whole circle as four quarter arcs when it lies wholly inside, otherwise
// one run of arcs per visible stretch, counter-clockwise in local angles, each starting on a
// multiple of the local angle of 180 pixels. Nothing for a circle under 1e-9 pixels, one wholly
// outside, or one the stage lies wholly inside. Local coordinates.
std::vector<geometry::Segments> circlePieces(double r, const ScreenTransform& t, int W, int H);
// The same for the W × H pixels at (x, y), a part of the stage painted on its own: the pieces
// start where the whole stage's would, so their dashes fall where they fall on it.
std::vector<geometry::Segments> circlePieces(double r, const ScreenTransform& t, int x, int y,
                                             int W, int H);

// A polyline with the length along it at each point. A closed shape repeats its first point at
// the end, so `at.back()` is the whole length round it.
struct PolylineShape {
    Polyline points{};
    std::vector<double> at{};  // cumulative length at each point, local units
    bool closed = false;
    friend bool operator==(const PolylineShape&, const PolylineShape&) = default;
};

// The shape of `points` (at least two for anything to be drawn); `closed` joins the last point
// back to the first.
PolylineShape polylineShape(Polyline points, bool closed);

// The visible pieces of the shape on a W × H stage grown by kScreenPathMargin: each a polyline
// from a multiple of 180 pixels of length (never before the start of an open shape) through
// every vertex to the end of the visible stretch. A closed shape's stretch across its closing
// point is one piece. Local coordinates.
std::vector<Polyline> polylinePieces(const PolylineShape& shape, const ScreenTransform& t, int W,
                                     int H);

// A pitch loop as a closed polyline (first point not repeated): each segment cut into k equal
// parameter steps, k = ⌈√((L − c + 1e-12) / 0.002)⌉ within 1 … 200, L the length of its control
// polygon and c its chord, keeping the point at each step's start.
Polyline flattenPitchLoop(const Loop& loop);

}  // namespace dentara::scene
