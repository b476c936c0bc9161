#include "core/catalogues/fasteners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace dentara::catalogues {
namespace {

TEST(KeyForBore, RowsRunOverTheLowerUpToAndIncludingTheUpperDiameter) {
    struct Case {
        double d, b, h, t2;
    };
    const Case cases[] = {
        {5, 2, 2, 1},                         // below the table: the first row
        {6, 2, 2, 1},       {8, 2, 2, 1},     // DIN 6885: an 8 mm shaft still takes 2 × 2
        {8.001, 3, 3, 1.4}, {10, 3, 3, 1.4},  // a 10 mm shaft takes 3 × 3, not 4 × 4
        {12, 4, 4, 1.8},    {17, 5, 5, 2.3},    {20, 6, 6, 2.8},  {22, 6, 6, 2.8},
        {30, 8, 7, 3.3},    {30.5, 10, 8, 3.3}, {38, 10, 8, 3.3}, {100, 28, 16, 6.4},
        {130, 32, 18, 7.4}, {150, 32, 18, 7.4},  // above the table: the last row
        {0, 2, 2, 1},       {-4, 2, 2, 1},      {NAN, 2, 2, 1},   {INFINITY, 32, 18, 7.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        const KeySize key = keyForBore(c.d);
        EXPECT_EQ(key.b, c.b);
        EXPECT_EQ(key.h, c.h);
        EXPECT_EQ(key.t2, c.t2);
    }
    EXPECT_EQ(keyForBore(20), (KeySize{.b = 6, .h = 6, .t1 = 3.5, .t2 = 2.8}));
}

TEST(KeyTable, RowsAreContiguousAndGrowWithTheShaft) {
    const auto table = keyTable();
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table.front().from, 6);
    EXPECT_EQ(table.back().to, 130);
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        const KeyRow& row = table[i];
        EXPECT_LT(row.from, row.to);
        if (i > 0) {
            EXPECT_EQ(row.from, table[i - 1].to);
            EXPECT_GT(row.key.b, table[i - 1].key.b);
            EXPECT_GE(row.key.t2, table[i - 1].key.t2);
        }
        EXPECT_GT(row.key.t2, 0);
        EXPECT_GT(row.key.t1, row.key.t2);  // the shaft takes the deeper keyway...
        // ...and the key fills both, with a little play.
        EXPECT_GT(row.key.t1 + row.key.t2, row.key.h);
        EXPECT_LT(row.key.t1 + row.key.t2, row.key.h + 0.5);
        EXPECT_LE(row.key.h, row.key.b);
        EXPECT_LT(row.key.b, row.from);  // the key is narrower than the shaft
        // Each row answers for its own upper diameter.
        EXPECT_EQ(keyForBore(row.to), row.key);
    }
}

TEST(NutTable, Iso4032SizesInPanelOrder) {
    std::vector<std::string> keys;
    for (const NutSize& row : nutTable()) keys.emplace_back(row.key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"M2", "M2.5", "M3", "M4", "M5", "M6", "M8", "M10", "M12"}));
    EXPECT_EQ(findNut("M3"), (NutSize{"M3", 5.5, 2.4, 3.4}));
    EXPECT_EQ(findNut("M8"), (NutSize{"M8", 13, 6.8, 9}));
    EXPECT_EQ(findNut("M12")->s, 18);

    std::set<std::string_view> seen;
    double lastS = 0;
    for (const NutSize& row : nutTable()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(seen.insert(row.key).second);
        const double nominal = std::stod(std::string(row.key.substr(1)));
        EXPECT_GT(row.clearance, nominal);  // the screw passes its clearance hole
        EXPECT_GT(row.s, row.clearance);    // and the nut covers it
        EXPECT_GT(row.m, 0);
        EXPECT_GT(row.s, lastS);
        lastS = row.s;
    }
}

TEST(NutTable, UnknownSizesFallBackToM3) {
    EXPECT_FALSE(findNut("m3").has_value());
    EXPECT_FALSE(findNut("M7").has_value());
    EXPECT_EQ(nutOr("M7").key, "M3");
    EXPECT_EQ(nutOr("").key, "M3");
    EXPECT_EQ(nutOr("M5").key, "M5");
}

}  // namespace
}  // namespace dentara::catalogues
