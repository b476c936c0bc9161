// Export numbers: the interface's fixed-decimals text, by a faster road.
#include "export/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "core/units/format.h"

namespace dentara::exports {
namespace {

TEST(FormatFixed, WritesTheShortestTextOfTheRoundedValue) {
    struct Case {
        double value;
        int decimals;
        std::string text;
    };
    // Negative values that round to zero print as "0" with no sign, and trailing zeros are
    // dropped, so 15 prints as "15". At 0 decimals, −2.5 prints as "−2".
    const Case cases[] = {
        {21.752549, 5, "21.75255"},
        {-16.752554, 5, "-16.75255"},
        {-0.000004, 5, "0"},
        {-0.000005, 5, "0"},
        {0.000005, 5, "0.00001"},
        {43.7567800001, 5, "43.75678"},
        {0.1 / 25.4, 5, "0.00394"},
        {1 / 25.4, 5, "0.03937"},
        {15, 5, "15"},
        {-2.5, 0, "-2"},
        {0.0000005, 6, "0.000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text);
    }
}

TEST(FormatFixed, AgreesWithTheInterfacesFormatEverywhere) {
    // The fixed seed gives the same 200000 values on every run. The magnitudes run from 1e-8,
    // which rounds to zero, up to 1e12, which has long integer parts.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-8, 12);
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        for (const int decimals : {5, 6}) {
            // ASSERT stops at the first disagreement and prints the value and its decimals.
            ASSERT_EQ(formatFixed(v, decimals), units::formatNumber(v, decimals))
                << v << " at " << decimals;
        }
    }
}

TEST(FormatFixed, NeverWritesANonFiniteValue) {
    // NaN and both infinities all print as "0".
    for (const double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(formatFixed(v, 5), "0");
}

}  // namespace
}  // namespace dentara::exports
