// The application state without a window: the edit cycle and undo, settings without undo
// steps, a selection that neither recomputes nor adds a step but is autosaved, replacing
// documents and their saved views, view capture once ready, and the frame loop that stops
// when the train is at rest.
#include "desktop/state/app_state.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/document/train_fixtures.h"
#include "support/qt_support.h"

namespace dentara::ui {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::gear;
using document::fixtures::makeTrain;
using testing_support::StubViewport;

// Gear 2 is given 30 teeth so that undo tests have a known value to return to.
document::Document twoGears() {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    gear(doc, 2).N = 30;
    return doc;
}

// Reads the computed geometry rather than the document, so it also shows the edit was recomputed.
int teethOf(const AppState& state, int id) {
    const auto& entry = state.geometry().objects.at(ObjectId{id});
    return std::get<pass::GearGeometry>(entry).g->N;
}

struct AppStateTest : ::testing::Test {
    QTemporaryDir folder;
    persist::KeyValueStore store{folder.path().toStdString()};
    // Tests move this clock forward by hand to control whether edits of one field merge into one
    // step.
    std::int64_t now = 1'000'000;  // the history's clock, ms
    AppState state{store, [this] { return now; }};
    // Records the views the state shows and the frame steps it runs.
    StubViewport viewport;

    void SetUp() override {
        // Attached before replaceDocument, so even the first replace reaches the stub.
        state.attachViewport(&viewport);
        state.replaceDocument(twoGears());
    }
    // `viewport` is declared after `state` and so destroyed first; detaching here keeps the state
    // from holding a dangling pointer.
    void TearDown() override { state.attachViewport(nullptr); }
};

TEST_F(AppStateTest, AnEditRecomputesAndUndoRestoresTheDesignButKeepsTheTheme) {
    ASSERT_FALSE(state.canUndo());
    state.edit("f:2:N", [](document::Document& doc) { gear(doc, 2).N = 40; });
    EXPECT_EQ(teethOf(state, 2), 40);
    // The theme is a view setting and creates no undo step.
    state.editSettings("theme", [](auto& s) { s.theme = document::Theme::Dark; });

    ASSERT_TRUE(state.undo());
    EXPECT_EQ(teethOf(state, 2), 30);
    EXPECT_EQ(state.settings().theme, document::Theme::Dark) << "view settings survive undo";
    // Only the teeth edit made a step.
    EXPECT_FALSE(state.canUndo()) << "the theme made no undo step";
    ASSERT_TRUE(state.redo());
    EXPECT_EQ(teethOf(state, 2), 40);
    // With nothing left to redo, redo() returns false.
    EXPECT_FALSE(state.redo());
}

TEST_F(AppStateTest, QuickEditsOfOneFieldMakeOneStepAndUnchangedEditsNone) {
    state.edit("f:2:N", [](auto& doc) { gear(doc, 2).N = 31; });
    now += 300;
    state.edit("f:2:N", [](auto& doc) { gear(doc, 2).N = 32; });
    now += 300;
    // 30→31→32 with 300 ms gaps merges into one step. This repeat leaves N at 32, and the
    // empty-key edit changes nothing, so neither adds a step.
    state.edit("f:2:N", [](auto& doc) { gear(doc, 2).N = 32; });  // no change at all
    state.edit({}, [](auto&) {});
    ASSERT_TRUE(state.undo());
    EXPECT_EQ(teethOf(state, 2), 30);
    EXPECT_FALSE(state.canUndo());

    // Unlike the theme, the unit system is a design setting.
    state.editSettings("unitSystem",
                       [](auto& s) { s.unitSystem = document::UnitSystem::Imperial; });
    EXPECT_TRUE(state.canUndo()) << "a design setting is an undo step";
}

TEST_F(AppStateTest, SelectingNeitherRecomputesNorAddsAStepButIsAutosaved) {
    // The address of gear 2's geometry entry; finding the same address after selecting shows no
    // recompute replaced it.
    const auto* before = &state.geometry().objects.at(ObjectId{2});
    QSignalSpy spy(&state, &AppState::changed);
    state.select(ObjectId{2});
    ASSERT_EQ(spy.count(), 1);
    // The change set holds Selection and nothing else.
    EXPECT_EQ(spy.front().front().value<ChangeSet>(), ChangeSet(Change::Selection));
    EXPECT_EQ(&state.geometry().objects.at(ObjectId{2}), before);
    EXPECT_FALSE(state.canUndo());
    EXPECT_EQ(state.document().selectedId, ObjectId{2});
    // 400 ms later the autosave holds the selection.
    QTRY_VERIFY_WITH_TIMEOUT(
        store.get(persist::kDocumentKey).value_or("").find("\"selectedId\":2") != std::string::npos,
        2000);

    // Id 99 is not in the document.
    state.select(ObjectId{99});
    EXPECT_FALSE(state.document().selectedId) << "an unknown id selects nothing";
    EXPECT_FALSE(state.hasSelection());
}

TEST_F(AppStateTest, TrainEditsAreUndoStepsAndTheRootStays) {
    state.select(ObjectId{1});
    state.removeSelected();
    // Removing root gear 1 is refused without adding a step.
    EXPECT_FALSE(state.canUndo()) << "the root is never removed";
    state.select(ObjectId{2});
    state.removeSelected();
    EXPECT_EQ(state.document().objects.size(), 1u);
    // Removing gear 2 leaves the selection on gear 1.
    EXPECT_EQ(state.document().selectedId, ObjectId{1});
    const auto added = state.addChild(Kind::Gear);
    ASSERT_TRUE(added);
    EXPECT_EQ(state.document().selectedId, added);
    state.select(ObjectId{1});
    // A refused type change adds no step, so the two undos below undo the add and then the
    // removal.
    const Outcome refused = state.changeType(Kind::Rack);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "The driver can't be a rack");
    ASSERT_TRUE(state.undo());
    ASSERT_TRUE(state.undo());
    EXPECT_EQ(state.document().objects.size(), 2u);
}

