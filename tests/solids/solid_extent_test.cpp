// What the 3-D view reads of its shown parts, from the real solids: pick targets that keep the
// tooth gaps, the belt's bent band in the fit, and the marker handles of the wheels that can be
// held.
#include "solids/solid_extent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>

#include "core/document/train_fixtures.h"
#include "scene/belt_bend.h"
#include "scene/compose.h"
#include "support/loop_checks.h"
#include "support/solved_design.h"

namespace dentara::exports {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;
using testing::SolvedDesign;

// The parts the 3-D view composes for every object, and their extents at its tolerance.
struct Shown {
    std::vector<scene::ScenePart> parts;
    std::vector<scene::SolidExtent> solids;

    explicit Shown(const SolvedDesign& d) {
        scene::RecordNumbers numbers;
        parts = scene::composeScene({.doc = d.doc, .geo = d.geo, .kin = d.kin, .units = {}}, {}, {},
                                    {.light = true, .belts = true, .decor = true}, numbers);
        solids = solidExtents(parts, scene::previewTolerance(d.doc.settings.curveTolerance));
    }
};

scene::Ray downAt(scene::Vec3 p) {
    return {p + scene::Vec3{0, 0, 100}, {0, 0, -1}};
}

// Whether `p` lies in the x-y box round `corners` (to rounding).
bool within(std::span<const Point> corners, Point p) {
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    constexpr double kSlack = 1e-9;
    return p.x >= x0 - kSlack && p.x <= x1 + kSlack && p.y >= y0 - kSlack && p.y <= y1 + kSlack;
}

TEST(View3dTargets, AClickIntoAToothGapStillSelectsTheGear) {
    document::Document doc = document::defaultDocument();
    doc.objects.begin()->second.x = 30;  // off the origin, so that the pose counts
    const SolvedDesign d(doc);
    const Shown shown(d);
    ASSERT_EQ(shown.parts.size(), 1u);
    const scene::ScenePart& gear = shown.parts[0];
    const scene::ViewTargets view = scene::viewTargets(shown.parts, shown.solids);
    ASSERT_EQ(view.targets.size(), 1u);
    const scene::PartBounds& b = view.targets[0].bounds;
    EXPECT_NEAR(b.r, 17, 0.01) << "the tip circle of 15 teeth of module 2";
    EXPECT_DOUBLE_EQ(view.zTop, 3);  // half the 6 mm face
    // A point between two teeth, inside the tip circle but off the outline.
    std::optional<Point> gap;
    for (int i = 0; i < 720 && !gap; ++i) {
        const double a = i * std::numbers::pi / 360;
        const Point p{(b.r - 0.6) * std::cos(a), (b.r - 0.6) * std::sin(a)};
        if (!testing::insideLoops(gear.localLoops, p)) gap = p;
    }
    ASSERT_TRUE(gap);
    const scene::Vec3 world = scene::toWorld(gear.pose, {gap->x, gap->y, 0});
    EXPECT_EQ(scene::pickTarget(downAt(world), view.targets), 0u);
    EXPECT_FALSE(
        scene::pickTarget(downAt(scene::toWorld(gear.pose, {b.r + 0.3, 0, 0})), view.targets));
    // The fit's corners hold the whole outline where the gear stands.
    for (const Loop& loop : gear.localLoops)
        for (const Segment& s : loop.segments)
            EXPECT_TRUE(within(view.corners, scene::placePoint(gear.pose, s.p0)));
}

TEST(View3dTargets, TheBeltsBentBandEntersTheFit) {
    const SolvedDesign d(makeTrain({{.id = 1, .kind = Kind::Belt}}));
    const Shown shown(d);
    ASSERT_EQ(shown.parts.size(), 3u);
    const scene::ScenePart& belt = shown.parts[2];
    ASSERT_TRUE(belt.pose.bend);
    const scene::PartBounds& band = shown.solids[2].bounds;
    ASSERT_TRUE(band.band);
    EXPECT_EQ(band.r, 0) << "the straight strip's box means nothing once bent";
    const scene::ViewTargets view = scene::viewTargets(shown.parts, shown.solids);
    ASSERT_EQ(view.corners.size(), 12u);

    // Every point of both band edges, bent along the path, lies in the fitted box; with the
    // pulleys' corners alone some of the belt's back would not.
    const std::span<const Point> wheelsOnly(view.corners.data(), 8);
    const scene::BeltSpec& spec = *belt.belt;
    bool beyondWheels = false;
    for (int i = 0; i <= 4 * spec.count; ++i)
        for (const double across : {(*band.band)[0], (*band.band)[1]}) {
            const scene::Vec3 local =
                scene::bendVertex(*belt.pose.bend, {i * spec.pitch / 4, across, 0}).position;
            const scene::Vec3 w = scene::toWorld(belt.pose, local);
            ASSERT_TRUE(within(view.corners, {w.x, w.y})) << i << " " << across;
            beyondWheels = beyondWheels || !within(wheelsOnly, {w.x, w.y});
        }
    EXPECT_TRUE(beyondWheels);
}

TEST(View3dTargets, OnlyHeldWheelsHaveHandlesAndOnlyWhileTheTrainStandsStill) {
    const SolvedDesign d(makeTrain(
        {{.id = 1, .kind = Kind::Gear},
         {.id = 2, .kind = Kind::Rack, .parent = 1, .connection = Connection::Mesh},
         {.id = 3, .kind = Kind::Planetary, .parent = 1, .connection = Connection::Axle}}));
    const Shown shown(d);
    const scene::Camera cam{.target = {0, 0, 0}, .yaw = 0.3, .pitch = 1.2, .dist = 400};
    const double w = 800, h = 600;
    EXPECT_TRUE(
        scene::markerHandles(shown.parts, shown.solids, cam, w, h, {.stopped = false}).empty());
    EXPECT_TRUE(scene::markerHandles(shown.parts, shown.solids, cam, w, h,
                                     {.stopped = true, .marks = false})
                    .empty());
    const auto handles =
        scene::markerHandles(shown.parts, shown.solids, cam, w, h, {.stopped = true});
    std::set<std::pair<int, std::string>> held;
    for (const scene::Handle& handle : handles) held.insert({handle.id.value, handle.member});
    bool planets = false;
    for (const scene::ScenePart& part : shown.parts)
        planets = planets || (part.member.starts_with("planet:") && part.decor);
    ASSERT_TRUE(planets) << "the set's planets carry markers of their own";
    EXPECT_EQ(held, (std::set<std::pair<int, std::string>>{{1, "body"}, {3, "ring"}, {3, "sun"}}));

    // A handle lies where its marker's centre is seen: the ray through it meets the top face
    // there.
    for (const scene::Handle& handle : handles) {
        SCOPED_TRACE(handle.member);
        const auto part = std::find_if(shown.parts.begin(), shown.parts.end(), [&](const auto& p) {
            return p.id == handle.id && p.member == handle.member;
        });
        ASSERT_NE(part, shown.parts.end());
        const std::size_t i = static_cast<std::size_t>(part - shown.parts.begin());
        const scene::Vec3 centre = scene::markerCentre(*part, shown.solids[i].top);
        EXPECT_DOUBLE_EQ(handle.planeZ, scene::topFace(*part));
        const auto at = scene::rayAtHeight(
            scene::pointerRay(cam, handle.centre.x, handle.centre.y, w, h), handle.planeZ);
        ASSERT_TRUE(at);
        EXPECT_NEAR(at->x, centre.x, 1e-6);
        EXPECT_NEAR(at->y, centre.y, 1e-6);
    }
}

}  // namespace
}  // namespace dentara::exports
