// The outlines of belt pulleys: round-bottomed grooves for the curvilinear belts (GT2, HTD),
// flat-bottomed trapezoidal grooves for the T belts, and the plain wheel of a flat belt. The
// belt path and the wheel set's geometry entry live with the solver.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/belt_groove.h"
#include "core/geometry/cache.h"
#include "core/geometry/shape.h"

namespace dentara::geometry {

// Groove counts a toothed pulley is built for; counts outside are brought to the nearer end.
inline constexpr int kMinPulleyTeeth = 8;
inline constexpr int kMaxPulleyTeeth = 300;

struct PulleyInput {
    int N = 0;     // grooves
    double p = 0;  // belt pitch, mm
    double a = 0;  // pitch line offset: the pitch circle lies this far outside the outer circle, mm
    BeltProfile profile = BeltProfile::Round;
    BeltGroove groove{};            // the row's groove; `angle` 0 or not finite counts as 40°
    std::optional<double> flare{};  // round grooves: wall flare, rad; absent = π/(2N)
    friend bool operator==(const PulleyInput&, const PulleyInput&) = default;
};

// Groove 0 is centred on +x. The loop runs counter-clockwise, one pitch per groove: fillet
// ("tip"), wall ("flank"), bottom ("root": a round bottom in two arcs, a flat one straight),
// wall, fillet, and the land on the outer circle ("tip"). mm and rad.
struct Pulley {
    BeltProfile profile = BeltProfile::Round;
    int N = 0;           // grooves actually built (the asked count brought into range); 0 when flat
    double p = 0;        // belt pitch
    double a = 0;        // pitch line offset
    double R = 0;        // pitch radius N·p/(2π); a flat wheel's radius
    double Ro = 0;       // outer radius R − a
    double ra = 0;       // equal to Ro
    double rf = 0;       // groove bottom radius Ro − depth; a flat wheel's radius
    Segments outline{};  // the loop
    CurveTypes types{};  // tag per segment of outline
    std::vector<Loop> loops{};  // outline as the only loop
    ShapeStats stats{};
    friend bool operator==(const Pulley&, const Pulley&) = default;
};

// The toothed pulley. Never throws. A fillet longer than its wall is shortened to it, and a
// fillet that would run past the middle of the land stops short of it (both never happen for a
// catalogue belt). A Flat profile, a pitch or groove that is not positive and finite, or a
// groove too wide for its share of the outer circle gives the radii and an empty outline.
Pulley pulleyProfile(const PulleyInput& input);

// The cache key of pulleyProfile(input): every field of the input, the groove's included.
CacheKey pulleyProfileKey(const PulleyInput& input);

// The wheel of a flat belt: a full circle of `radius` (mm) as four quarter arcs from +x,
// counter-clockwise, tagged "tip". A radius that is not positive and finite gives an empty
// outline.
Pulley flatPulley(double radius);

// The cache key of flatPulley(radius).
CacheKey flatPulleyKey(double radius);

}  // namespace dentara::geometry
