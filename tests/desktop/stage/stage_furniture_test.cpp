// The tool row, the info box and the manual panel over a stage, driven by mouse clicks on the
// real buttons: Info and Help close each other and stay pressed while their panel shows, the
// flags are remembered, a narrow window sends the manual to its own window and a widened one
// brings the panel back, Undo follows the history, the info box lists details and warnings,
// the manual's edges fade while there is more to scroll, and the page takes each theme.
#include "desktop/stage/stage_furniture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/document/train_fixtures.h"
#include "desktop/stage/manual_browser.h"
#include "desktop/stage/stage_view.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::gear;
using document::fixtures::makeTrain;

// Reads the tooth count from the document's own parameters rather than from computed geometry, so
// it shows exactly what undo and redo put back. The object must be a gear, or std::get throws
// std::bad_variant_access.
int teethOf(const AppState& state, int id) {
    return std::get<document::GearParams>(
               document::findObject(state.document(), ObjectId{id})->params)
        .N;
}

// Each test gets a fresh temporary folder for the key-value store, so flags remembered by one test
// never reach another. `state` and `window` are unique_ptrs so a test can drop and rebuild them
// over the same store, as a restart would.
struct Furniture : ::testing::Test {
    QTemporaryDir folder;
    // Built from `folder`'s path, which works because members are initialised in declaration order
    // and `folder` comes first.
    std::unique_ptr<persist::KeyValueStore> store =
        std::make_unique<persist::KeyValueStore>(folder.path().toStdString());
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    StageFurniture* furniture = nullptr;

    // A window with a stage in it and the furniture over the stage, `width` px wide.
    void build(int width) {
        // The state reads its remembered flags from the shared store, so a second build sees what
        // the first one wrote.
        state = std::make_unique<AppState>(*store);
        // Gear 1 is the root, and gear 2 meshes with it.
        state->replaceDocument(
            makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}}));
        window = std::make_unique<QWidget>();
        auto* stage = new QWidget;
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stage);
        // The width is set before the window shows; it decides whether the manual fits beside the
        // stage (1280 does, 900 does not).
        window->resize(width, 700);
        // URLs the furniture asks to open are collected in `opened` instead of being opened.
        furniture = new StageFurniture(*state, stage, [this](const QUrl& url) { opened << url; });
        window->show();
        // A failed ASSERT here only returns from build; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // The window, and the stage and furniture built on `*state`, are destroyed before the
        // state they refer to.
        window.reset();
        state.reset();
    }

    QToolButton* button(Tool tool) const { return furniture->tools().button(tool); }
    // Shift is the only modifier the tests pass, to Help.
    void click(Tool tool, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(button(tool), Qt::LeftButton, modifiers);
    }
    bool manualVisible() const {
        // manualPanel() stays null until the manual is first shown, so the pointer is checked
        // first.
        return furniture->manualPanel() && furniture->manualPanel()->isVisible();
    }
    QList<QUrl> opened;
};

