// The viewport: view rectangle and pixel size, zooming, panning, glides, the zoom commands, the
// scale read-out and the grid spacing.
#include "scene/viewport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/grid.h"
#include "tests/scene/stage_fixture.h"

namespace dentara::scene {
namespace {

using dentara::testing::Train;
using document::Kind;

// Builds a w×h viewport through resize and then overwrites rect, so each test chooses its view
// rectangle outright.
Viewport stage(int w, int h, ViewRect rect = {}) {
    Viewport v = resize({}, w, h);
    v.rect = rect;
    return v;
}

TEST(GridSpacing, FollowsTheZoomInMetricAndImperialSteps) {
    struct Case {
        double px;
        bool metric;
        double major;
        int parts;
    };
    // px is millimetres per pixel. Metric majors are powers of ten split into 4 or 10 parts.
    // Imperial majors are 6.35 (¼ in), 25.4 (1 in) or 304.8 (1 ft), split into 4 or 8.
    const Case cases[] = {
        {5, true, 100, 4},   {1, true, 10, 4},      {0.1, true, 10, 10},  {0.02, true, 1, 10},
        {1, false, 25.4, 4}, {0.1, false, 25.4, 8}, {5, false, 304.8, 8}, {0.02, false, 6.35, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px << (c.metric ? " metric" : " imperial"));
        const GridSpacing s = gridSpacing(c.px, c.metric);
        EXPECT_NEAR(s.major, c.major, 1e-9);
        EXPECT_EQ(s.subdivisions, c.parts);
    }
}

TEST(GridLines, SitOnWholeStepsWithTheMiddleLineMarked) {
    // The box spans x from −10 to 25 and y from −1 to 1. List 0 holds the majors (multiples of
    // 10), list 1 the half-step lines, and list 2 the remaining quarter lines. No value appears in
    // two lists.
    const GridLines lines = gridLines({-10, -1, 25, 1}, {10, 4});
    EXPECT_EQ(lines.xs[0], (std::vector<double>{-10, 0, 10, 20}));
    EXPECT_EQ(lines.xs[1], (std::vector<double>{-5, 5, 15, 25}));
    EXPECT_EQ(lines.xs[2], (std::vector<double>{-7.5, -2.5, 2.5, 7.5, 12.5, 17.5, 22.5}));
    EXPECT_EQ(lines.ys[0], (std::vector<double>{0}));
    // Between y = −1 and 1 only the major at 0 fits. The half lines at ±5 fall outside.
    EXPECT_TRUE(lines.ys[1].empty());
}

TEST(Viewport, PixelSizeAndVisibleWorldCentreTheRectangle) {
    // The rectangle is 200×200. In a 400×200 window the width needs 0.5 mm/px and the height 1, so
    // the larger value wins. The extra width then shows 200 mm beyond either side, centred on the
    // rectangle.
    const Viewport v = stage(400, 200, {-100, -100, 200, 200});
    EXPECT_DOUBLE_EQ(pxOf(v), 1);  // the height decides: 200 mm over 200 px
    const Box b = visibleWorld(v);
    EXPECT_DOUBLE_EQ(b.x0, -200);
    EXPECT_DOUBLE_EQ(b.x1, 200);
    EXPECT_DOUBLE_EQ(b.y0, -100);
    EXPECT_DOUBLE_EQ(b.y1, 100);
    // x = −200 + 300·1 = 100. y counts down from the top edge at 100: 100 − 50 = 50.
    const Point w = clientToWorld(v, {300, 50});
    EXPECT_DOUBLE_EQ(w.x, 100);
    EXPECT_DOUBLE_EQ(w.y, 50);  // y up
    const Point back = worldToClient(v, w);
    EXPECT_DOUBLE_EQ(back.x, 300);
    EXPECT_DOUBLE_EQ(back.y, 50);
}

TEST(Viewport, ZoomAtKeepsThePointAndStopsAtTheLimits) {
    // The rectangle is 100×80 in a 300×300 window, so px = 100/300.
    const Viewport v = stage(300, 300, {-50, -40, 100, 80});
    const Point pixel{210, 75};
    const Point before = clientToWorld(v, pixel);
    // zoomAt takes its fixed point in the rectangle's y-down frame, so the world y is negated. The
    // pixel under that point must stay on the same world point.
    const Point p{before.x, -before.y};
    const Viewport zoomed = zoomAt(v, p, 0.5);
    EXPECT_NEAR(zoomed.rect.w, 50, 1e-12);
    const Point after = clientToWorld(zoomed, pixel);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);

