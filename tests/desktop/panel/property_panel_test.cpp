// The property panel over a live application state, driven with real keys and clicks: edits
// coalesce into one undo step per field, a field keeps its focus and typed text while the train
// turns, Shift+Enter keeps the pitch diameter or aims a speed at the selection, the hole and
// screw editors' proposals, helix changes across a mesh, and the kind buttons' states.
#include "desktop/panel/property_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "core/catalogues/chains.h"
#include "core/document/shared_parameters.h"
#include "core/document/train_fixtures.h"
#include "desktop/fields/quantity_field.h"
#include "desktop/panel/drives_section.h"
#include "desktop/panel/gears_section.h"
#include "desktop/panel/holes_section.h"
#include "desktop/state/app_state.h"
#include "support/qt_support.h"

namespace dentara::ui {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::gear;
using document::fixtures::makeTrain;

// Degrees to radians, for comparing helix angles that are stored in radians.
constexpr double kDeg = std::numbers::pi / 180;

// Each test starts from a two-gear train: gear 2 meshes with root gear 1. The document has 15
// teeth and module 2 at the root, as later tests rely on.
struct PanelTest : ::testing::Test {
    QTemporaryDir folder;
    persist::KeyValueStore store{folder.path().toStdString()};
    // Coalescing of edits into one undo step depends on this clock, so tests move it by hand
    // instead of waiting.
    std::int64_t now = 1'000'000;  // the history's clock, ms
    // The lambda reads now on each call, so changes made by a test are seen at once.
    AppState state{store, [this] { return now; }};
    testing_support::StubViewport viewport;
    std::unique_ptr<PropertyPanel> panel;

    void SetUp() override {
        // The viewport goes in before the document, and it is detached only after the panel is
        // destroyed in TearDown.
        state.attachViewport(&viewport);
        state.replaceDocument(
            makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}}));
        panel = std::make_unique<PropertyPanel>(state);
        // The tall size keeps every section's rows laid out, so lookups by label find them.
        panel->resize(340, 2000);
        panel->show();
        // Key clicks and focus checks need an active window; without it hasFocus would stay false.
        QApplication::setActiveWindow(panel.get());
    }
    void TearDown() override {
        // The panel is destroyed before the viewport is detached, so it never sees state without
        // one.
        panel.reset();
        state.attachViewport(nullptr);
    }

    // Looks a field up by its exact label text. A missing field records a test failure and returns
    // null rather than crashing.
    QuantityField* field(const char* label) {
        QuantityField* f = panel->quantity(QString::fromUtf8(label));
        EXPECT_NE(f, nullptr) << label;
        return f;
    }
    // Replaces the field's whole text the way a user would, then presses Return. The modifiers go
    // with that keypress, so Shift+Enter can be tested.
    void type(const char* label, const QString& text, Qt::KeyboardModifiers mods = {}) {
        QuantityField* f = field(label);
        if (!f) return;
        f->input()->setFocus();
        f->input()->selectAll();
        QTest::keyClicks(f->input(), text);
        QTest::keyClick(f->input(), Qt::Key_Return, mods);
    }
    // Throws if the object is missing or is not a gear, which fails the test loudly.
    const document::GearParams& gearIn(int id) {
        return std::get<document::GearParams>(state.document().objects.at(ObjectId{id}).params);
    }
};

// The clock moves 400 ms between edits. The result shows such a gap still falls inside the
// coalescing window for one field.
TEST_F(PanelTest, ThreeQuickEditsOfTheToothCountAreOneUndoStep) {
    ASSERT_FALSE(state.canUndo());
    for (const char* teeth : {"21", "22", "23"}) {
        type("Number of teeth (N):", teeth);
        now += 400;
    }
    EXPECT_EQ(gearIn(1).N, 23);
    ASSERT_TRUE(state.undo());
    // 15 is the fixture's tooth count, so a single undo removes all three edits.
    EXPECT_EQ(gearIn(1).N, 15);
    EXPECT_FALSE(state.canUndo()) << "one step for the three edits";
    EXPECT_EQ(field("Number of teeth (N):")->input()->text(), "15");
}