TEST_F(AppStateTest, ReplacingShowsTheSavedViewOrFitsAndTakesThreeDOnlyWithAThreeDView) {
    auto saved = twoGears();
    // The saved view asks for 3-D, but no 3-D view is attached, so the state stays in 2-D.
    saved.view = document::View{.mode = document::ViewMode::ThreeD, .v2 = {{5, 6}, 0.25}};
    viewport.shown.clear();
    // With resetHistory false, the replace becomes an undo step.
    state.replaceDocument(saved, {.resetHistory = false, .fit = true});
    ASSERT_EQ(viewport.shown.size(), 1u);
    EXPECT_EQ(viewport.shown.back(), (document::View2d{{5, 6}, 0.25}));
    EXPECT_EQ(state.viewMode(), document::ViewMode::TwoD) << "no 3-D view here";
    EXPECT_TRUE(state.canUndo()) << "kept as an undo step";

    state.replaceDocument(twoGears(), {.resetHistory = true, .fit = true});
    EXPECT_EQ(viewport.shown.back(), std::nullopt) << "no saved view: fit all";
    EXPECT_FALSE(state.canUndo());
    // With fit false and no saved view, nothing is shown, so the count stays at 2.
    state.replaceDocument(twoGears(), {.resetHistory = true, .fit = false});
    EXPECT_EQ(viewport.shown.size(), 2u);

    state.setViewMode(document::ViewMode::ThreeD);
    // Without an attached 3-D view, switching to 3-D is refused.
    EXPECT_EQ(state.viewMode(), document::ViewMode::TwoD);
}

// A 3-D view that records what the state asks of it.
struct StubView3d : Viewport3d {
    // Switches availability so a test can act as if OpenGL were missing.
    bool can = true;
    std::vector<bool> fits;
    std::vector<std::pair<document::View3d, bool>> cameras;
    // The distance has many digits so the capture's rounding shows: 321.123456789 becomes
    // 321.1235.
    document::View3d live{.t = {1, 2, 0}, .y = 0.25, .p = 0.9, .d = 321.123456789};
    bool available() const override { return can; }
    void fit(bool glide) override { fits.push_back(glide); }
    std::optional<document::View3d> camera() const override { return live; }
    void setCamera(const document::View3d& saved, bool ortho) override {
        cameras.emplace_back(saved, ortho);
    }
};

