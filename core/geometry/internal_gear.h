// The outline of an internal (ring) gear: involute tooth spaces cut into the inside of a ring,
// space bottoms shaped by a fillet or, where the space is too narrow, by the envelope of the
// shaper cutters that mesh with the ring, and the outer rim circle. Meshing lives in the solver.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/cache.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/shape.h"

namespace dentara::geometry {

// A pinion-type shaper cutter: one of the gears that really mesh with the ring.
struct Cutter {
    int N = 0;     // teeth
    double x = 0;  // profile shift coefficient, ×m
    friend bool operator==(const Cutter&, const Cutter&) = default;
};

struct InternalGearInput {
    int N = 30;                     // teeth
    double m = 2;                   // module in the profile plane (transverse for helical), mm
    double alpha = 0;               // pressure angle in the profile plane, rad
    double x = 0;                   // profile shift coefficient, ×m
    std::optional<double> tol{};    // fitting tolerance, mm; absent = 0.001·m
    double backlash = 0;            // circumferential backlash of this ring, ×m
    double rim = 2.5;               // rim outside the nominal root circle, ×m
    std::vector<Cutter> cutters{};  // cutters for the space bottoms; empty = one default cutter
    friend bool operator==(const InternalGearInput&, const InternalGearInput&) = default;
};

struct InternalGearStats : ShapeStats {
    FlankCounts flank{};  // trochoid: envelope segments per flank; involute: involute segments
    friend bool operator==(const InternalGearStats&, const InternalGearStats&) = default;
};

// Space 0 is centred on +x; space i is space 0 turned by i·2π/N. The toothed loop runs
// counter-clockwise, the rim loop clockwise. Radii in mm, angles in rad.
struct InternalGear {
    int N = 0;
    double m = 0, alpha = 0, x = 0;
    double r = 0;             // reference radius m·N/2
    double rb = 0;            // base radius
    double ra = 0;            // tip radius used (the ring's inner circle)
    double rf = 0;            // root radius reached: the outermost point of the spaces
    double rOut = 0;          // outer radius of the rim
    double psi = 0;           // half space width at the reference circle, widened by backlash, rad
    double dPsi = 0;          // widening of each flank by the backlash, rad
    double rfNominal = 0;     // r + m·(1.25 + x)
    bool tipTrimmed = false;  // ra differs from the nominal r + m·(x − 1)
    bool pointed = false;     // the space bottoms were made by the cutter simulation
    int ignoredCutters = 0;   // cutters left out because they have at least as many teeth as
                              // the ring (or fewer than 3): they cannot run inside it
    bool noSpaces = false;    // the inputs leave no tooth space at all; the toothed loop is the
                              // plain tip circle
    Segments outline{};       // the toothed loop's segments followed by the rim's
    CurveTypes types{};       // tag per segment of outline
    std::vector<Loop> loops{};  // [toothed loop, rim loop]
    InternalGearStats stats{};
};

// Never throws and never fails: too-thin ring teeth are raised, spaces that close early are
// finished along the cutter envelope, cutters that cannot mesh are ignored and counted.
InternalGear internalGear(const InternalGearInput& input);

// The cache key of internalGear(input): every field of the input, the cutters in their order.
CacheKey internalGearKey(const InternalGearInput& input);

// The default cutter of an N-tooth ring: max(3, min(round(N/2.5), N − 8)) teeth, no shift.
Cutter defaultCutter(int N);

}  // namespace dentara::geometry
