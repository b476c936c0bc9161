/*
 * Checks two things. CacheKey turns a name and its added parts into text, joining the parts with
 * "|" and rounding doubles to a precision, so nearly equal inputs share one key. GeometryCache
 * builds each key only once and hands out one shared record for it. After beginBuild, sweep drops
 * every entry that the current state did not request.
 */
#include "core/geometry/cache.h"

#include <gtest/gtest.h>

namespace dentara::geometry {
namespace {

TEST(CacheKey, NumbersShareAKeyWhenEqualToTheRoundedPrecision) {
    EXPECT_EQ(CacheKey("gear").add(2.0000001).text(), CacheKey("gear").add(2.0).text());
    EXPECT_NE(CacheKey("gear").add(2.000001).text(), CacheKey("gear").add(2.0).text());
    EXPECT_EQ(CacheKey("h").add(1.00004, 4).text(), CacheKey("h").add(1.0, 4).text());
    // A tiny negative value rounds to the same text as zero, so a sign left over from rounding
    // does not split the key.
    EXPECT_EQ(CacheKey("z").add(-1e-9).text(), CacheKey("z").add(0.0).text());
    // Parts are separated, so "1|23" and "12|3" differ.
    EXPECT_NE(CacheKey("a").add(1).add(23).text(), CacheKey("a").add(12).add(3).text());
    // Integers, booleans and strings appear as plain text after the name, with a bool written as
    // "true".
    EXPECT_EQ(CacheKey("gear").add(15).add(true).add("round").text(), "gear|15|true|round");
}

TEST(GeometryCache, BuildsOnceSharesAndSweepsWhatAStateDidNotUse) {
    GeometryCache cache;
    int builds = 0;
    const auto build = [&] {
        ++builds;
        return std::string("shape");
    };
    cache.beginBuild();
    const auto a = cache.cached<std::string>(CacheKey("a"), build);
    const auto b = cache.cached<std::string>(CacheKey("b"), build);
    const auto a2 = cache.cached<std::string>(CacheKey("a"), build);
    // Only "a" and "b" were requested since beginBuild, so both survive this sweep.
    cache.sweep();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(a.get(), a2.get());  // one shared record
    EXPECT_EQ(cache.size(), 2u);

    cache.beginBuild();
    cache.cached<std::string>(CacheKey("a"), build);
    cache.sweep();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(cache.size(), 1u);  // "b" was not used by this state
    // b holds the record by reference count, so the value stays readable after the cache has
    // dropped its own entry.
    EXPECT_EQ(*b, "shape");       // a consumer's reference outlives the sweep

    cache.beginBuild();
    cache.cached<std::string>(CacheKey("b"), build);
    EXPECT_EQ(builds, 3);
    // Each call that had to build counts as one miss: the first "a", the first "b", and "b" again
    // after it was swept.
    EXPECT_EQ(cache.misses(), 3u);
}

}  // namespace
}  // namespace dentara::geometry