TEST_F(AppStateTest, ThreeDZoomsFitAndTheCameraIsCapturedAndRestored) {
    StubView3d view;
    state.attachView3d(&view);
    state.setViewMode(document::ViewMode::ThreeD);
    ASSERT_EQ(state.viewMode(), document::ViewMode::ThreeD);
    state.zoom(ZoomTarget::Selection);
    state.zoom(ZoomTarget::All, false);
    // The first zoom glides by default; the second passes false.
    EXPECT_EQ(view.fits, (std::vector<bool>{true, false})) << "every zoom fits the 3-D view";

    state.markReady();
    state.captureView();
    ASSERT_TRUE(state.document().view && state.document().view->v3);
    EXPECT_EQ(state.document().view->mode, document::ViewMode::ThreeD);
    EXPECT_EQ(state.document().view->v3->d, 321.1235) << "seven significant digits";

    auto saved = twoGears();
    saved.settings.projection = document::Projection::Perspective;
    saved.view = document::View{.mode = document::ViewMode::ThreeD,
                                .v2 = {{5, 6}, 0.25},
                                .v3 = document::View3d{.t = {3, 4, 0}, .y = 1, .p = 0.5, .d = 90}};
    // Switching to 2-D first means the replace itself must switch back to 3-D.
    state.setViewMode(document::ViewMode::TwoD);
    state.replaceDocument(saved);
    EXPECT_EQ(state.viewMode(), document::ViewMode::ThreeD);
    ASSERT_EQ(view.cameras.size(), 1u);
    EXPECT_EQ(view.cameras[0].first, saved.view->v3);
    // The second value is false because the saved projection is perspective rather than
    // orthographic.
    EXPECT_FALSE(view.cameras[0].second) << "perspective";

    // Without OpenGL the saved 3-D view opens in 2-D, though 3-D can still be chosen (it shows
    // the view's notice).
    view.can = false;
    // The view is attached again while it reports it is unavailable.
    state.attachView3d(&view);
    state.setViewMode(document::ViewMode::TwoD);
    state.replaceDocument(saved);
    EXPECT_EQ(state.viewMode(), document::ViewMode::TwoD);
    // No camera is set this time.
    EXPECT_EQ(view.cameras.size(), 1u);
    state.setViewMode(document::ViewMode::ThreeD);
    EXPECT_EQ(state.viewMode(), document::ViewMode::ThreeD);
    // Detached before `view` goes out of scope.
    state.attachView3d(nullptr);
}

TEST_F(AppStateTest, TheViewIsCapturedOnlyOnceReadyWithSevenDigits) {
    // Before markReady, captureView records nothing.
    state.captureView();
    EXPECT_FALSE(state.document().view);
    state.markReady();
    state.captureView();
    ASSERT_TRUE(state.document().view);
    // The stub's view is stored rounded to seven significant digits, as in 0.1234568.
    EXPECT_EQ(state.document().view->v2, (document::View2d{{1.234568, -2}, 0.1234568}));
}

TEST_F(AppStateTest, ARunningTrainAdvancesAndAStoppedOneCostsNoFrames) {
    // The train turns from construction, so frames are already running.
    ASSERT_TRUE(state.framesRunning());
    QTest::qWait(150);
    // After 150 ms, the first angle has moved past 0.
    EXPECT_GT(state.thetas().front(), 0);

    state.startStop();
    QTRY_VERIFY_WITH_TIMEOUT(!state.framesRunning(), 5000);
    EXPECT_TRUE(state.isStopped());
    QSignalSpy spy(&state, &AppState::changed);
    // The steps taken so far, so that later steps can be counted from here.
    const int steps = viewport.steps;
    QTest::qWait(300);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(viewport.steps, steps);

    // A glide needs frames even while the train stands; they stop when it ends.
    viewport.moving = 5;
    state.wake();
    QTRY_VERIFY_WITH_TIMEOUT(!state.framesRunning(), 2000);
    // With `moving` at 5, the loop took 6 steps before its frames stopped.
    EXPECT_EQ(viewport.steps, steps + 6);
}

}  // namespace
}  // namespace dentara::ui