TEST_F(Furniture, InfoAndHelpCloseEachOtherStayPressedAndAreRemembered) {
    build(1280);
    // The store is empty here, so both flags start off.
    EXPECT_FALSE(furniture->infoBox().isVisible()) << "hidden at the first run";
    EXPECT_EQ(furniture->manualPanel(), nullptr) << "the panel is made when first shown";

    click(Tool::Info);
    EXPECT_TRUE(furniture->infoBox().isVisible());
    EXPECT_TRUE(button(Tool::Info)->isChecked());
    // The flag is written to the store as soon as the button is clicked, as "1" or "0".
    EXPECT_EQ(store->get(persist::kInfoKey), "1");

    click(Tool::Help);
    EXPECT_TRUE(manualVisible());
    EXPECT_FALSE(furniture->infoBox().isVisible()) << "the manual closes the info box";
    EXPECT_TRUE(button(Tool::Help)->isChecked());
    EXPECT_FALSE(button(Tool::Info)->isChecked());
    EXPECT_EQ(store->get(persist::kHelpKey), "1");
    // Closing the info box through Help also clears its remembered flag.
    EXPECT_EQ(store->get(persist::kInfoKey), "0");

    // Kept so the next check can show that the same panel is hidden rather than rebuilt.
    ManualPanel* panel = furniture->manualPanel();
    click(Tool::Info);
    EXPECT_FALSE(manualVisible()) << "the info box closes the manual";
    EXPECT_EQ(furniture->manualPanel(), panel) << "the panel is kept, hidden";
    EXPECT_TRUE(furniture->infoBox().isVisible());

    // Both sit in the stage's top-right corner, 55 px down and 16 px in.
    const QRect box = furniture->infoBox().geometry();
    // The stage fills the window because the layout margins are zero, so stage and window widths
    // match.
    EXPECT_EQ(box.top(), 55);
    // QRect::right() is left + width - 1, hence the +1. For example, a 290 px box at x = 974 has
    // right() 1263, and 1264 = 1280 - 16.
    EXPECT_EQ(box.right() + 1, window->width() - 16);
    EXPECT_EQ(box.width(), 290);

    // A new start applies the remembered flags.
    window.reset();
    // This is the same order as TearDown, and build() reuses `store`, so the flags saved above are
    // applied.
    state.reset();
    build(1280);
    EXPECT_TRUE(furniture->infoBox().isVisible());
    EXPECT_FALSE(manualVisible());
    EXPECT_EQ(furniture->infoBox().geometry().topRight(), box.topRight())
        << "placed in its corner when the window first shows";
    // A height above 100 shows the box was filled with its content and not left empty.
    EXPECT_GT(furniture->infoBox().height(), 100);
}

TEST_F(Furniture, HelpInANarrowWindowOpensTheManualWindowAndWideningBringsThePanelBack) {
    build(1280);
    click(Tool::Help);
    ASSERT_TRUE(manualVisible());
    const QRect panel = furniture->manualPanel()->geometry();
    // The panel is 420 px wide and its bottom sits 48 px above its parent's bottom edge, with the
    // same +1 as for the info box.
    EXPECT_EQ(panel.width(), 420);
    EXPECT_EQ(panel.bottom() + 1, furniture->manualPanel()->parentWidget()->height() - 48);

    // At 900 px the panel no longer fits, so it hides and Help is released. QTRY waits for the
    // resize events to be handled.
    window->resize(900, 700);
    QTRY_VERIFY(!manualVisible());
    EXPECT_FALSE(button(Tool::Help)->isChecked());
    // The spy starts after the resize, so it counts only requests made by clicks.
    QSignalSpy ownWindow(state.get(), &AppState::helpWindowRequested);
    click(Tool::Help);
    EXPECT_EQ(ownWindow.count(), 1);
    EXPECT_FALSE(manualVisible());
    // Because helpWanted stays true, widening the window below can bring the panel back without
    // another click.
    EXPECT_TRUE(state->panels().helpWanted) << "the flag is left as it was";

    // 1100 px is wide enough again for the panel.
    window->resize(1100, 700);
    QTRY_VERIFY(manualVisible());
    EXPECT_TRUE(button(Tool::Help)->isChecked());

    // Shift+Help opens the manual's window and leaves the panel alone.
    click(Tool::Help, Qt::ShiftModifier);
    EXPECT_EQ(ownWindow.count(), 2);
    EXPECT_TRUE(manualVisible());

    // "open in new window" opens the window, then hides the panel.
    emit furniture->manualPanel()->windowLink().linkActivated("window");
    EXPECT_EQ(ownWindow.count(), 3);
    EXPECT_FALSE(manualVisible());
}

TEST_F(Furniture, UndoIsOffAtStartAndTheButtonsUndoAndRedo) {
    build(1280);
    // replaceDocument leaves an empty history, so both buttons start disabled.
    EXPECT_FALSE(button(Tool::Undo)->isEnabled());
    EXPECT_FALSE(button(Tool::Redo)->isEnabled());
    EXPECT_EQ(button(Tool::Undo)->toolTip(), "Undo (Ctrl/Cmd+Z)");
    EXPECT_EQ(button(Tool::Fit)->toolTip(), "Fit everything (F / double-click)");
    const int before = teethOf(*state, 2);
    // The key names the edited field; the lambda makes the change.
    state->edit("f:2:N", [](document::Document& doc) { gear(doc, 2).N = 40; });
    ASSERT_TRUE(button(Tool::Undo)->isEnabled());
    click(Tool::Undo);
    EXPECT_EQ(teethOf(*state, 2), before);
    // Once the only step is undone, Undo is disabled again and Redo can replay the step.
    EXPECT_FALSE(button(Tool::Undo)->isEnabled());
    click(Tool::Redo);
    EXPECT_EQ(teethOf(*state, 2), 40);
    EXPECT_TRUE(button(Tool::Fit)->isVisible());
    // The state starts in 2-D view, so the projection button is hidden.
    EXPECT_FALSE(button(Tool::Projection)->isVisible()) << "3-D tools hide in 2-D";
}

