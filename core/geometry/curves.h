// Curve toolkit: Bézier evaluation, the adaptive fitter of exact curves, arcs, lines,
// transforms, flattening, the involute function and tooth replication.
// Everything here is pure and never throws; degenerate inputs fall back as documented.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/common/point.h"

namespace dentara::geometry {

using Segments = std::vector<Segment>;

// The curve a segment belongs to; the 2-D view colours segments by it.
enum class CurveType { Involute, Trochoid, Tip, Root, Rim, Line, Flank };
std::string_view curveTypeName(CurveType type);  // "involute", "trochoid", ...

using CurveTypes = std::vector<CurveType>;
using CurveFunction = std::function<Point(double)>;

Point bezierPoint(const Segment& s, double t);
Point bezierDerivative(const Segment& s, double t);
Point bezierSecondDerivative(const Segment& s, double t);

// Unit tangent of f at t by a central difference with step (t1 − t0)·1e-5, clamped to
// [t0, t1] (one-sided at the ends). The step is always relative to the whole range.
Point curveTangent(const CurveFunction& f, double t, double t0, double t1);

// Up to 4 Newton steps projecting `target` onto the segment, starting at t; result in [0, 1].
double refineParameter(const Segment& s, Point target, double t);

struct CubicFit {
    Segment segment;
    double error = 0;  // mm, largest distance from a sample to its projection
};

// Least-squares segment through samples (first and last are the ends) with fixed unit end
// tangents t0 and t1, both pointing along the direction of travel. Needs two distinct points.
CubicFit fitCubic(const std::vector<Point>& samples, Point t0, Point t1);

struct FitOptions {
    int samples = 24;  // points compared against each candidate segment (plus one)
    int maxDepth = 8;  // halvings of the parameter range before the best fit is kept
};

struct FitResult {
    Segments segments;  // f(t0) to f(t1); each end is exactly the next start
    double maxErr = 0;  // mm, worst fit error found
};

// Cubic Béziers within `tolerance` (mm) of f over [t0, t1], splitting at midpoints until
// each piece fits or the depth limit is reached (at most 256 segments).
FitResult fitCurve(const CurveFunction& f, double t0, double t1, double tolerance,
                   FitOptions options = {});

// Arc of radius r about the origin from angle a0 to a1 (clockwise when a1 < a0), in pieces
// of at most 90°.
Segments arcSegments(double r, double a0, double a1);
Segments arcSegmentsAt(double cx, double cy, double r, double a0, double a1);

Segment lineSegment(Point a, Point b);
Segments reverseSegments(const Segments& segments);
Segments mapSegments(const Segments& segments, const std::function<Point(Point)>& transform);

Point rotatePoint(Point p, double angle);  // counter-clockwise about the origin
inline Point mirrorPoint(Point p) {
    return {p.x, -p.y};
}

// True when both control points lie on the chord (within 1e-9 + 1e-7·chord) and project
// inside it; a collapsed segment is straight only when all four points coincide.
bool isStraight(const Segment& s);

// Polyline within `tolerance` of the segments. The start point of the first segment is not
// output: for a loop the result is the complete polygon with its first vertex last. A tolerance
// of 0 is met only by segments whose control points lie on their chord, one below 0 (or NaN)
// by none; a segment that never meets it is halved to the depth limit and gives 8192 points.
Polyline flatten(const Segments& segments, double tolerance);

// inv(a) = tan a − a, for a pressure angle a in radians.
double involute(double a);
// The angle a with tan a − a = v; 0 for v = 0.
double inverseInvolute(double v);

// A parameter in [a, b] where g changes sign, by `iterations` halvings: each halving keeps the
// half whose left end has the sign of g(a) and whose right end has not (NaN counts as not
// negative). Without a sign change between a and b the search runs to b and returns b within
// (b − a)/2^(iterations + 1); with several, it finds one of them. Never throws.
double bisectRoot(const std::function<double(double)>& g, double a, double b, int iterations = 60);

struct Replicated {
    Segments outline;
    CurveTypes types;
};

// The tooth and its tags repeated N times, copy i turned by i·2π/N counter-clockwise.
Replicated replicateTooth(const Segments& tooth, const CurveTypes& types, int N);

}  // namespace dentara::geometry
