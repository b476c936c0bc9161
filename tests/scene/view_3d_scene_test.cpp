// What the 3-D view shows besides the solids: the level it follows, and each wheel's decoration
// groups with the 2-D stage's styles.
#include "scene/view_3d_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/scene/stage_fixture.h"

namespace dentara::scene {
namespace {

// Each case pins one regime of circlePoints: a radius below the tolerance hits the lower clamp, r
// = 20 falls in the chord-error range, and r = 5000 with a tight tolerance hits the upper clamp.
TEST(View3dScene, GuideCirclesHaveAsManyPointsAsTheToleranceNeedsWithinTheirRange) {
    struct Case {
        double radius, tolerance;
        int points;
    };
    const double t = 0.01;
    // A chord spanning angle θ sags r·(1 − cos(θ/2)). Setting that sag equal to the tolerance
    // gives θ/2 = acos(1 − tol/r), so a full turn needs π / acos(1 − tol/r) pieces, rounded up.
    // For r = 20 and tol = 0.01 that is π / acos(0.9995) ≈ 99.3, so 100.
    const int mid = static_cast<int>(std::ceil(std::numbers::pi / std::acos(1 - t / 20)));
    const Case cases[] = {{0.001, t, kMinCirclePoints},     // smaller than the tolerance
                          {20, t, mid},                     // from the chord error
                          {5000, 1e-4, kMaxCirclePoints}};  // never more than this
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(circlePoints(c.radius, c.tolerance), c.points);
    }
    // These bounds keep the middle case honest: if mid reached either clamp, the case would only
    // repeat a clamp check.
    ASSERT_GT(mid, kMinCirclePoints);
    ASSERT_LT(mid, kMaxCirclePoints);
}

TEST(View3dScene, AWheelsGroupsCarryTheStagesStylesAndFrames) {
    // The root guide has radius 0, so it must produce no group. The other three guides, the centre
    // mark of 3, the marker and the label each give one.
    const Decor decor{.guides = {{GuideClass::Ref, 20},
                                 {GuideClass::Base, 18.8},
                                 {GuideClass::Tip, 22},
                                 {GuideClass::Root, 0}},
                      .marker = {.x = 19, .y = 0, .r = 1},
                      .label = Label{.text = "*1", .radius = 12, .size = 0.4},
                      .mark = 3};
    const auto groups = wheelDecorGroups(decor, 0.01);
    ASSERT_EQ(groups.size(), 6u) << "three guides (radius 0 left out), mark, marker, label";
    const DecorGroup& ref = groups[0];
    EXPECT_EQ(ref.kind, DecorKind::Guides);
    EXPECT_EQ(ref.frame, DecorFrame::Pos);
    // The three guide groups differ in alpha and dash pattern. Indices 0 to 2 therefore show which
    // style each guide received.
    EXPECT_EQ((std::array{ref.alpha, ref.dashOn, ref.dashOff}), (std::array{0.5, 6.0, 4.0}));
    EXPECT_EQ((std::array{groups[1].alpha, groups[1].dashOn, groups[1].dashOff}),
              (std::array{0.3, 2.0, 3.0}));
    EXPECT_EQ((std::array{groups[2].alpha, groups[2].dashOn, groups[2].dashOff}),
              (std::array{0.2, 1.0, 3.0}));
    ASSERT_EQ(ref.lines.size(), 1u);
    // A closed ring repeats its first point at the end. Every point lies on radius 20 within 1e-9.
    EXPECT_EQ(ref.lines[0].front(), ref.lines[0].back()) << "closed";
    for (const Point& p : ref.lines[0]) EXPECT_NEAR(std::hypot(p.x, p.y), 20, 1e-9);

    const DecorGroup& mark = groups[3];
    EXPECT_EQ(mark.kind, DecorKind::Marks);
    EXPECT_EQ(mark.frame, DecorFrame::Pos) << "the centre mark does not turn";
    EXPECT_EQ(mark.alpha, 0.85);
    ASSERT_EQ(mark.lines.size(), 3u);
    // The mark's third line starts 0.35·mark from the centre, which is 1.05 for mark = 3.
    EXPECT_NEAR(std::hypot(mark.lines[2][0].x, mark.lines[2][0].y), 0.35 * 3, 1e-12);

    const DecorGroup& marker = groups[4];
    // The marker and the label use the Spin frame, while the guides and the centre mark stay in
    // Pos.
    EXPECT_EQ(marker.frame, DecorFrame::Spin);
    // Every triangle contributes three points, and all of them stay inside the marker's disc of
    // radius 1 around (19, 0).
    EXPECT_EQ(marker.triangles.size(), 3u * kMarkerTriangles);
    for (const Point& p : marker.triangles) EXPECT_LE(std::hypot(p.x - 19, p.y), 1 + 1e-12);

    EXPECT_EQ(groups[5].kind, DecorKind::Labels);
    EXPECT_EQ(groups[5].frame, DecorFrame::Spin);
    EXPECT_FALSE(groups[5].lines.empty());
}

TEST(View3dScene, TheLevelFollowsTheSelectionAndStaysWhenItIsCleared) {
    testing::Train train;
    const ObjectId child = train.add(train.doc.rootId, document::Kind::Gear);
    const ObjectId axle = train.add(child, document::Kind::Gear);
    // An axle connection puts the grandchild on its own level, apart from the root and child on
    // level 0.
    train.doc.objects.at(axle).connection = document::Connection::Axle;
    train.refresh();
    const int axleLevel = solver::stateOf(train.kin, axle)->level;
    // A level of 0 here could not tell "follows the selection" apart from "keeps the given level",
    // since both would read 0.
    ASSERT_NE(axleLevel, 0);
    train.doc.selectedId = axle;
    // The third argument is the level shown before. With a selection it is overridden by the
    // selection's level.
    EXPECT_EQ(shownLevel(train.doc, train.kin, 0), axleLevel);
    EXPECT_EQ(levelObjects(train.kin, axleLevel), std::vector<ObjectId>{axle});
    // Level 0 still lists the root and the child, in that order.
    EXPECT_EQ(levelObjects(train.kin, 0), (std::vector<ObjectId>{train.doc.rootId, child}));
    train.doc.selectedId.reset();
    // With no selection, the previously shown level is returned unchanged.
    EXPECT_EQ(shownLevel(train.doc, train.kin, axleLevel), axleLevel);
}

}  // namespace
}  // namespace dentara::scene
