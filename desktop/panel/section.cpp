/*
 * Shared base of the panel sections. Rows added through add go into the column and into fields_,
 * which refresh walks. Headings, buttons and other widgets go into extras_, which refresh skips.
 * clear hides both lists at once, schedules them for deletion and empties the layout. The free
 * helpers build strings, undo keys and limits for the sections' fields.
 */
#include "desktop/panel/section.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "desktop/state/app_state.h"

namespace dentara::ui {

PanelSection::PanelSection(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
}

void PanelSection::refresh() {
    for (Field* field : fields_) field->refresh();
}

void PanelSection::clear() {
    // A row that goes while it has the focus hands it to the panel's column (which stays shown
    // when this section hides), not to the next field in the chain: Ctrl+Z and the plain keys
    // then act on the design again. Typing it held is dropped, not committed on the way out.
    QWidget* focus = QApplication::focusWidget();
    auto holdsFocus = [focus](QWidget* w) {
        return focus && (w == focus || w->isAncestorOf(focus));
    };
    // Only a focus held inside a row of this section is moved away; focus elsewhere is left alone.
    if (std::ranges::any_of(fields_, holdsFocus) || std::ranges::any_of(extras_, holdsFocus)) {
        if (auto* line = qobject_cast<QLineEdit*>(focus)) line->setModified(false);
        (parentWidget() ? parentWidget() : this)->setFocus();
    }
    for (QWidget* widget : fields_) {
        // The widget is hidden now so that it vanishes at once, even though deleteLater destroys
        // it only later.
        widget->hide();
        widget->deleteLater();
    }
    for (QWidget* widget : extras_) {
        widget->hide();
        widget->deleteLater();
    }
    // Both lists are emptied, so a refresh between clear and the next rebuild touches no row.
    fields_.clear();
    extras_.clear();
    while (QLayoutItem* item = layout_->takeAt(0)) delete item;  // the widgets go later
}

void PanelSection::showNow(QWidget* widget) {
    // A widget that was explicitly hidden before being added stays hidden. Any other widget is
    // shown straight away.
    const bool hidItself = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                           widget->testAttribute(Qt::WA_WState_Hidden);
    if (!hidItself) widget->show();
}

QWidget* PanelSection::addWidget(QWidget* widget) {
    layout_->addWidget(widget);
    showNow(widget);
    // Widgets kept in extras_ are never refreshed but are removed by clear.
    extras_.push_back(widget);
    return widget;
}

QLabel* PanelSection::addHeading(const QString& text) {
    auto* label = headingLabel(text, this);
    addWidget(label);
    return label;
}

QLabel* PanelSection::addSubheading(const QString& text) {
    auto* label = headingLabel(text, this);
    label->setProperty("heading", "sub");  // before the style sheet polishes it
    addWidget(label);
    return label;
}

QPushButton* PanelSection::addButton(const QString& text, const QString& tooltip,
                                     std::function<void()> action) {
    auto* button = new QPushButton(text, this);
    button->setToolTip(tooltip);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    addWidget(button);
    return button;
}

QuantityField* PanelSection::addQuantity(QuantitySpec spec) {
    // A spec without a unit context gets one that reads the state's units each time it is called.
    if (!spec.context) spec.context = unitContext();
    return add(new QuantityField(std::move(spec), this));
}

std::function<units::UnitContext()> PanelSection::unitContext() const {
    return [state = &state_] { return state->unitContext(); };
}

bool PanelSection::imperial() const {
    return state_.settings().unitSystem == document::UnitSystem::Imperial;
}

const document::Object* PanelSection::selected() const {
    const document::Document& doc = state_.document();
    // Null both when nothing is selected and when the selected id is no longer in the document.
    return doc.selectedId ? document::findObject(doc, *doc.selectedId) : nullptr;
}

const document::Object* objectIn(const AppState& state, ObjectId id) {
    return document::findObject(state.document(), id);
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

std::string fieldKey(ObjectId id, std::string_view name) {
    // For example, ObjectId 7 and the name "teeth" give "f:7:teeth".
    return joined({"f:", std::to_string(id.value), ":", name});
}

void limitTo(FieldRules& rules, document::Field field) {
    const document::ParameterRange& range = document::rangeOf(field);
    // The bounds are copied into the lambdas when limitTo is called.
    rules.min = [min = range.min] { return min; };
    rules.max = [max = range.max] { return max; };
    rules.integer = range.whole;
}

}  // namespace dentara::ui
