// The plane geometry every builder shares: the even-odd inside test.
#include "core/common/point.h"

#include <gtest/gtest.h>

namespace dentara {
namespace {

TEST(PointInPolygon, CountsCrossingsEvenOdd) {
    // An L shape, counter-clockwise: the notch is outside.
    const Polyline ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Polyline clockwise(ell.rbegin(), ell.rend());
    // A bow tie crossing itself at (1, 1): its two lobes are inside, the wedges between them not.
    const Polyline bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    struct Case {
        const char* name;
        const Polyline& polygon;
        Point p;
        bool inside;
    };
    const Polyline none;
    const Case cases[] = {
        {"upright of the L", ell, {0.5, 2.5}, true},
        {"foot of the L", ell, {2.5, 0.5}, true},
        {"notch", ell, {2, 2}, false},
        {"left of the L", ell, {-1, 0.5}, false},
        {"level with the notch's corner", ell, {0.5, 1}, true},
        {"clockwise, upright", clockwise, {0.5, 2.5}, true},
        {"clockwise, notch", clockwise, {2, 2}, false},
        {"bow tie, left lobe", bowTie, {0.3, 1}, true},
        {"bow tie, right lobe", bowTie, {1.7, 1}, true},
        {"bow tie, lower wedge", bowTie, {1, 0.3}, false},
        {"empty polygon", none, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointInPolygon(c.polygon, c.p), c.inside);
    }
}

}  // namespace
}  // namespace dentara