TEST_F(Furniture, TheInfoBoxListsTheSelectionsDetailsAndWarnings) {
    build(1280);
    // Passing nullopt clears the selection.
    state->select(std::nullopt);
    click(Tool::Info);
    EXPECT_TRUE(furniture->infoBox().text().contains("Select an object to see its details."));

    // With 6 teeth, gear 1's details carry the undercut warning; at 30 teeth below, the warning is
    // gone.
    state->edit("f:1:N", [](document::Document& doc) { gear(doc, 1).N = 6; });
    state->select(ObjectId{1});
    const QString text = furniture->infoBox().text();
    EXPECT_FALSE(text.contains("Select an object"));
    ASSERT_FALSE(furniture->infoBox().content().rows.empty());
    // The box text must include the first row's label taken from its own content model.
    EXPECT_TRUE(
        text.contains(QString::fromStdString(furniture->infoBox().content().rows.front().label)));
    EXPECT_TRUE(text.contains("Undercut: consider a profile shift"));
    // Warnings show in the theme's warning colour.
    EXPECT_TRUE(text.contains("#ffd34d")) << text.toStdString();

    // Refilled on every change while shown.
    state->edit("f:1:N", [](document::Document& doc) { gear(doc, 1).N = 30; });
    // The box changes without another click on Info, because it is refilled while shown.
    EXPECT_FALSE(furniture->infoBox().text().contains("Undercut"));
}

TEST_F(Furniture, TheManualsEdgesFadeWhileThereIsMoreToScroll) {
    build(1280);
    click(Tool::Help);
    ManualPanel* panel = furniture->manualPanel();
    ASSERT_TRUE(panel);
    QScrollBar* bar = panel->browser().verticalScrollBar();
    // QTRY waits until the page is laid out and can scroll more than 200 px.
    QTRY_VERIFY(bar->maximum() > 200);
    bar->setValue(0);
    // fades() is the (top, bottom) fade height. At the top there is nothing above, so only the
    // bottom fades, at its full 56 px.
    EXPECT_EQ(panel->fades(), std::make_pair(0, 56));
    bar->setValue(16);
    // At 16 px, half of the 32 px ramp, the top fade is 16 / 32 × 56 = 28. The bottom stays at 56
    // because the end is far away.
    EXPECT_EQ(panel->fades(), std::make_pair(28, 56)) << "grows with the scroll up to 32 px";
    bar->setValue(bar->maximum());
    EXPECT_EQ(panel->fades(), std::make_pair(56, 0));
}

// The page's own background, read from the rendered browser just inside its margin.
QColor pageColour(ManualBrowser& browser) {
    // Grabbing the viewport renders it off screen, so the page colour is read as it is actually
    // painted.
    const QImage image = browser.viewport()->grab().toImage();
    // The pixel is 4 px in from the left at mid-height.
    return image.pixelColor(4, image.height() / 2);
}

TEST_F(Furniture, TheEmbeddedManualTakesEachTheme) {
    build(1280);
    click(Tool::Help);
    ManualBrowser& browser = furniture->manualPanel()->browser();
    // The browser reports that it sits embedded in the panel, not in the manual's own window.
    EXPECT_TRUE(browser.embedded());
    for (auto theme : {document::Theme::Light, document::Theme::Dark, document::Theme::Blueprint}) {
        SCOPED_TRACE(static_cast<int>(theme));
        // Only the theme setting changes; the open browser must restyle itself.
        state->editSettings("theme", [theme](document::Settings& s) { s.theme = theme; });
        EXPECT_EQ(browser.theme(), theme);
        EXPECT_EQ(pageColour(browser), manualBackground(theme));
        // More than 1000 characters shows the page text survived the restyle.
        EXPECT_GT(browser.document()->characterCount(), 1000) << "the page is shown";
    }
}

}  // namespace
}  // namespace dentara::ui

