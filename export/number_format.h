// The fixed-precision numbers of the export files: rounded to a set count of decimals (halves
// upwards) and written in the shortest form that reads back as that rounded number.
#pragma once

#include <string>

namespace dentara::exports {

// Appends `value` rounded to `decimals` (0 to 9) places: no exponent, no trailing zeros, no
// point for whole numbers, "0" for a value that rounds to zero from either side. The callers
// keep non-finite values out of their files; one here is written as "0".
void appendFixed(std::string& out, double value, int decimals);

std::string formatFixed(double value, int decimals);

}  // namespace dentara::exports
