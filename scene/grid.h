// The stage grid: the spacing of its major lines and their subdivisions for the current zoom, in
// metric or imperial steps, and the lines that cross a visible box. The 3-D grid uses the same
// spacing.
#pragma once

#include <array>
#include <vector>

#include "scene/viewport.h"

namespace dentara::scene {

struct GridSpacing {
    double major = 10;     // mm between major lines
    int subdivisions = 4;  // parts of each major step: 10 or 4 (metric), 8 or 4 (imperial)
    friend bool operator==(const GridSpacing&, const GridSpacing&) = default;
};

// The major spacing starts at 10 mm (one inch in imperial), grows by 10 (12) while it is under
// 10 pixels and shrinks by 10 (2) while it is over 480 pixels, never below 0.0001 mm. A major
// step over 40 pixels is cut into 10 (8) parts, a smaller one into 4. `px` is mm per pixel.
GridSpacing gridSpacing(double px, bool metric);

// The classes of grid lines, heaviest first: on whole major steps, half-way between them, and
// every other subdivision.
enum class GridLine { Major, Mid, Minor };

// The world coordinates of the grid's lines within `visible`, per class: `xs` for the vertical
// lines, `ys` for the horizontal ones. Lines sit on whole multiples of major/subdivisions,
// anchored at the world origin; the middle line exists only for an even count.
struct GridLines {
    std::array<std::vector<double>, 3> xs{}, ys{};  // indexed by GridLine
};
GridLines gridLines(const Box& visible, GridSpacing spacing);

}  // namespace dentara::scene