    // Extreme factors clamp: the shorter side stops at kMinViewSide and the longer side at
    // kMaxViewSide.
    EXPECT_NEAR(std::min(zoomAt(v, p, 1e-9).rect.w, zoomAt(v, p, 1e-9).rect.h), kMinViewSide,
                1e-12);
    EXPECT_NEAR(std::max(zoomAt(v, p, 1e9).rect.w, zoomAt(v, p, 1e9).rect.h), kMaxViewSide, 1e-6);
}

TEST(Viewport, ZoomAtTakesAPendingPanAndStopsAGlide) {
    Viewport v = panTo(stage(100, 100), {10, 20});
    v.glide = Glide{v.rect, {0, 0, 1, 1}, 0};
    // The pending pan to (10, 20) is applied at once, a factor of 1 keeps the 200×200 size from
    // stage(100, 100), and the glide is dropped.
    const Viewport z = zoomAt(v, {10, 20}, 1);
    EXPECT_FALSE(z.panTarget);
    EXPECT_FALSE(z.glide);
    EXPECT_EQ(z.rect, (ViewRect{10, 20, 200, 200}));
}

TEST(Viewport, PanApproachesHalfWayPerFrameAndSnaps) {
    // Each 1/60 s of elapsed time halves the remaining distance: −100 becomes −50, then −25, then
    // −12.5.
    Viewport v = panTo(stage(100, 100), {0, 0});  // from (−100, −100)
    v = step(v, 1000);                            // the first step counts as 1/60 s
    EXPECT_NEAR(v.rect.x, -50, 1e-9);
    v = step(v, 1000 + 1000.0 / 60);
    EXPECT_NEAR(v.rect.x, -25, 1e-9);
    v = step(v, 1000 + 1000.0 / 30);
    EXPECT_NEAR(v.rect.y, -12.5, 1e-9);
    // Once close enough, the pan snaps exactly onto the target and clears panTarget. After that,
    // settled reports true.
    for (int i = 3; i < 40 && v.panTarget; ++i) v = step(v, 1000 + i * 1000.0 / 60);
    EXPECT_FALSE(v.panTarget);
    EXPECT_EQ(v.rect.x, 0);
    EXPECT_EQ(v.rect.y, 0);
    EXPECT_TRUE(settled(v));
}

TEST(Viewport, GlideWithoutAStartTimeStartsAtTheNextStep) {
    // With no start time, the first step only records the time and moves nothing. The glide then
    // ends kGlideMs after that step.
    Viewport v =
        setView(stage(100, 100, {0, 0, 100, 100}), {0, -200, 200, 0}, true, std::nullopt, 1);
    v = step(v, 5000);
    EXPECT_EQ(v.rect.w, 100);
    v = step(v, 5000 + kGlideMs);
    EXPECT_EQ(v.rect.w, 200);
    EXPECT_FALSE(animating(v));
}

TEST(Viewport, GlideEasesCubicallyAndEndsOnItsTarget) {
    Viewport v = stage(100, 100, {0, 0, 100, 100});
    // The world box spans y from −200 to 0. In the y-down rectangle that becomes y from 0 to 200.
    v = setView(v, {0, -200, 200, 0}, true, 0, 1);  // to (0, 0, 200, 200)
    EXPECT_TRUE(animating(v));
    EXPECT_EQ(v.rect.w, 100);  // nothing moves before the first step
    v = step(v, kGlideMs / 2);
    // The ease-out cubic at half time covers 1 − 0.5³ = 0.875 of the way, so w = 187.5.
    EXPECT_NEAR(v.rect.w, 100 + 100 * (1 - std::pow(0.5, 3)), 1e-9);
    v = step(v, kGlideMs);
    EXPECT_FALSE(animating(v));
    EXPECT_EQ(v.rect, (ViewRect{0, 0, 200, 200}));
}

TEST(Viewport, SetViewAddsTheMarginAndKeepsAtLeastOneMillimetre) {
    // Each side grows by 12%: 100 becomes 112 and 50 becomes 56. The centre stays at x = 50, and
    // the world y of 25 becomes −25 in the y-down rectangle.
    const Viewport v = setView(stage(10, 10), {0, 0, 100, 50}, false, 0);
    EXPECT_NEAR(v.rect.w, 112, 1e-9);
    EXPECT_NEAR(v.rect.h, 56, 1e-9);
    EXPECT_NEAR(v.rect.x + v.rect.w / 2, 50, 1e-9);
    EXPECT_NEAR(v.rect.y + v.rect.h / 2, -25, 1e-9);
    // A zero-sized box still gets a 1 mm by 1 mm view.
    const Viewport dot = setView(stage(10, 10), {3, 3, 3, 3}, false, 0);
    EXPECT_EQ(dot.rect.w, 1);
    EXPECT_EQ(dot.rect.h, 1);
}

TEST(Viewport, RestoredViewShowsTheSavedCentreAndScale) {
    const auto v = restoreView(stage(400, 300), {.c = {12, -7}, .k = 0.25});
    ASSERT_TRUE(v);
    EXPECT_NEAR(pxOf(*v), 0.25, 1e-12);
    const Box b = visibleWorld(*v);
    EXPECT_NEAR((b.x0 + b.x1) / 2, 12, 1e-9);
    EXPECT_NEAR((b.y0 + b.y1) / 2, -7, 1e-9);
    // A scale of 0 yields no view, and so does a window only one pixel wide.
    EXPECT_FALSE(restoreView(stage(400, 300), {.c = {}, .k = 0}));
    EXPECT_FALSE(restoreView(stage(1, 300), {.c = {}, .k = 1}));
}

TEST(ScaleReadout, WritesThePercentageOfRealSize) {
    struct Case {
        double px;
        const char* text;
    };
    const Case cases[] = {
        {kActualSizePx, "SCALE 100%"}, {0.1, "SCALE 265%"}, {0.5, "SCALE 53%"}, {5, "SCALE 5.3%"},
        {50, "SCALE 0.53%"},           {0, "SCALE —"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        EXPECT_EQ(scaleReadout(c.px), c.text);
    }
}

TEST(ZoomCommands, ShowTheirObjectsAndFallBackToAll) {
    Train t;
    const ObjectId child = t.add(ObjectId{1}, Kind::Gear);
    const ObjectId leaf = t.add(child, Kind::Gear);
    const auto all = zoomBounds(t.doc, t.geo, t.kin, ZoomTarget::All);
    ASSERT_TRUE(all);

    t.doc.selectedId = leaf;
    // Selection bounds the leaf's tip circle, radius ra around its solved centre. Connection adds
    // the parent's bounds to that box.
    const auto selection = zoomBounds(t.doc, t.geo, t.kin, ZoomTarget::Selection);
    const auto connection = zoomBounds(t.doc, t.geo, t.kin, ZoomTarget::Connection);
    ASSERT_TRUE(selection && connection);
    const solver::ObjectState& s = *solver::stateOf(t.kin, leaf);
    const double ra = std::get<pass::GearGeometry>(t.geo.objects.at(leaf)).ra;
    EXPECT_EQ(*selection, (Box{s.x - ra, s.y - ra, s.x + ra, s.y + ra}));
    EXPECT_EQ(*connection, unite(*selection, *objectBounds(t.geo.objects.at(child),
                                                           *solver::stateOf(t.kin, child))));

    t.doc.selectedId.reset();
    // Clearing the selection makes Selection fall back to the bounds of everything.
    EXPECT_EQ(zoomBounds(t.doc, t.geo, t.kin, ZoomTarget::Selection), all);

    // The root alone: "connection" with a child is wider than the root; with none it is the root.
    Train lone;
    EXPECT_EQ(zoomBounds(lone.doc, lone.geo, lone.kin, ZoomTarget::Connection),
              zoomBounds(lone.doc, lone.geo, lone.kin, ZoomTarget::Selection));

    // ActualSize sets the pixel size to kActualSizePx whatever the stage size, so the read-out
    // shows 100%.
    const Viewport actual =
        zoom(stage(200, 100), ZoomTarget::ActualSize, t.doc, t.geo, t.kin, false, 0);
    EXPECT_DOUBLE_EQ(pxOf(actual), kActualSizePx);
    EXPECT_EQ(scaleReadout(pxOf(actual)), "SCALE 100%");
}

}  // namespace
}  // namespace dentara::scene
