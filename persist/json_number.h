// Numbers in document text, written as a JavaScript program writes them, so that files written
// here and files written by earlier versions of the product look alike.
#pragma once

#include <string>

namespace dentara::persist {

// The shortest decimal text that reads back as exactly `v`, in the layout of JavaScript's
// Number-to-text conversion: whole numbers without a fraction ("2", not "2.0"), plain digits
// from 1e-6 up to below 1e21 ("0.000001", "123456789012345680000"), an exponent outside that
// range ("1e+21", "1.5e-7"), and "0" for negative zero. Non-finite values give "null", as JSON
// text cannot hold them.
std::string jsonNumber(double v);

// jsonNumber(v) appended to `out`, without a text of its own: for writers of long outputs.
void appendJsonNumber(std::string& out, double v);

}  // namespace dentara::persist
