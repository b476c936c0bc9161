// The panel inside the whole program: a new user types into the tooth count of the second gear
// and sees the train change; and a walk over the panel of every kind of object, in 2-D and 3-D,
// that changes every field and takes each change back with one Ctrl+Z.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "core/document/train_fixtures.h"
#include "desktop/fields/choice_rows.h"
#include "desktop/fields/quantity_field.h"
#include "desktop/panel/connection_section.h"
#include "desktop/panel/drives_section.h"
#include "desktop/panel/gears_section.h"
#include "desktop/panel/holes_section.h"
#include "desktop/panel/kind_section.h"
#include "desktop/panel/parts_list.h"
#include "desktop/panel/property_panel.h"
#include "desktop/panel/three_d_section.h"
#include "desktop/shell/application.h"
#include "persist/document_file.h"
#include "support/qt_support.h"

namespace dentara::ui {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;

// The design as the undo history keeps it: the saved view is captured by the autosave on its
// own schedule and is no part of an edit.
document::Document design(const AppState& state) {
    // The copy drops the saved view, so comparisons look only at the edit itself.
    document::Document doc = state.document();
    doc.view.reset();
    return doc;
}

// Which parts of two designs differ, for failure messages.
std::string differences(const document::Document& a, const document::Document& b) {
    // Objects are checked from a's side only. One present only in b shows up through the object
    // count.
    std::string out;
    if (a.settings != b.settings) out += " settings";
    if (a.drives != b.drives) out += " drives";
    if (a.selectedId != b.selectedId) out += " selection";
    for (const auto& [id, object] : a.objects) {
        const auto other = b.objects.find(id);
        if (other == b.objects.end() || other->second != object)
            out += " #" + std::to_string(id.value);
    }
    if (a.objects.size() != b.objects.size()) out += " object count";
    if (a.nextId != b.nextId || a.nextDriveId != b.nextDriveId) out += " next ids";
    return out;
}

// `home` is declared before `program`, so its directory exists when the program is built from it
// and outlives it on teardown.
struct PanelSession : ::testing::Test {
    QTemporaryDir home;
    testing_support::StubDialogs dialogs;
    shell::Application program{dialogs, home.filePath("data")};

    // Starts the program on `doc`, opened from a file as from the command line.
    void start(const document::Document& doc) {
        // The document is written as a file and opened by path, as when launched with an argument.
        // The window is then made active so key events reach it.
        const QString path = home.filePath("design.dn");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(persist::documentText(doc)));
        file.close();
        program.start(shell::OpenRequest{.path = path});
        QApplication::setActiveWindow(&program.window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
        ASSERT_EQ(state().document().objects.size(), doc.objects.size());
    }
    AppState& state() { return program.state(); }
    PropertyPanel& panel() { return program.window().panel(); }