// Keeps the text "3" typed but not committed while the train runs and another field changes. Then
// checks that the panel only refreshed, without rebuilding.
TEST_F(PanelTest, TheFocusAndTypedTextSurviveWhileTheTrainTurnsAndOtherFieldsChange) {
    QuantityField* module = field("Module (M):");
    module->input()->setFocus();
    module->input()->selectAll();
    QTest::keyClicks(module->input(), "3");
    // builds() counts full rebuilds. An equal count later proves the typed field was kept and not
    // recreated.
    const int builds = panel->builds();
    state.startStop();
    // Lets several animation frames run while the field is still being edited.
    QTest::qWait(120);  // display frames
    state.edit("f:1:backlash", [](document::Document& doc) {
        std::get<document::GearParams>(doc.objects.at(ObjectId{1}).params).backlash = 0.1;
    });
    // Backlash is a value, not a new field, so the panel signature stays the same.
    EXPECT_EQ(panel->builds(), builds) << "same signature, no rebuild";
    EXPECT_EQ(panel->quantity("Module (M):"), module);
    EXPECT_TRUE(module->input()->hasFocus());
    EXPECT_EQ(module->input()->text(), "3");
    EXPECT_EQ(field("Backlash:")->input()->text(), "0.1 mm") << "the other rows refreshed";
    QTest::keyClick(module->input(), Qt::Key_Return);
    EXPECT_EQ(gearIn(1).module, 3);
    // Gear 2 was never edited, yet it takes the module through the mesh.
    EXPECT_EQ(gearIn(2).module, 3) << "the module is the mesh group's";
}

// The pitch diameter starts at 15 × 2 = 30 mm. Shift+Enter with 24 teeth keeps it, so the module
// becomes 30 / 24 = 1.25.
TEST_F(PanelTest, ShiftEnterInTheToothCountKeepsThePitchDiameter) {
    type("Number of teeth (N):", "24", Qt::ShiftModifier);
    EXPECT_EQ(gearIn(1).N, 24);
    EXPECT_NEAR(gearIn(1).module, 1.25, 1e-12);
    EXPECT_NEAR(gearIn(2).module, 1.25, 1e-12) << "for the whole mesh group";
    EXPECT_EQ(field("Pitch diameter (D):")->input()->text(), "30 mm");

    // Helical at 20°: the transverse pitch diameter stays too.
    state.edit({}, [](document::Document& doc) {
        document::propagateHelix(doc, ObjectId{1}, {.form = document::HelixForm::Helical});
    });
    // The transverse pitch diameter is module / cos(helix angle) × N. With the helical form at
    // 20°, it must not change when N goes from 24 to 30.
    const double before = gearIn(1).module / std::cos(20 * kDeg) * 24;
    type("Number of teeth (N):", "30", Qt::ShiftModifier);
    EXPECT_NEAR(gearIn(1).module / std::cos(20 * kDeg) * 30, before, 1e-9);
}

// Without Shift, D = 40 keeps module 2, so N = 40 / 2 = 20. With Shift, N stays 20 and the module
// becomes 50 / 20 = 2.5.
TEST_F(PanelTest, ThePitchDiameterSetsTheTeethOrWithShiftTheModule) {
    type("Pitch diameter (D):", "40");
    EXPECT_EQ(gearIn(1).N, 20);
    EXPECT_EQ(gearIn(1).module, 2);
    type("Pitch diameter (D):", "50", Qt::ShiftModifier);
    EXPECT_EQ(gearIn(1).N, 20);
    EXPECT_NEAR(gearIn(1).module, 2.5, 1e-12);
}

// Gear 2 gets 30 teeth against gear 1's 15, which is a ratio of −2. Shift+12 rpm aimed at gear 2
// sets drive 1 to −24; plain 12 sets drive 1 itself.
TEST_F(PanelTest, ShiftEnterInDriveOneSpeedIsMeantForTheSelectedObject) {
    state.edit({}, [](document::Document& doc) {
        std::get<document::GearParams>(doc.objects.at(ObjectId{2}).params).N = 30;
    });
    state.select(ObjectId{2});
    type("Speed:", "12", Qt::ShiftModifier);
    EXPECT_NEAR(state.document().drives[0].rpm, -24, 1e-9);
    type("Speed:", "12");
    EXPECT_NEAR(state.document().drives[0].rpm, 12, 1e-9);
}

