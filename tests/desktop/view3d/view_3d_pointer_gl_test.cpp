// The 3-D view widget on a real OpenGL context with the application state behind it: a click
// picks (a click on empty space clears), a drag orbits only once it passes 4 pixels, the right
// button pans, the wheel scales the distance, and a press on a first-tooth marker turns the
// train by hand while it stands still; its handles are the ones the pure code gives from the
// solids (as dentara-cli view3d prints them).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <numbers>

#include "core/document/editing.h"
#include "desktop/state/app_state.h"
#include "desktop/view3d/view_3d.h"
#include "persist/store.h"
#include "scene/view_3d_targets.h"
#include "solids/solid_extent.h"

namespace dentara::views {
namespace {

// Members are built in declaration order, and each depends on the one before it: the temporary
// folder must exist before the store opens in its path, and the store before the state that holds
// it. The view is a pointer so that TearDown can destroy it while the state it points at still
// lives.
struct View3dPointer : ::testing::Test {
    QTemporaryDir folder;
    persist::KeyValueStore store{folder.path().toStdString()};
    ui::AppState state{store};
    std::unique_ptr<View3d> view;

    // Each test starts with the default document plus one added gear and nothing selected, so any
    // selection a test sees comes from its own clicks.
    void SetUp() override {
        document::Document doc = document::defaultDocument();
        // addChildObject reports failure through its result; the ASSERT stops SetUp there rather
        // than run the tests on a document without the second gear.
        ASSERT_TRUE(document::addChildObject(doc, doc.rootId, document::Kind::Gear));
        doc.selectedId.reset();
        state.replaceDocument(doc);
        view = std::make_unique<View3d>();
        // The 600 × 400 size must match the constants in pixelOf, which maps clip space onto
        // exactly these dimensions.
        view->resize(600, 400);
        view->setState(&state);
        state.setViewMode(document::ViewMode::ThreeD);
        view->show();
        // The GL context exists only once the window is exposed, so available() is asked after
        // this wait and not before.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(view->available()) << "no OpenGL 3.3 (run under xvfb-run)";
        // Straight down on the train, at once.
        view->setCamera({.t = {10, 0, 0}, .y = 0, .p = std::numbers::pi / 2 - 1e-6, .d = 120},
                        true);
        // One paint after the instant camera change, so the first event of each test meets a view
        // already drawn from straight above.
        frame();
    }
    void TearDown() override { view.reset(); }

    // repaint() paints synchronously; the short qWait then lets queued events run before the test
    // reads handles or camera state.
    void frame() {
        view->repaint();
        QTest::qWait(20);
    }

    // The widget pixel that shows the world point.
    QPoint pixelOf(scene::Vec3 p) const {
        // Projects with the same view and projection matrices and aspect 600/400 that the view
        // uses. After the divide by w, x in [-1, 1] maps to [0, 600] and y is flipped so that +1
        // lands on row 0; for example, clip x/w = 0 and y/w = 0 give the centre pixel (300, 200).
        const scene::Camera& cam = view->orbit().cam;
        const auto clip = scene::transform(
            scene::multiply(scene::projectionMatrix(cam, 600.0 / 400), scene::viewMatrix(cam)), p);
        return {static_cast<int>(std::lround((clip[0] / clip[3] + 1) / 2 * 600)),
                static_cast<int>(std::lround((1 - clip[1] / clip[3]) / 2 * 400))};
    }

    // Gear centres come from the solver's current states; z is 0 because the clicks aim at the
    // base plane. at() throws if the id has no state.
    scene::Vec3 centreOf(int id) const {
        const auto& s = state.kinematics().states.at(ObjectId{id});
        return {s.x, s.y, 0};
    }
};

TEST_F(View3dPointer, AClickPicksAndAClickOnNothingClears) {
    // Eight units off the centre along y, so the pick must hit the gear's body and not only its
    // centre point.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pixelOf(centreOf(2) + scene::Vec3{0, 8, 0}));
    EXPECT_EQ(state.document().selectedId, ObjectId{2});
    // The selected gear again: in 3-D a click always selects.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, pixelOf(centreOf(2)));
    EXPECT_EQ(state.document().selectedId, ObjectId{2});
    // Sixty units along y from the camera target, where the expectation shows no part lies; the
    // right button picks there just as the left one does.
    QTest::mouseClick(view.get(), Qt::RightButton, {}, pixelOf({10, 60, 0}));
    EXPECT_FALSE(state.document().selectedId) << "any button picks; nothing there clears";
    EXPECT_EQ(view->level(), 0);
}

TEST_F(View3dPointer, ADragOrbitsFromFourPixelsAndTheRightButtonPans) {
    const scene::Camera before = view->orbit().cam;
    QTest::mousePress(view.get(), Qt::LeftButton, {}, {300, 200});
    // A 3-pixel move is below the 4-pixel threshold, so the press stays a pending click and no
    // orbit goal is set.
    QTest::mouseMove(view.get(), {303, 200});
    EXPECT_FALSE(view->orbit().goal) << "3 pixels: still a click";
    // The yaw expectation uses 40 pixels (303 to 343), not 43: the 3 pixels moved before the
    // threshold was passed are not applied. At 0.008 rad per pixel that gives 0.32 rad.
    QTest::mouseMove(view.get(), {343, 210});
    ASSERT_TRUE(view->orbit().goal);
    EXPECT_NEAR(view->orbit().goal->yaw, before.yaw - 0.008 * 40, 1e-9);
    // The view starts at pitch π/2 − 1e-6, and the expectation shows the resulting pitch held at
    // kPitchLimit rather than moved by the 10 vertical pixels.
    EXPECT_NEAR(view->orbit().goal->pitch, scene::kPitchLimit, 1e-9) << "clamped";
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, {343, 210});
    EXPECT_FALSE(state.document().selectedId) << "a drag picks nothing";

