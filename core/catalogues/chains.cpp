// The roller chain catalogue, its derived dimensions and the link plate outline.
#include "core/catalogues/chains.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/geometry/curves.h"
#include "core/geometry/loop_joining.h"

namespace dentara::catalogues {
namespace {

using geometry::arcSegmentsAt;
using geometry::joinedLoop;
using geometry::lineSegment;

constexpr double kPi = std::numbers::pi;

// ISO 606 short-pitch chains (A series with their ANSI numbers, B series, and the C sizes
// made for small drives).
constexpr std::array<ChainSize, 9> kChains = {{
    {"04C", "04C / ANSI 25", 6.35, 3.3, 6, 5.2, 2.31, 3.1, 0.76},
    {"05B", "05B", 8, 5, 7.1, 7.1, 2.31, 3, 0.8},
    {"06B", "06B", 9.525, 6.35, 8.2, 8.2, 3.28, 5.72, 1.3},
    {"06C", "06C / ANSI 35", 9.525, 5.08, 9, 7.8, 3.58, 4.68, 1.27},
    {"08A", "08A / ANSI 40", 12.7, 7.92, 12.07, 10.4, 3.96, 7.85, 1.52},
    {"08B", "08B", 12.7, 8.51, 11.8, 10.3, 4.45, 7.75, 1.6},
    {"10A", "10A / ANSI 50", 15.875, 10.16, 15.09, 13, 5.08, 9.4, 2.03},
    {"12A", "12A / ANSI 60", 19.05, 11.91, 18.08, 15.6, 5.94, 12.57, 2.42},
    {"16A", "16A / ANSI 80", 25.4, 15.88, 24.13, 20.8, 7.92, 15.75, 3.25},
}};

// ISO 606 narrows the sprocket tooth a little less above this pitch. mm.
constexpr double kNarrowToothPitch = 12.7;

// Clearance kept between a hub and the plates wrapping the sprocket, on the diameter. mm.
constexpr double kHubPlateClearance = 1;

}  // namespace

std::span<const ChainSize> chainCatalogue() {
    return kChains;
}

std::optional<ChainSize> findChain(std::string_view key) {
    for (const ChainSize& row : kChains)
        if (row.key == key) return row;
    return std::nullopt;
}

ChainSize chainOr(std::string_view key, std::string_view fallback) {
    if (const auto row = findChain(key)) return *row;
    if (const auto row = findChain(fallback)) return *row;
    return kChains.front();
}

double sprocketToothWidth(const ChainSize& chain) {
    return (chain.p <= kNarrowToothPitch ? 0.93 : 0.95) * chain.b1;
}

double hubRadiusLimit(const ChainSize& chain, int N) {
    // A plate spans one pitch as a chord of the pitch circle; p/tan(π/N) is the diameter of
    // the circle that chord touches. The hub stays inside it, less the plate depth and the
    // clearance.
    const double inner = chain.p / std::tan(kPi / std::max(3, N));
    return std::max(0.0, inner - kHubPlateClearance - std::max(chain.hOuter, chain.hInner)) / 2;
}

double widthOverPlates(const ChainSize& chain) {
    return chain.b1 + 4 * chain.t;
}

PlateSpec plateSpec(const ChainSize& chain, Plate plate) {
    if (plate == Plate::Outer)
        return {.depth = chain.hOuter, .waistRatio = kOuterWaistRatio, .pin = chain.pin};
    return {.depth = chain.hInner,
            .waistRatio = kInnerWaistRatio,
            .roller = chain.d1,
            .pin = chain.pin};
}

Loop linkPlateOutline(double pitch, double depth, double waistRatio) {
    if (!(pitch > 0) || !(depth > 0)) return {};
    const double c = pitch / 2;             // half pitch
    const double o = pitch * waistRatio;    // waist centres at (c, ±o)
    const double e = depth / 2;             // end radius
    const double w = std::hypot(c, o) - e;  // waist radius: the waist circle touches both ends
    if (!(w > 0) || !(o > 0)) {
        // No waist circle fits outside the end circles: straight edges tangent to both ends.
        return joinedLoop({arcSegmentsAt(0, 0, e, kPi / 2, 3 * kPi / 2),
                           {lineSegment({0, -e}, {pitch, -e})},
                           arcSegmentsAt(pitch, 0, e, -kPi / 2, kPi / 2),
                           {lineSegment({pitch, e}, {0, e})}});
    }
    // The waist circle's centre, the pin and the tangent point are in line, at the angle λ of
    // the centre seen from the pin.
    const double lambda = std::atan2(o, c);
    return joinedLoop({
        arcSegmentsAt(0, 0, e, lambda, 2 * kPi - lambda),
        arcSegmentsAt(c, -o, w, kPi - lambda, lambda),  // clockwise: pulled in towards the pins
        arcSegmentsAt(pitch, 0, e, lambda - kPi, kPi - lambda),
        arcSegmentsAt(c, o, w, -lambda, lambda - kPi),
    });
}

}  // namespace dentara::catalogues
