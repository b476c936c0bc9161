// The parts every tooth-outline builder's result shares: all loops' segments concatenated
// with a curve-type tag per segment, the loops themselves, and counts.
#pragma once

#include <vector>

#include "core/geometry/curves.h"

namespace dentara::geometry {

struct ShapeStats {
    int segmentsPerTooth = 0;
    int totalSegments = 0;
    double maxFitError = 0;  // mm; 0 where no curve was fitted
    double tolerance = 0;    // mm, what the fits were asked for; 0 where no curve was fitted
    // False when the fitter ran out of halvings (FitOptions::maxDepth) before every curve came
    // within `tolerance`: maxFitError then tells how far off the outline is.
    bool withinTolerance = true;
    friend bool operator==(const ShapeStats&, const ShapeStats&) = default;
};

}  // namespace dentara::geometry