namespace dentara::ui {
namespace {

TEST_F(Furniture, ANarrowStageTightensTheRowAndThreeDSwapsTheZoomsForProjectionAndFit) {
    build(1280);
    EXPECT_FALSE(furniture->tools().compact());
    // This is the row's full width while not compact.
    const int full = furniture->tools().width();
    // At exactly the row's width there is no room for the 16 px edges on either side, so the row
    // has to tighten.
    window->resize(full, 700);  // narrower than the row with its two edges
    QTRY_VERIFY(furniture->tools().compact());
    const QRect row = furniture->tools().geometry();
    // Even compact, the row keeps its 16 px inset on both sides.
    EXPECT_GE(row.left(), 16);
    EXPECT_LE(row.right() + 1, window->width() - 16);
    window->resize(1280, 700);
    QTRY_VERIFY(!furniture->tools().compact());

    state->setView3dAvailable(true);  // set once at start-up, before the row is shown
    // refresh() makes the row pick up the 3-D availability set just above.
    furniture->tools().refresh();
    click(Tool::View3d);
    // The checks that follow only hold in 3-D, so a failure here stops the test.
    ASSERT_EQ(state->viewMode(), document::ViewMode::ThreeD);
    for (Tool t : {Tool::Fit, Tool::Selection, Tool::RealSize})
        EXPECT_FALSE(button(t)->isVisible());
    EXPECT_TRUE(button(Tool::Fit3d)->isVisible());
    EXPECT_TRUE(button(Tool::Projection)->isVisible());
    // The button shows the current projection; clicking it switches to the other one.
    EXPECT_EQ(button(Tool::Projection)->text(), "Axonometric");
    click(Tool::Projection);
    EXPECT_EQ(state->settings().projection, document::Projection::Perspective);
    EXPECT_EQ(button(Tool::Projection)->text(), "Perspective");
    // Projection is changed as a view setting and so leaves nothing to undo.
    EXPECT_FALSE(state->canUndo()) << "the projection is a view setting";
    click(Tool::View2d);
    EXPECT_EQ(state->viewMode(), document::ViewMode::TwoD);
}

}  // namespace
}  // namespace dentara::ui

namespace dentara::ui {
namespace {

// Counts the paints of one widget.
struct PaintCounter : QObject {
    int paints = 0;
    // Returning false lets every event, paints included, go on to the widget; the filter only
    // counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(FurnitureOnTheStage, ATurningTrainDoesNotPaintTheManualAgain) {
    QTemporaryDir folder;
    persist::KeyValueStore store(folder.path().toStdString());
    // Set before AppState is built, so the manual is shown from the start.
    store.set(persist::kHelpKey, "1");
    AppState state(store);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    views::StageView* stage = views::createStage();
    // The stage draws the same state the furniture watches.
    stage->setState(&state);
    layout->addWidget(stage);
    window.resize(1280, 800);
    // No URL callback is passed here.
    auto* furniture = new StageFurniture(state, stage);
    // start() begins the state's frame loop, and the train turns at once.
    state.start();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(furniture->manualPanel() && furniture->manualPanel()->isVisible());
    ASSERT_FALSE(state.isStopped()) << "the train turns from the start";
    // The page's first paints happen before the counters are installed, so they are not counted.
    QTest::qWait(400);  // the page's first layout and paints

    PaintCounter manual, stagePaints;
    furniture->manualPanel()->browser().viewport()->installEventFilter(&manual);
    stage->installEventFilter(&stagePaints);
    QTest::qWait(600);
    EXPECT_GT(stagePaints.paints, 10) << "the train turned";
    // The stage repainted more than 10 times in 600 ms while the manual's viewport got no paint at
    // all.
    EXPECT_EQ(manual.paints, 0);
}

}  // namespace
}  // namespace dentara::ui
