// Centre distance and working pressure angle of two involute gears with shifted profiles, for
// external and internal meshes. Shared by the ring builder (its shaper cutters) and the solver's
// mesh engines, which add contact and placement on top.
#pragma once

namespace dentara::geometry {

// The smallest working pressure angle a mesh is given (rad, 2°). Shifts that ask for less (two
// 15-tooth gears at −0.5 each ask for about −17°) would put the base circles through each
// other; the pair runs at this angle instead, with play, and says so.
inline constexpr double kMinWorkingAngle = 0.034906585039886591;

struct CentreDistance {
    double a = 0;       // centre distance, mm; 0 when there is no mesh
    double alphaW = 0;  // working pressure angle, rad
    double a0 = 0;      // reference distance m·(N2 ± N1)/2, mm
    double y = 0;       // centre-distance increase (a − a0)/m
    double k = 0;       // tip reduction coefficient, ×m; always 0 for internal pairs
    // Play along the line of action (mm) that the clamped working angle leaves in a pair whose
    // teeth were built for a tight mesh: positive is play, negative is overlap (an internal
    // pair whose ring spaces are too narrow for the pinion at any working angle). 0 unless
    // `clamped`.
    double linePlay = 0;
    bool clamped = false;  // the shifts asked for a working angle below kMinWorkingAngle
    bool noMesh = false;   // internal pair whose ring has no more teeth than the pinion
    friend bool operator==(const CentreDistance&, const CentreDistance&) = default;
};

// External pair (internal false): N1, N2 and x1, x2 are the two gears. Internal pair (internal
// true): N1, x1 the pinion, N2, x2 the ring. m in mm, alpha in rad. Unshifted pairs (external
// x1 + x2 = 0, internal |x2 − x1| < 1e-12) sit at exactly a0. Never throws; every field is
// finite for finite inputs.
CentreDistance centreDistance(int N1, int N2, double m, double alpha, double x1, double x2,
                              bool internal);

// The angle a in [0, π/2) with inv a = v, for any v ≥ 0 (0 for v ≤ 0).
double workingAngleFromInvolute(double v);

}  // namespace dentara::geometry
