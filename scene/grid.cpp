// The grid spacing and its lines.
#include "scene/grid.h"

#include <algorithm>
#include <cmath>

namespace dentara::scene {

namespace {

// The spacing never shrinks below this, mm: a view narrower than the smallest wheel zoom.
constexpr double kFinestMajor = 0.0001;
// More lines than this along one axis would be a fault of the caller (a box far wider than the
// stage); they are not listed.
constexpr double kMaxLinesPerAxis = 20000;

// The lines k·step within [lo, hi], sorted into their classes.
std::array<std::vector<double>, 3> linesAlong(double lo, double hi, double step, int n) {
    std::array<std::vector<double>, 3> out;
    if (!(step > 0) || !(hi >= lo) || (hi - lo) / step > kMaxLinesPerAxis) return out;
    const auto first = static_cast<long long>(std::ceil(lo / step));
    const auto last = static_cast<long long>(std::floor(hi / step));
    for (long long k = first; k <= last; ++k) {
        const long long j = ((k % n) + n) % n;
        const GridLine kind = j == 0                       ? GridLine::Major
                              : (n % 2 == 0 && j == n / 2) ? GridLine::Mid
                                                           : GridLine::Minor;
        out[static_cast<std::size_t>(kind)].push_back(static_cast<double>(k) * step);
    }
    return out;
}

}  // namespace

GridSpacing gridSpacing(double px, bool metric) {
    double major = metric ? 10 : 25.4;
    if (!(px > 0) || !std::isfinite(px)) return {major, 4};
    const double grow = metric ? 10 : 12, shrink = metric ? 10 : 2;
    while (major / px < 10) major *= grow;
    while (major / px > 480 && major > kFinestMajor) major /= shrink;
    const int parts = major / px > 40 ? (metric ? 10 : 8) : 4;
    return {major, parts};
}

GridLines gridLines(const Box& visible, GridSpacing spacing) {
    const int n = std::max(1, spacing.subdivisions);
    const double step = spacing.major / n;
    return {linesAlong(visible.x0, visible.x1, step, n),
            linesAlong(visible.y0, visible.y1, step, n)};
}

}  // namespace dentara::scene