    // Rows are matched by the id stored in Qt::UserRole and clicked at their centre in the
    // viewport. An unknown id clicks nothing.
    void clickPart(int id) {
        QListWidget* list = panel().gears().parts()->list();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == id)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row)).center());
    }
    void type(QuantityField* field, const QString& text, Qt::KeyboardModifiers mods = {}) {
        ASSERT_NE(field, nullptr);
        field->input()->setFocus();
        field->input()->selectAll();
        QTest::keyClicks(field->input(), text);
        QTest::keyClick(field->input(), Qt::Key_Return, mods);
    }
    // Ctrl+Z where the keyboard is: the focused widget, else the window.
    void undoKey() {
        // Sending to the focused widget lets a line edit take Ctrl+Z itself, which the
        // typing-first undo test depends on.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &program.window(), Qt::Key_Z, Qt::ControlModifier);
    }

    // Changes the row as a user would; false for rows that only show something.
    bool change(Field* field) {
        // Every branch compares the whole design against this snapshot, not just the row's own
        // value.
        const document::Document before = design(state());
        auto changed = [&] { return design(state()) != before; };
        if (auto* q = dynamic_cast<QuantityField*>(field)) {
            if (q->input()->isReadOnly()) return false;
            // Plus first. If that changes nothing, for example at the maximum, minus is tried up
            // to twice. Every stepper row counts as changed.
            if (q->plus()) {
                QTest::mouseClick(q->plus(), Qt::LeftButton);
                if (!changed()) QTest::mouseClick(q->minus(), Qt::LeftButton);
                if (!changed()) QTest::mouseClick(q->minus(), Qt::LeftButton);
                return true;
            }
            // Only the first word of the shown text is kept, dropping the unit. For example, "30
            // mm" becomes "2*30+1" = 61 in the field's unit.
            type(q, "2*" + q->input()->text().section(' ', 0, 0) + "+1");
            // Leaving the field: Ctrl+Z in a field undoes the typing, not the design.
            QTest::keyClick(q->input(), Qt::Key_Escape);
            return true;
        }
        // The first enabled, unchecked button is clicked. A group with no such button counts as
        // not changeable.
        if (auto* radio = dynamic_cast<RadioGroup*>(field)) {
            for (QPushButton* b : radio->findChildren<QPushButton*>())
                if (b->isEnabled() && !b->isChecked()) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return true;
                }
            return false;
        }
        if (auto* select = dynamic_cast<SelectRow*>(field)) {
            QComboBox* combo = select->combo();
            combo->setFocus();
            QTest::keyClick(combo,
                            combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
            return true;
        }
        if (auto* check = dynamic_cast<CheckRow*>(field)) {
            QTest::mouseClick(check->box(), Qt::LeftButton);
            return true;
        }
        if (auto* text = dynamic_cast<TextRow*>(field)) {
            text->input()->setFocus();
            // "x" is appended to the existing text, since nothing is selected first.
            QTest::keyClicks(text->input(), "x");
            QTest::keyClick(text->input(), Qt::Key_Return);
            return true;
        }
        return false;
    }

    // Every row of the section, one after the other: each changes the design and one Ctrl+Z
    // brings it back. Rows are looked up again after each step, as a change may rebuild them.
    int walk(PanelSection& section, const std::string& where) {
        int walked = 0;
        // fields() is read again on every pass because a change may rebuild the section's rows.
        for (std::size_t i = 0; i < section.fields().size(); ++i) {
            Field* field = section.fields()[i];
            // Rows hidden for this object or view mode are skipped.
            if (!field->isVisibleTo(&panel())) continue;
            const QLabel* label = field->findChild<QLabel*>();
            SCOPED_TRACE(where + " row " + std::to_string(i) + " " +
                         (label ? label->text().toStdString() : std::string()));
            const document::Document before = design(state());
            if (!change(field)) continue;
            ++walked;
            EXPECT_NE(design(state()), before) << "the row changed nothing";
            undoKey();
            // On failure, the message names what still differs and whether anything was left to
            // undo.
            EXPECT_TRUE(design(state()) == before)
                << "one Ctrl+Z takes the change back; differs in"
                << differences(design(state()), before) << "; undo possible: " << state().canUndo();
            // Queued events run between rows, so one row's aftermath doesn't land on the next.
            QTest::qWait(1);
        }
        return walked;
    }
};

TEST_F(PanelSession, ANewUserTypesTheToothCountOfTheSecondGear) {
    // Two meshing gears. The wait lets the window title settle, and it must show no unsaved mark
    // yet.
    start(makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}}));
    QTest::qWait(400);
    ASSERT_FALSE(program.window().windowTitle().contains('*'))
        << program.window().windowTitle().toStdString();
    clickPart(2);
    ASSERT_EQ(state().document().selectedId, ObjectId{2});
    // Row 1 of the parts list is the second gear. Its text is compared after the edit.
    const QString lineBefore = panel().gears().parts()->list()->item(1)->text();

    type(panel().quantity("Number of teeth (N):"), "36");
    const auto& gear2 =
        std::get<document::GearParams>(state().document().objects.at(ObjectId{2}).params);
    EXPECT_EQ(gear2.N, 36);
    const auto& placed = state().kinematics().states.at(ObjectId{2});
    // The centre distance is (N1 + N2) × module / 2 with module 2. The ratio is 36 / 15 = 2.4.
    EXPECT_NEAR(std::hypot(placed.x, placed.y), 51, 1e-9) << "(15 + 36) · 2 / 2";
    const QString lineAfter = panel().gears().parts()->list()->item(1)->text();
    EXPECT_NE(lineAfter, lineBefore);
    EXPECT_TRUE(lineAfter.contains("ratio: 1:2.4")) << lineAfter.toStdString();
    QTest::qWait(400);  // the title follows after 250 ms
    EXPECT_TRUE(program.window().windowTitle().contains('*'));

    clickPart(1);
    // With Shift the pitch diameter stays at 30 mm (15 × 2), and the module follows: 30 / 24 =
    // 1.25.
    type(panel().quantity("Number of teeth (N):"), "24", Qt::ShiftModifier);
    const auto& gear1 =
        std::get<document::GearParams>(state().document().objects.at(ObjectId{1}).params);
    EXPECT_EQ(gear1.N, 24);
    EXPECT_NEAR(gear1.module, 1.25, 1e-12);
    EXPECT_EQ(panel().quantity("Pitch diameter (D):")->input()->text(), "30 mm");
}

