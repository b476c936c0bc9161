// The groove records a belt row hands to the pulley builder: its profile kind and the groove's
// sizes. The catalogue holds the rows; the pulley builder reads only these.
#pragma once

namespace dentara::geometry {

enum class BeltProfile { Round, Trapezoid, Flat };

// A pulley groove. mm, except `angle`.
struct BeltGroove {
    double depth = 0;   // below the pulley's outer circle
    double radius = 0;  // round profile: radius of the groove bottom
    double w = 0;       // trapezoid profile: width at the bottom
    double angle = 0;   // trapezoid profile: included wall angle, degrees
    double fillet = 0;  // radius of the edge onto the outer circle
    friend bool operator==(const BeltGroove&, const BeltGroove&) = default;
};

}  // namespace dentara::geometry
