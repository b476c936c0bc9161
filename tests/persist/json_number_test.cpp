// Numbers must come out exactly as JavaScript writes them; the expected texts are what
// JSON.stringify gives for the same doubles.
#include "persist/json_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace dentara::persist {
namespace {

TEST(JsonNumber, MatchesJavaScriptLayout) {
    struct Case {
        double value;
        const char* text;
    };
    // -0 is written as 0. Plain digits are used from 1e-6 up to below 1e21, and an exponent with
    // an explicit sign beyond that. Large integers are padded with zeros after the shortest
    // digits, as 2^64 shows.
    const Case cases[] = {
        {2.0, "2"},
        {100, "100"},
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {20 * std::numbers::pi / 180, "0.3490658503988659"},
        {1234.5678, "1234.5678"},
        {12345678.9, "12345678.9"},
        {1e-6, "0.000001"},
        {1.234e-6, "0.000001234"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {1.23e-18, "1.23e-18"},
        {1e20, "100000000000000000000"},
        {9007199254740992.0, "9007199254740992"},
        {18446744073709551616.0, "18446744073709552000"},
        {999999999999999.9, "999999999999999.9"},
        {1e15, "1000000000000000"},
        {-0.000001, "-0.000001"},
        {9.99999e-7, "9.99999e-7"},
        {1e21, "1e+21"},
        {-1e21, "-1e+21"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jsonNumber(c.value), c.text);
    }
}

TEST(JsonNumber, NonFiniteIsNull) {
    // JSON has no infinity or NaN, so all three are written as null.
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonNumber(-std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
}

// Shortest text must still read back as the very same double.
TEST(JsonNumber, ReadsBackExactly) {
    double v = 0.000123;
    for (int i = 0; i < 2000; ++i) {
        v = v * 1.618033988749895 + 1e-9 * i;
        // Each step multiplies by about 1.618, and a square root pulls the value back once it
        // passes 1e30. The 2000 values therefore span many magnitudes, and strtod must give each
        // one back exactly.
        if (v > 1e30) v = std::sqrt(v) / 7;
        const std::string text = jsonNumber(v);
        SCOPED_TRACE(text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
    }
}

}  // namespace
}  // namespace dentara::persist
