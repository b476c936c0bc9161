// The fixed unit conversions against tabulated values.
#include "core/units/conversions.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dentara::units {
namespace {

TEST(UnitConversions, MatchTabulatedValues) {
    constexpr double kPi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(180 * kDegree, kPi);
    EXPECT_DOUBLE_EQ(degrees(kPi / 6), 30);
    EXPECT_DOUBLE_EQ(degrees(20 * kDegree), 20);
    EXPECT_DOUBLE_EQ(radiansPerSecond(60), 2 * kPi);
    EXPECT_DOUBLE_EQ(radiansPerSecond(-1500), -50 * kPi);
}

}  // namespace
}  // namespace dentara::units
