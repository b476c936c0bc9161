/*
 * Builds and refreshes the list of parts shown in the panel. Each line of the list widget stands
 * for one entry of the kinematics order and is written by partLine. A click on a line toggles the
 * selection through the state. Each refresh reuses the existing items and sets a value only where
 * it has changed, then sizes the list to between one and six rows.
 */
#include "desktop/panel/parts_list.h"

#include <QHBoxLayout>

#include "core/solver/readouts.h"
#include "core/units/format.h"
#include "desktop/panel/section.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

// Rows shown before the list scrolls.
constexpr int kVisibleRows = 6;

// One line of text for object `id`, or an empty string when the document no longer holds it.
std::string partLine(const AppState& state, ObjectId id) {
    const document::Document& doc = state.document();
    const document::Object* object = document::findObject(doc, id);
    if (!object) return {};
    const solver::Kinematics& kin = state.kinematics();
    const bool rack = document::kindOf(*object) == document::Kind::Rack;
    const auto ratio = solver::ratioToDrive1(kin, id);
    // A rack, or an object with no ratio to the first drive, shows the no-value mark instead of a
    // ratio.
    const std::string ratioShown = rack || !ratio ? units::kNoValue : solver::ratioText(*ratio);
    // A rack moves in a line, so its speed shows in mm/min to one decimal; every other object
    // shows its RPM to two decimals.
    const std::string rpm = rack ? units::formatNumber(solver::rackSpeed(kin, id), 1) + " mm/min"
                                 : units::formatNumber(solver::objectSpeed(kin, id), 2);
    return joined({"#", std::to_string(id.value), " - ", document::shortLabel(*object),
                   " - ratio: ", ratioShown, " - RPM: ", rpm, " - ",
                   document::typeName(document::kindOf(*object))});
}

}  // namespace

PartsList::PartsList(AppState& state, QWidget* parent) : Field(parent), state_(state) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setProperty("partsList", true);
    // Long lines end in "…" with the whole line as their tooltip, never a sideways scroll.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    row->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const ObjectId id{item->data(Qt::UserRole).toInt()};
        const auto& selected = state_.document().selectedId;
        // Clicking the line that is already selected passes nullopt, which clears the selection.
        state_.select(selected == id ? std::nullopt : std::optional(id));
    });
    refresh(true);
}

// The force flag is ignored: every call compares each item with what it should show anyway.
void PartsList::refresh(bool) {
    const auto& order = state_.kinematics().order;
    const auto& warnings = state_.geometry().warnings;
    const auto selected = state_.document().selectedId;
    // Surplus items are trimmed from the end and missing ones are appended empty, so the item
    // count always equals the order's size before the loop fills them.
    while (list_->count() > static_cast<int>(order.size()))
        delete list_->takeItem(list_->count() - 1);
    while (list_->count() < static_cast<int>(order.size())) list_->addItem(QString());
    const QColor highlight = palette().color(QPalette::Highlight);
    for (std::size_t i = 0; i < order.size(); ++i) {
        QListWidgetItem* item = list_->item(static_cast<int>(i));
        const ObjectId id = order[i];
        const auto found = warnings.find(id);
        const bool warned = found != warnings.end() && !found->second.empty();
        const QString text = (warned ? QStringLiteral("⚠ ") : QString()) + qs(partLine(state_, id));
        if (item->text() != text) item->setText(text);
        if (item->data(Qt::UserRole).toInt() != id.value) item->setData(Qt::UserRole, id.value);
        // A warned line gets the tooltip "Warning"; any other line gets its own text, which shows
        // in full where the line is elided.
        const QString tip = warned ? QStringLiteral("Warning") : text;
        if (item->toolTip() != tip) item->setToolTip(tip);
        const bool on = selected == id;
        // UserRole + 1 remembers whether the item is painted as selected. New items read false, so
        // their brushes change only when the selection moves to or from them.
        if (item->data(Qt::UserRole + 1).toBool() != on) {
            item->setData(Qt::UserRole + 1, on);
            item->setBackground(on ? QBrush(highlight) : QBrush());
            item->setForeground(on ? QBrush(palette().color(QPalette::HighlightedText)) : QBrush());
        }
    }
    // For example, 10 parts, a row hint of 20 px and a 1 px frame give 6 * 20 + 2 + 2 = 124 px. An
    // empty list still keeps room for one row of at least 18 px.
    const int rows = std::min(kVisibleRows, std::max(1, list_->count()));
    const int height = rows * std::max(18, list_->sizeHintForRow(0)) + 2 * list_->frameWidth() + 2;
    if (list_->height() != height) list_->setFixedHeight(height);
}

}  // namespace dentara::ui