// The module first goes to 0.2, the bottom of the stepper's log drag range. A 400-pixel pull
// should then reach the top, 12.
TEST_F(PanelTest, PullingTheModuleStepper400PixelsCrossesItsLogRange) {
    type("Module (M):", "0.2");
    ASSERT_EQ(gearIn(1).module, 0.2);
    // Moving the clock 2 s past the typed edit keeps the drag from merging into that edit's undo
    // step.
    now += 2000;  // the drag is a step of its own
    QuantityField* module = field("Module (M):");
    QWidget* plus = module->plus();
    const QPoint start = plus->rect().center();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // Built by hand so the press, moves and release reach the stepper button directly, with
        // the left button held throughout.
        QMouseEvent event(type, at, plus->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(plus, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int dx : {10, 200, 400}) send(QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
    // The release carries no buttons, as a real one would, so the drag ends and commits.
    send(QEvent::MouseButtonRelease, start + QPoint(400, 0), Qt::NoButton);
    EXPECT_NEAR(gearIn(1).module, 12, 1e-9);
    EXPECT_NEAR(gearIn(2).module, 12, 1e-9);
    // One undo returns to 0.2, so press, three moves and release were recorded as a single step.
    ASSERT_TRUE(state.undo());
    EXPECT_EQ(gearIn(1).module, 0.2) << "the whole drag is one undo step";
}

// The default module 2 reads as a diametral pitch of 25.4 / 2 = 12.7 per inch.
TEST_F(PanelTest, ImperialUnitsShowTheDiametralPitchAndStepIt) {
    state.editSettings("unitSystem",
                       [](auto& s) { s.unitSystem = document::UnitSystem::Imperial; });
    QuantityField* pitch = field("Diametral pitch (P):");
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->input()->text(), "12.7 1/in");
    // Plus lowers P by one, which gives a larger module of 25.4 / 11.7.
    QTest::mouseClick(pitch->plus(), Qt::LeftButton);  // P 12.7 → 11.7: a coarser tooth
    EXPECT_NEAR(gearIn(1).module, 25.4 / 11.7, 1e-12);
    EXPECT_EQ(pitch->input()->text(), "11.7 1/in");
}

// Switching the bore from round to hex keeps d = 5 and leaves af unset. The panel then offers
// across flats with a shown value of 6 mm instead of a diameter.
TEST_F(PanelTest, RoundToHexKeepsTheDiameterAndShowsAcrossFlatsSix) {
    auto* type = panel->holes().findChild<QComboBox*>();
    ASSERT_NE(type, nullptr);
    type->setFocus();
    const int hex = type->findText("Hex");
    ASSERT_GE(hex, 0);
    while (type->currentIndex() < hex) QTest::keyClick(type, Qt::Key_Down);
    EXPECT_EQ(gearIn(1).hole.type, document::HoleType::Hex);
    EXPECT_EQ(gearIn(1).hole.d, 5) << "the diameter entry stays";
    EXPECT_FALSE(gearIn(1).hole.af) << "the default is shown, not written";
    ASSERT_NE(panel->quantity("Across flats:"), nullptr);
    EXPECT_EQ(panel->quantity("Across flats:")->input()->text(), "6 mm");
    EXPECT_EQ(panel->quantity("Diameter:"), nullptr);
}

// The bore radius is 2.5 and the root radius is 12.5 at module 2 with 15 teeth. The proposed holes
// must sit between them with a wall on each side.
TEST_F(PanelTest, FourScrewHolesOnTheDefaultGearGoInTheFreeBand) {
    type("Number of holes:", "4");
    const document::Screws& screws = gearIn(1).screws;
    EXPECT_EQ(screws.count, 4);
    EXPECT_LE(screws.d, 3);
    // Between the 5 mm bore and the roots (12.5 mm), with a wall on either side.
    EXPECT_GT(screws.r - screws.d / 2, 2.5);
    EXPECT_LT(screws.r + screws.d / 2, 12.5 - 1.6);
    const auto warnings = state.geometry().warnings.find(ObjectId{1});
    EXPECT_TRUE(warnings == state.geometry().warnings.end() || warnings->second.empty())
        << "the proposed holes fit";

    // A 9 mm hole cannot fit between the 2.5 and 12.5 mm radii, which should raise both a panel
    // remark and a geometry warning.
    type("Hole diameter:", "9");  // far too big
    const auto remark = panel->holes().findChildren<Remark*>();
    bool shown = false;
    for (Remark* r : remark)
        shown = shown || (r->isVisibleTo(panel.get()) && r->text().contains("don't fit"));
    EXPECT_TRUE(shown);
    const auto dropped = state.geometry().warnings.find(ObjectId{1});
    ASSERT_NE(dropped, state.geometry().warnings.end());
    EXPECT_FALSE(dropped->second.empty()) << "the checks name the screw holes too";
}

// Runs in 3-D mode, where only the 3-D section shows. Setting the helix on gear 1 must give gear 2
// the same form and angle with the opposite hand.
TEST_F(PanelTest, AHelixChangeReachesTheMeshPartnerWithTheOppositeHand) {
    state.setView3dAvailable(true);
    state.setViewMode(document::ViewMode::ThreeD);
    EXPECT_EQ(panel->quantity("Module (M):"), nullptr) << "only the 3-D section in 3-D";
    QPushButton* helical = panel->button("Helical");
    ASSERT_NE(helical, nullptr);
    QTest::mouseClick(helical, Qt::LeftButton);
    type("Helix angle:", "15");
    EXPECT_NEAR(gearIn(2).helix.angle, 15 * kDeg, 1e-12);
    EXPECT_EQ(gearIn(2).helix.form, document::HelixForm::Helical);
    EXPECT_NE(gearIn(1).helix.hand, gearIn(2).helix.hand);
    // Choosing Left on gear 1 flips gear 2 to Right, so the hands stay opposite after a direct
    // choice too.
    QTest::mouseClick(panel->button("Left"), Qt::LeftButton);
    EXPECT_EQ(gearIn(1).helix.hand, document::Hand::Left);
    EXPECT_EQ(gearIn(2).helix.hand, document::Hand::Right);
}

// The root gear cannot be removed, so Remove starts disabled. With the root reselected after
// adding a rack, Planetary is disabled with a tooltip that starts with its type name. With no
// selection, every kind button and Remove are off.
TEST_F(PanelTest, KindButtonsAndRemoveFollowTheSelection) {
    GearsSection& gears = panel->gears();
    EXPECT_FALSE(gears.remove()->isEnabled()) << "the root cannot be removed";
    // addChild selects the new child, so the root is selected again on the next line.
    state.addChild(Kind::Rack);  // selects the new rack, child of the root
    state.select(ObjectId{1});
    const QString tip = gears.kindButton(Kind::Planetary)->toolTip();
    EXPECT_FALSE(gears.kindButton(Kind::Planetary)->isEnabled());
    const QString name = QString::fromUtf8(document::typeName(Kind::Planetary).data());
    EXPECT_TRUE(tip.startsWith(name + ": ")) << tip.toStdString();
    state.select(std::nullopt);
    for (Kind kind : document::kKinds) EXPECT_FALSE(gears.kindButton(kind)->isEnabled());
    EXPECT_FALSE(gears.remove()->isEnabled());
}

// The Length button swaps the End margin row for Length (teeth), which changes the fields and so
// rebuilds the panel.
TEST_F(PanelTest, ARackInLengthModeShowsItsLengthInsteadOfTheMargin) {
    state.addChild(Kind::Rack);
    ASSERT_NE(panel->quantity("End margin:"), nullptr);
    QTest::mouseClick(panel->button("Length"), Qt::LeftButton);
    EXPECT_EQ(panel->quantity("End margin:"), nullptr);
    EXPECT_NE(panel->quantity("Length (teeth):"), nullptr);
}

// The wheel distance shows its own text with the real distance in brackets. Pressing Enter on that
// unchanged text must not mark the field bad, change the document or add an undo step.
TEST_F(PanelTest, AWheelDistanceTakesItsOwnTextWithTheRealDistanceBack) {
    state.addChild(Kind::Chain);
    QuantityField* distance = field("Wheel distance (D):");
    ASSERT_NE(distance, nullptr);
    ASSERT_TRUE(distance->input()->text().contains('(')) << "the real distance in brackets";
    const bool couldUndo = state.canUndo();
    const auto before = state.document();
    distance->input()->setFocus();
    QTest::keyClick(distance->input(), Qt::Key_Return);
    EXPECT_FALSE(distance->isBad());
    EXPECT_EQ(state.document(), before);
    EXPECT_EQ(state.canUndo(), couldUndo);
}

// Choosing One side on a new chain's first wheel proposes a hub. Its radius sits above rMin and
// within rMax plus 0.25, and its width covers the chain's plates.
TEST_F(PanelTest, AHubOnOneSideIsProposedWithinThePlateClearance) {
    const auto id = state.addChild(Kind::Chain);
    ASSERT_TRUE(id);
    state.setView3dAvailable(true);
    state.setViewMode(document::ViewMode::ThreeD);
    QPushButton* oneSide = panel->button("One side");
    ASSERT_NE(oneSide, nullptr);
    QTest::mouseClick(oneSide, Qt::LeftButton);
    const auto& set = std::get<document::ChainParams>(state.document().objects.at(*id).params);
    const auto& entry = std::get<pass::ChainGeometry>(state.geometry().objects.at(*id));
    const document::Hub& hub = set.wheels[0].hub;
    EXPECT_EQ(hub.side, document::HubSide::One);
    EXPECT_GT(hub.d / 2, entry.hubs[0].limits.rMin);
    // The 0.25 allows the diameter to round up to the next 0.5 mm, which moves the radius by up to
    // 0.25.
    EXPECT_LE(hub.d / 2, entry.hubs[0].limits.rMax + 0.25) << "rounded to 0.5 mm at most";
    EXPECT_GE(hub.w, catalogues::widthOverPlates(entry.chain) - 0.25);
    EXPECT_TRUE(entry.hubs[0].hub) << "the proposed hub is built";
    EXPECT_NE(panel->quantity("Hub Ø:"), nullptr);
    EXPECT_TRUE(panel->quantity("Hub Ø:")->input()->text().contains("(max "));
}

TEST_F(PanelTest, AMemberDriveShowsItsCoupledLoadAndCanBeRemoved) {
    const auto set = state.addChild(Kind::Planetary);
    ASSERT_TRUE(set);
    // The ring, fixed by default, gets a drive of its own.
    QPushButton* drive = panel->button("Drive", 2);
    ASSERT_NE(drive, nullptr);
    QTest::mouseClick(drive, Qt::LeftButton);
    ASSERT_EQ(state.document().drives.size(), 2u);
    const QString heading = QStringLiteral("Drive 2: #%1 Ring Gear").arg(set->value);
    bool headed = false;
    for (QLabel* label : panel->drives().findChildren<QLabel*>())
        headed = headed || label->text() == heading;
    EXPECT_TRUE(headed) << heading.toStdString();
    // The second Load field belongs to drive 2. It is read-only with no stepper because it is
    // worked out from drive 1.
    QuantityField* memberLoad = panel->quantity("Load:", 1);
    ASSERT_NE(memberLoad, nullptr);
    EXPECT_TRUE(memberLoad->input()->isReadOnly());
    EXPECT_EQ(memberLoad->plus(), nullptr);
    EXPECT_TRUE(memberLoad->input()->toolTip().startsWith("Worked out from Drive 1"));
    EXPECT_FALSE(memberLoad->input()->text().isEmpty());

    // Removing drive 2 leaves one drive and hides the button. Undo brings the drive back, so the
    // removal is one history step.
    QTest::mouseClick(panel->button("Remove drive"), Qt::LeftButton);
    EXPECT_EQ(state.document().drives.size(), 1u);
    EXPECT_EQ(panel->button("Remove drive"), nullptr);
    ASSERT_TRUE(state.undo());
    EXPECT_EQ(state.document().drives.size(), 2u);
}

}  // namespace
}  // namespace dentara::ui
