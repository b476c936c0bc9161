// The quantity field and the other rows as a user meets them, with real key and mouse events:
// typed arithmetic with units, a bad unit, Enter against Shift+Enter on an unchanged value, the
// steppers' click, log drag and step drag, the integer clamp, and the radio row's refusals.
#include "desktop/fields/quantity_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "desktop/fields/choice_rows.h"
#include "desktop/fields/part_icon.h"

namespace dentara::ui {
namespace {

// A value the field reads and writes, with every set recorded.
struct Held {
    // The last value written, which is also what the field reads back.
    double value = 0;
    // Each set as (value, shift flag), in order, so tests can count commits and check Shift.
    std::vector<std::pair<double, bool>> sets = {};
};

// Both callbacks capture `held` by reference, so the Held must outlive the field.
QuantitySpec specFor(Held& held, FieldRules rules) {
    return {.label = QStringLiteral("Value:"),
            .rules = std::move(rules),
            .get = [&held] { return held.value; },
            .set =
                [&held](double v, bool shift) {
                    held.value = v;
                    held.sets.emplace_back(v, shift);
                }};
}

void typeAndEnter(QuantityField& field, const QString& text,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Focus first, then select all, so the typed text replaces the current contents instead of
    // being appended.
    field.input()->setFocus();
    field.input()->selectAll();
    QTest::keyClicks(field.input(), text);
    QTest::keyClick(field.input(), Qt::Key_Return, modifiers);
}

// A press on the stepper, moves to x + each dx, and the release at the last one.
void pull(QWidget* stepper, std::initializer_list<int> dxs, Qt::KeyboardModifiers mods = {}) {
    // Every dx is measured from the centre of the press, not from the previous move.
    const QPoint start = stepper->rect().center();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // The event carries the local point and its global mapping. LeftButton is the pressed
        // button and `buttons` is the held state.
        QMouseEvent event(type, at, stepper->mapToGlobal(at), Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(stepper, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    QPoint at = start;
    for (int dx : dxs) {
        at = start + QPoint(dx, 0);
        send(QEvent::MouseMove, at, Qt::LeftButton);
    }
    // The release carries no held buttons and lands at the last move, or at the press point when
    // dxs is empty.
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// 10 mm + 0.5 in = 10 + 12.7 = 22.7 mm. That is one set, shown again with the unit label.
TEST(QuantityField, TypedArithmeticWithUnitsCommitsInMillimetres) {
    Held held{.value = 5};
    QuantityField field(specFor(held, {.quantity = units::Quantity::Length}));
    field.show();
    typeAndEnter(field, "10mm+0.5in");
    ASSERT_EQ(held.sets.size(), 1u);
    EXPECT_NEAR(held.value, 22.7, 1e-9);
    EXPECT_EQ(field.input()->text(), "22.7 mm");
    EXPECT_FALSE(field.isBad());
    // After a good commit the tooltip is back to the arithmetic help.
    EXPECT_EQ(field.input()->toolTip(), kMathTooltip);
}

// An unknown unit makes the whole expression fail: nothing is set, and the tooltip names the unit.
TEST(QuantityField, ABadUnitFlagsTheFieldAndKeepsTheValue) {
    Held held{.value = 5};
    QuantityField field(specFor(held, {.quantity = units::Quantity::Length}));
    field.show();
    typeAndEnter(field, "12 furlongs");
    EXPECT_TRUE(held.sets.empty());
    EXPECT_EQ(held.value, 5);
    EXPECT_TRUE(field.isBad());
    EXPECT_TRUE(field.input()->toolTip().contains("furlongs"))
        << field.input()->toolTip().toStdString();
    EXPECT_EQ(field.input()->text(), "5 mm") << "the current value is shown again";
    typeAndEnter(field, "6");
    EXPECT_FALSE(field.isBad()) << "a good commit clears the mark";
}

// Plain Return on unchanged text sets nothing. Shift with keypad Enter still applies, and it
// passes shift = true through to set.
TEST(QuantityField, EnterOnAnUnchangedValueDoesNothingButShiftEnterApplies) {
    Held held{.value = 15};
    QuantityField field(specFor(held, {.integer = true}));
    field.show();
    field.input()->setFocus();
    QTest::keyClick(field.input(), Qt::Key_Return);
    EXPECT_TRUE(held.sets.empty());
    QTest::keyClick(field.input(), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    ASSERT_EQ(held.sets.size(), 1u);
    EXPECT_EQ(held.sets[0], std::make_pair(15.0, true));
}

// 3.6 is below the minimum of 4, and the field stores and shows 4. Up steps by 1, Shift+Up by 10:
// 5 + 10 = 15 is held at 8.
TEST(QuantityField, AnIntegerFieldClampsAndArrowsStep) {
    Held held{.value = 6};
    QuantityField field(
        specFor(held, {.integer = true, .min = [] { return 4.0; }, .max = [] { return 8.0; }}));
    field.show();
    typeAndEnter(field, "3.6");
    EXPECT_EQ(held.value, 4);
    EXPECT_EQ(field.input()->text(), "4");
    QTest::keyClick(field.input(), Qt::Key_Up);
    EXPECT_EQ(held.value, 5);
    QTest::keyClick(field.input(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(held.value, 8) << "Shift steps 10, held at the top";
    QTest::keyClick(field.input(), Qt::Key_Escape);
    // Escape gives up focus, so later keys no longer reach the field.
    EXPECT_FALSE(field.input()->hasFocus());
}

// The drag range is logarithmic, so equal pixel moves multiply the value. The range spans a ratio
// of 12 / 0.2 = 60.
TEST(QuantityField, SteppersClickAndDrag) {
    // The module: a log drag over 0.2 … 12.
    Held module{.value = 0.2};
    QuantityField logField(
        specFor(module, {.min = [] { return 0.05; },
                         .max = [] { return 100.0; },
                         .drag = DragRange{.min = 0.2, .max = 12, .log = true}}));
    logField.show();
    // The moves of 2 and 3 px stay under the 4 px threshold. The 100, 250 and 400 px moves each
    // set once, and the last ends at the drag maximum of 12.
    pull(logField.plus(), {2, 3, 100, 250, 400});
    EXPECT_NEAR(module.value, 12, 1e-9);
    EXPECT_EQ(module.sets.size(), 3u) << "a move under 4 px changes nothing";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the resize cursor ends with the drag";
    module.value = 0.2;
    pull(logField.plus(), {400}, Qt::ShiftModifier);
    // With Shift, the same 400 px reaches only a tenth of the log range: 0.2 × 60^0.1.
    EXPECT_NEAR(std::log(module.value / 0.2) / std::log(60.0), 0.1, 1e-9);

    // A count without a drag range: one step per 12 px; a plain click steps once.
    Held count{.value = 1};
    QuantityField countField(
        specFor(count, {.integer = true, .min = [] { return 1.0; }, .max = [] { return 24.0; }}));
    countField.show();
    // Without a drag range, each 12 px is one step: 30 px gives 2 steps, so 1 becomes 3.
    pull(countField.plus(), {30});
    EXPECT_EQ(count.value, 3);
    const std::size_t before = count.sets.size();
    // A plain click steps 1. A Shift-click on minus steps 10, so 4 − 10 is held at the minimum of
    // 1. Each click is one set.
    QTest::mouseClick(countField.plus(), Qt::LeftButton);
    EXPECT_EQ(count.value, 4);
    QTest::mouseClick(countField.minus(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(count.value, 1);
    EXPECT_EQ(count.sets.size(), before + 2);
    EXPECT_EQ(countField.plus()->focusPolicy(), Qt::NoFocus) << "Tab skips the steppers";
}

// The state callback decides per option: "c" is turned off, and its reason becomes the button's
// tooltip.
TEST(ChoiceRows, RadioButtonsShowTheValueAndRefusalsAsTooltips) {
    std::string value = "a";
    RadioGroup group(
        QStringLiteral("Pick:"),
        {{"a", QStringLiteral("A"), QStringLiteral("First")},
         {"b", QStringLiteral("B")},
         {"c", QStringLiteral("C")}},
        [&] { return value; }, [&](const std::string& v) { value = v; },
        [](const std::string& v) {
            return v == "c" ? OptionState{.off = true, .reason = QStringLiteral("Not possible")}
                            : OptionState{};
        });
    group.show();
    EXPECT_TRUE(group.button("a")->isChecked());
    QTest::mouseClick(group.button("b"), Qt::LeftButton);
    EXPECT_EQ(value, "b");
    EXPECT_TRUE(group.button("b")->isChecked());
    EXPECT_FALSE(group.button("a")->isChecked());
    EXPECT_FALSE(group.button("c")->isEnabled());
    EXPECT_EQ(group.button("c")->toolTip(), "Not possible");
    // The "joined" property marks the ends of the button row, presumably for styling.
    EXPECT_EQ(group.button("a")->property("joined").toString(), "first");
    EXPECT_EQ(group.button("c")->property("joined").toString(), "last");
}

TEST(ChoiceRows, ATextRowKeepsTypedTextWhileFocusedAndRemarksHideWhenEmpty) {
    std::string name = "old";
    TextRow row(
        QStringLiteral("Name:"), [&] { return name; }, [&](const std::string& v) { name = v; });
    row.show();
    // An active window makes the focus real, which the focused-text rule depends on.
    QApplication::setActiveWindow(&row);
    row.input()->setFocus();
    row.input()->selectAll();
    QTest::keyClicks(row.input(), "new");
    name = "changed elsewhere";
    // A refresh while the row is focused keeps the typed "new" over the changed model value.
    // Return then commits it.
    row.refresh();
    EXPECT_EQ(row.input()->text(), "new");
    QTest::keyClick(row.input(), Qt::Key_Return);
    EXPECT_EQ(name, "new");

    std::string text;
    Remark remark([&] { return text; }, RemarkStyle::Warning);
    remark.show();
    // An empty remark text hides the row, and a non-empty one shows it again.
    remark.refresh();
    EXPECT_FALSE(remark.isVisible());
    text = "Careful";
    remark.refresh();
    EXPECT_TRUE(remark.isVisible());
    // Only the end of the text is checked, so the style may add a prefix.
    EXPECT_TRUE(remark.text().endsWith("Careful"));
}

TEST(ChoiceRows, AnInfoListShowsHeadingsTermsAndWarnings) {
    std::vector<InfoLine> rows = {{.term = "Mesh", .heading = true},
                                  {.term = "Contact ratio", .value = "0.92", .warn = true},
                                  {.term = "Backlash", .value = "0 mm"}};
    // The list renders every line into one HTML QLabel. A heading spans both columns in bold, and
    // only warned values get the ⚠ prefix.
    InfoList list([&] { return rows; });
    const QLabel* label = list.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    const QString html = label->text();
    EXPECT_TRUE(html.contains("colspan='2'><b>Mesh</b>"));
    EXPECT_TRUE(html.contains("⚠ 0.92"));
    EXPECT_FALSE(html.contains("⚠ 0 mm"));
    rows.pop_back();
    // A refresh rebuilds the HTML from the callback, so a removed line disappears.
    list.refresh();
    EXPECT_FALSE(label->text().contains("Backlash"));
}

TEST(PartIcons, EveryKindHasAFilledPictureOfFortyByThirtyTwo) {
    for (document::Kind kind : document::kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const QImage image = partIcon(kind, Qt::black).toImage();
        EXPECT_EQ(image.size(), QSize(kPartIconWidth, kPartIconHeight));
        int filled = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) filled += qAlpha(image.pixel(x, y)) > 128;
        // 40 × 32 = 1280 pixels. The icon must fill more than 150 of them and leave more than 150
        // open.
        EXPECT_GT(filled, 150);
        EXPECT_LT(filled, 40 * 32 - 150) << "holes and gaps show through";
    }
}

}  // namespace
}  // namespace dentara::ui