    // A fresh camera at the origin with a non-zero yaw, so the pan direction is checked against a
    // basis that is not axis-aligned.
    view->setCamera({.t = {0, 0, 0}, .y = 0.3, .p = 0.9, .d = 200}, true);
    QTest::mousePress(view.get(), Qt::RightButton, {}, {300, 200});
    QTest::mouseMove(view.get(), {280, 200});
    ASSERT_TRUE(view->orbit().goal);
    EXPECT_EQ(view->orbit().goal->yaw, 0.3) << "a pan keeps the angles";
    // The target started at the origin, so its dot product with the camera's right vector is how
    // far it moved to the right.
    EXPECT_GT(scene::dot(view->orbit().goal->target, scene::cameraBasis(view->orbit().cam).right),
              0)
        << "the pointer went left: the target went right";
    QTest::mouseRelease(view.get(), Qt::RightButton, {}, {280, 200});
}

TEST_F(View3dPointer, TheWheelScalesTheDistanceAtOnceWithinItsLimits) {
    const double before = view->orbit().cam.dist;
    // An angle delta of −120 is one notch away from the scene. The distance grows by exp(120 ×
    // 0.0015) = exp(0.18) ≈ 1.197, read from cam.dist at once rather than from a goal.
    QWheelEvent away({300, 200}, view->mapToGlobal(QPointF(300, 200)), {}, {0, -120}, Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &away);
    EXPECT_NEAR(view->orbit().cam.dist, before * std::exp(120 * 0.0015), 1e-9);
    // Sixty large inward steps with Control held overshoot the lower bound by far. The distance
    // must stop exactly at kMinDistance, which is why the comparison is EXPECT_EQ rather than
    // EXPECT_NEAR.
    for (int i = 0; i < 60; ++i) {
        QWheelEvent in({300, 200}, view->mapToGlobal(QPointF(300, 200)), {}, {0, 1200},
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &in);
    }
    EXPECT_EQ(view->orbit().cam.dist, scene::kMinDistance);
}

TEST_F(View3dPointer, AMarkerPressTurnsTheTrainByHandOnlyWhileItStandsStill) {
    // A fresh state runs the train, which is the precondition for the first half of this test.
    ASSERT_FALSE(state.isStopped());
    frame();
    EXPECT_TRUE(view->handles().empty()) << "no handles while the train runs";
    state.freeze();
    // Handles are rebuilt on paint, so a frame is needed after freeze() before they appear.
    frame();
    ASSERT_FALSE(view->handles().empty());
    const scene::Handle handle = view->handles().front();
    // The hit radius is at least kHandleReach, so a press exactly on the handle centre is inside
    // it.
    EXPECT_GE(scene::handleHitRadius(handle), scene::kHandleReach);
    // Handle centres are in widget pixels, so they serve directly as the press point.
    const QPoint at(static_cast<int>(std::lround(handle.centre.x)),
                    static_cast<int>(std::lround(handle.centre.y)));
    QTest::mousePress(view.get(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(state.clock().hand) << "the marker took hold of its gear";
    EXPECT_EQ(state.clock().hand->part.id, handle.id);
    QTest::mouseMove(view.get(), at + QPoint(30, 30));
    // Dragging 30 pixels away moves the hand's goal away from where it was grabbed.
    EXPECT_NE(state.clock().hand->goal, state.clock().hand->grab);
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at + QPoint(30, 30));
    // Releasing the button lets go of the gear, so no hand is left on the clock.
    EXPECT_FALSE(state.clock().hand);
}

TEST_F(View3dPointer, ItsHandlesAreThoseThePureCodeGivesFromTheSolids) {
    // A helical driver: its marker is turned by the twist at the top face, read from the solid.
    ASSERT_TRUE(state
                    .edit("helix",
                          [](document::Document& doc) {
                              document::helixOf(doc.objects.at(ObjectId{1})) = {
                                  .form = document::HelixForm::Helical,
                                  .angle = 25 * std::numbers::pi / 180};
                          })
                    .ok);
    // Handles exist only while the train stands still. The oblique camera set below makes the top
    // faces project away from the axis.
    state.freeze();
    view->setCamera({.t = {10, 0, 0}, .y = 0.4, .p = 0.8, .d = 150}, true);
    frame();
    const auto& parts = view->shownParts();
    // The solids are extended with the same preview tolerance the view uses, so the expected
    // handles are rebuilt from identical inputs and can be compared exactly.
    const auto solids = exports::solidExtents(
        parts, scene::previewTolerance(state.document().settings.curveTolerance));
    ASSERT_NE(solids.front().top, 0);
    const auto expected = scene::markerHandles(parts, solids, view->orbit().cam, view->width(),
                                               view->height(), {.stopped = true});
    ASSERT_EQ(view->handles().size(), expected.size());
    // One handle for each of the two gears in the fixture document.
    ASSERT_EQ(expected.size(), 2u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const scene::Handle& seen = view->handles()[i];
        EXPECT_EQ(seen.id, expected[i].id);
        EXPECT_EQ(seen.member, expected[i].member);
        EXPECT_EQ(seen.centre, expected[i].centre);
        EXPECT_EQ(seen.radius, expected[i].radius);
        EXPECT_EQ(seen.planeZ, expected[i].planeZ);
    }
}

}  // namespace
}  // namespace dentara::views
