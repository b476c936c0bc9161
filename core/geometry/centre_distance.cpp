// Centre distance of shifted involute pairs (ISO 21771): inv αw = inv α + 2·tan α·Σx/Σz and
// a = a0·cos α / cos αw, with Σ the sum for external pairs and the ring-minus-pinion difference
// for internal ones.
#include "core/geometry/centre_distance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/curves.h"

namespace dentara::geometry {

namespace {

// Below this the internal shift difference counts as none and the pair keeps α exactly.
constexpr double kNoShiftDifference = 1e-12;
// inverseInvolute's Newton start is good up to inv a ≈ 1 (a ≈ 65°); above that it is inverted
// by bisection, which cannot run away however large the value.
constexpr double kNewtonInvoluteLimit = 1.0;
// Working angles stay this far below 90° so that cos αw and the distance stay finite.
constexpr double kMaxAngleMargin = 1e-9;

}  // namespace

double workingAngleFromInvolute(double v) {
    if (!(v > 0)) return 0;
    if (v <= kNewtonInvoluteLimit) return inverseInvolute(v);
    double lo = 0, hi = std::numbers::pi / 2 - kMaxAngleMargin;
    if (involute(hi) <= v) return hi;
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        if (involute(mid) < v)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

CentreDistance centreDistance(int N1, int N2, double m, double alpha, double x1, double x2,
                              bool internal) {
    CentreDistance c;
    const int zSum = internal ? N2 - N1 : N1 + N2;
    const double xSum = internal ? x2 - x1 : x1 + x2;
    c.alphaW = alpha;
    if (zSum <= 0) {
        // A ring with no more teeth than its pinion (or gears without teeth): no mesh exists.
        c.noMesh = true;
        return c;
    }
    c.a0 = m * zSum / 2;
    const bool unshifted = internal ? std::abs(xSum) < kNoShiftDifference : xSum == 0;
    if (!unshifted) {
        const double invW = involute(alpha) + 2 * std::tan(alpha) * xSum / zSum;
        const double invMin = involute(kMinWorkingAngle);
        if (invW > invMin) {
            c.alphaW = workingAngleFromInvolute(invW);
        } else {
            // Tooth thicknesses on the base circle are fixed by the shifts; at αw the pair's
            // play along the line of action is m·cos α·Σz·(inv αw − inv αw,tight) for an
            // external pair and the negative of that for an internal one.
            c.alphaW = kMinWorkingAngle;
            c.clamped = true;
            const double excess = std::isfinite(invW) ? invMin - invW : 0;
            c.linePlay = (internal ? -1 : 1) * m * std::cos(alpha) * zSum * excess;
        }
    }
    c.a = c.alphaW == alpha ? c.a0 : c.a0 * std::cos(alpha) / std::cos(c.alphaW);
    c.y = m > 0 ? (c.a - c.a0) / m : 0;
    if (!internal) c.k = std::max(0.0, xSum - c.y);
    return c;
}

}  // namespace dentara::geometry
