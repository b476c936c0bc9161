// The outline of an external involute gear: involute flanks, rack-generated trochoid fillets,
// tip and root circles, profile shift, tip reduction and backlash. Internal gears, racks and
// the geometry pass build on it elsewhere.
#pragma once

#include <optional>

#include "core/geometry/cache.h"
#include "core/geometry/shape.h"

namespace dentara::geometry {

struct ExternalGearInput {
    int N = 15;                 // teeth
    double m = 2;               // module in the profile plane (transverse for helical), mm
    double alpha = 0;           // pressure angle in the profile plane, rad
    double x = 0;               // profile shift coefficient, ×m
    double tipReduction = 0;    // tip reduction coefficient, ×m
    double backlash = 0;        // circumferential backlash of this gear, ×m
    std::optional<double> tol;  // fitting tolerance, mm; absent = 0.001·m
    friend bool operator==(const ExternalGearInput&, const ExternalGearInput&) = default;
};

struct FlankCounts {
    int trochoid = 0;  // fillet segments per flank
    int involute = 0;  // involute segments per flank
    friend bool operator==(const FlankCounts&, const FlankCounts&) = default;
};

struct ExternalGearStats : ShapeStats {
    FlankCounts flank;
    friend bool operator==(const ExternalGearStats&, const ExternalGearStats&) = default;
};

// Tooth 0 is centred on +x; tooth i is tooth 0 turned by i·2π/N. The loop runs
// counter-clockwise. Radii in mm, angles in rad, measured from the centre line of tooth 0.
struct ExternalGear {
    int N = 0;
    double m = 0, alpha = 0, x = 0;
    double r = 0;                // reference radius m·N/2
    double rb = 0;               // base radius
    double ra = 0;               // tip radius used, after tip reduction and pointed-tip lowering
    double rf = 0;               // root radius (kept at 0.1·m or more)
    double psi = 0;              // half tooth thickness at the reference circle after thinning, rad
    double dPsi = 0;             // thinning of each flank at the reference circle, rad
    double rStar = 0;            // radius of the fillet/involute junction
    bool undercut = false;       // the rack-corner trochoid cuts into the involute
    bool rootClamped = false;    // r + m·(x − 1.25) was below 0.1·m and was raised to it
    bool cornerClamped = false;  // the rack corner was held at the middle of the tooth space
    bool refused = false;        // the inputs make no gear (see externalGear): nothing is drawn
    Segments outline;            // the toothed loop
    CurveTypes types;            // tag per segment of outline
    std::vector<Loop> loops;     // outline as the only loop
    ExternalGearStats stats;
};

// Never throws; the pointed tip is lowered, a missing fillet leaves a pure involute flank.
// Inputs that make no gear give the record with N, m, alpha and x copied, `refused` set, every
// radius 0 and no outline (as internalGear does): a module that is not positive and finite, a
// pressure angle outside (0, π/2), a tolerance given that is not positive and finite, or a
// shift, tip reduction or backlash that is not finite. N below 1 counts as 1.
ExternalGear externalGear(const ExternalGearInput& input);

// The cache key of externalGear(input): every field of the input.
CacheKey externalGearKey(const ExternalGearInput& input);

// Polar angle (from the tooth centre line) of the involute flank at radius rho; constant below
// the base circle. Shared with the mesh engines and checks.
double involuteFlankAngle(double psi, double alpha, double rb, double rho);

}  // namespace dentara::geometry