TEST_F(PanelSession, CtrlZUndoesTheTypingFirstAndAfterEnterTheDesign) {
    start(makeTrain({{1, Kind::Gear}}));
    QuantityField* teeth = panel().quantity("Number of teeth (N):");
    ASSERT_NE(teeth, nullptr);
    teeth->input()->setFocus();
    // "9" is appended at the end, so the text differs from the design but is not committed.
    QTest::keyClick(teeth->input(), Qt::Key_End);
    QTest::keyClicks(teeth->input(), "9");
    EXPECT_EQ(teeth->input()->text(), "159");
    undoKey();
    EXPECT_EQ(teeth->input()->text(), "15") << "the typing is undone";
    // Undoing the typing leaves the design's history empty.
    EXPECT_FALSE(state().canUndo());

    teeth->input()->selectAll();
    QTest::keyClicks(teeth->input(), "20");
    QTest::keyClick(teeth->input(), Qt::Key_Return);
    ASSERT_EQ(std::get<document::GearParams>(state().document().objects.at(ObjectId{1}).params).N,
              20);
    // Focus stays in the field after Enter, so the next Ctrl+Z goes through the field first.
    ASSERT_TRUE(teeth->input()->hasFocus());
    undoKey();
    EXPECT_EQ(std::get<document::GearParams>(state().document().objects.at(ObjectId{1}).params).N,
              15)
        << "nothing typed since Enter: the design's undo";
    EXPECT_EQ(teeth->input()->text(), "15") << "the focused field shows the restored value";
}

TEST_F(PanelSession, EveryFieldOfEveryKindChangesTheDesignAndOneCtrlZUndoesIt) {
    // One object of each kind, each attached to gear 1 or the rack, so every kind's panel is
    // reached.
    start(makeTrain({{1, Kind::Gear},
                     {2, Kind::Internal, 1, Connection::Axle, 0},
                     {3, Kind::Rack, 1, Connection::Mesh, 0},
                     {4, Kind::Planetary, 1, Connection::Axle, 0},
                     {5, Kind::Chain, 1, Connection::Axle, 0},
                     {6, Kind::Belt, 1, Connection::Axle, 0},
                     {7, Kind::Gear, 3, Connection::Mesh, 40}}));
    // 3-D is made available so the 3-D section has rows to walk.
    state().setView3dAvailable(true);
    int walked = 0;
    for (int id = 1; id <= 7; ++id) {
        const std::string where = joined({"#", std::to_string(id)});
        state().select(ObjectId{id});
        ASSERT_EQ(state().document().selectedId, ObjectId{id});
        walked += walk(panel().drives(), where + " drives");
        walked += walk(panel().connection(), where + " connection");
        walked += walk(panel().kind(), where + " kind");
        walked += walk(panel().holes(), where + " holes");
        // The 3-D section is walked only in the 3-D view, and the view then returns to 2-D for the
        // next object's 2-D sections.
        state().setViewMode(document::ViewMode::ThreeD);
        walked += walk(panel().threeD(), where + " 3D");
        state().setViewMode(document::ViewMode::TwoD);
    }
    // The total of rows actually changed guards against a walk that silently skips most rows.
    EXPECT_GT(walked, 120);
}

}  // namespace
}  // namespace dentara::ui
