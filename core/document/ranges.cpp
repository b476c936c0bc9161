// Holding values inside the parameter ranges.
#include "core/document/ranges.h"

#include <algorithm>
#include <cmath>

namespace dentara::document {

bool inRange(Field field, double value) {
    const ParameterRange& r = rangeOf(field);
    // Written as a negation so that NaN, for which every comparison is false, is out of range.
    if (!(value >= r.min && value <= r.max)) return false;
    return !r.whole || value == std::floor(value);
}

double keepInRange(Field field, double value) {
    const ParameterRange& r = rangeOf(field);
    if (std::isnan(value)) return r.defaultValue;
    // Infinities skip rounding and are clamped below; for GearTeeth, 3.5 rounds to 4 and 500
    // clamps to 400.
    if (r.whole && std::isfinite(value)) value = std::round(value);
    return std::clamp(value, r.min, r.max);
}

int wholeCount(double value) {
    // Clamping first keeps the rounded result inside int.
    return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9)));
}

}  // namespace dentara::document
