// The fixed conversions the design code works in: degrees and radians, revolutions per minute
// and radians per second. The unit table of the fields is quantities.h.
#pragma once

#include <numbers>

namespace dentara::units {

// One degree in radians.
inline constexpr double kDegree = std::numbers::pi / 180;

// An angle in radians, in degrees.
constexpr double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// A speed in rpm, in rad/s.
constexpr double radiansPerSecond(double rpm) {
    return rpm * 2 * std::numbers::pi / 60;
}

}  // namespace dentara::units
