// The outline of a roller-chain sprocket in the simplified ISO 606 form: a circular roller seat,
// a convex flank of the standard flank radius and a tip circle between the standard limits.
// Circular arcs only. The chain path and the wheel set's geometry entry live with the solver.
#pragma once

#include <vector>

#include "core/geometry/cache.h"
#include "core/geometry/shape.h"

namespace dentara::geometry {

// Tooth counts a sprocket is built for; counts outside are brought to the nearer end.
inline constexpr int kMinSprocketTeeth = 6;
inline constexpr int kMaxSprocketTeeth = 200;

// Seat 0 is centred on +x with its roller centre at (R, 0); the tooth between seats 0 and 1 is
// centred at polar angle π/N. The loop runs counter-clockwise, one pitch per seat, each pitch
// tagged flank, root, root, flank, tip (a pointed tooth has no tip arc). mm and rad.
struct Sprocket {
    int N = 0;             // teeth actually built (the asked count brought into range)
    double p = 0;          // chain pitch
    double d1 = 0;         // roller diameter
    double R = 0;          // pitch radius p/(2·sin(π/N)): the roller centres lie on it
    double ri = 0;         // roller seating radius 0.505·d1 + 0.069·∛d1
    double re = 0;         // flank radius 0.008·d1·(N² + 180)
    double ra = 0;         // tip radius the flank actually reaches (the aimed one when no outline)
    double rf = 0;         // root radius R − ri, the deepest point of a seat
    double rFlank = 0;     // radius where the seat ends and the flank begins
    double alphaS = 0;     // seating angle (140° − 90°/N)
    bool pointed = false;  // the flanks meet on the tooth's centre line below the aimed tip
    Segments outline{};    // the toothed loop
    CurveTypes types{};    // tag per segment of outline
    std::vector<Loop> loops{};  // outline as the only loop
    ShapeStats stats{};
    friend bool operator==(const Sprocket&, const Sprocket&) = default;
};

// The sprocket for N teeth of a chain with pitch p and roller diameter d1 (mm). Never throws.
// A pitch or roller that is not a positive finite number, or a roller seat as wide as the pitch
// (the seats of neighbouring rollers would overlap), gives the radii that can be had and an
// empty outline; no catalogue chain comes near that.
Sprocket sprocketProfile(int N, double p, double d1);

// The cache key of sprocketProfile(N, p, d1): its three inputs.
CacheKey sprocketProfileKey(int N, double p, double d1);

}  // namespace dentara::geometry
