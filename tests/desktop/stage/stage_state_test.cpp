// The stage on the application state, with the state's own frame loop running on the event
// loop: edits and selections reach the drawing, clicks reach the state, glides run on the
// state's frames, and once the train and the view are still nothing more is painted.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "desktop/stage/stage_2d.h"
#include "desktop/state/app_state.h"
#include "tests/core/document/train_fixtures.h"

namespace dentara::views {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;

struct StageStateTest : ::testing::Test {
    QTemporaryDir folder;
    persist::KeyValueStore store{folder.path().toStdString()};
    ui::AppState state{store};
    Stage2d stage;

    void SetUp() override {
        stage.resize(400, 300);
        stage.show();
        stage.setState(&state);
        state.replaceDocument(
            makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}}));
        if (!state.isStopped()) state.startStop();  // the clock runs from the start
        settle();
    }

    // Lets the state's frames run until the train and the view are still.
    void settle() {
        for (int i = 0; i < 300 && state.framesRunning(); ++i) QTest::qWait(20);
        ASSERT_FALSE(state.framesRunning());
        // The status line follows the last frame within 100 ms; its paint is the last one.
        QTest::qWait(200);
    }

    QPoint pixelOf(Point world) const { return stage.widgetPoint(world).toPoint(); }
};

TEST_F(StageStateTest, ClicksSelectThroughTheState) {
    const solver::ObjectState& second = state.kinematics().states.at(ObjectId{2});
    QTest::mouseClick(&stage, Qt::LeftButton, {}, pixelOf({second.x, second.y - 6}));
    EXPECT_EQ(state.document().selectedId, ObjectId{2});
    QTest::mouseClick(&stage, Qt::LeftButton, {}, pixelOf({second.x, second.y - 6}));
    EXPECT_EQ(state.document().selectedId, std::nullopt);
}

TEST_F(StageStateTest, ZoomGlidesOnTheStateFramesThenStops) {
    const scene::ViewRect fitted = stage.viewport().rect;
    state.zoom(ui::ZoomTarget::RealSize);
    EXPECT_TRUE(state.framesRunning());
    settle();
    EXPECT_NEAR(scene::pxOf(stage.viewport()), scene::kActualSizePx, 1e-9);
    state.captureView();
    state.markReady();
    state.captureView();
    ASSERT_TRUE(state.document().view);
    EXPECT_NEAR(state.document().view->v2.k, scene::kActualSizePx, 1e-6);
    state.zoom(ui::ZoomTarget::All);
    settle();
    EXPECT_EQ(stage.viewport().rect, fitted);
}

TEST_F(StageStateTest, EditsRedrawAndAStillTrainPaintsNothing) {
    const int before = stage.paintCount();
    state.edit("f:2:N", [](document::Document& doc) {
        std::get<document::GearParams>(doc.objects.at(ObjectId{2}).params).N = 40;
    });
    settle();
    EXPECT_GT(stage.paintCount(), before);

    const int still = stage.paintCount();
    QTest::qWait(1000);
    EXPECT_EQ(stage.paintCount(), still);

    // Running, the train is drawn frame after frame; frozen, the frames stop.
    state.startStop();
    QTest::qWait(500);
    EXPECT_GT(stage.paintCount(), still + 5);
    state.freeze();
    settle();
    const int frozen = stage.paintCount();
    QTest::qWait(500);
    EXPECT_EQ(stage.paintCount(), frozen);
}

}  // namespace
}  // namespace dentara::views
