/*
 * Builds the gear block of the panel once, then keeps its controls in step with the document.
 * rebuild creates the Add New, Remove and Clear buttons, the parts list, the visibility choice and
 * one checkable button per kind, and wires each one to an AppState action. refresh then sets their
 * visibility, enablement, tooltips, checked state and icons from the current selection and view
 * mode. The constructor calls rebuild itself, so every pointer member that refresh uses is set
 * before refresh runs. kinds_ holds the kind buttons by the kind's enum value and is shared by
 * both methods.
 */
#include "desktop/panel/gears_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/document/connections.h"
#include "core/document/editing.h"
#include "desktop/fields/part_icon.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

// Whether the selected object (or the root without a selection) can take a gear child.
bool canTakeGear(const document::Document& doc) {
    // With no selection the root stands in as the parent. The result is false when that object is
    // missing or no connection is allowed between it and a gear.
    const document::Object* parent = document::findObject(doc, doc.selectedId.value_or(doc.rootId));
    return parent &&
           !document::allowedConnections(document::kindOf(*parent), document::Kind::Gear).empty();
}

}  // namespace

GearsSection::GearsSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {
    rebuild();
}

void GearsSection::rebuild() {
    clear();
    addHeading(QStringLiteral("Gears:"));
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    AppState* state = &state_;
    addNew_ = new QPushButton(QStringLiteral("Add New"), buttons);
    addNew_->setToolTip(QStringLiteral("Add a spur gear connected to the selected object"));
    connect(addNew_, &QPushButton::clicked, this,
            [state] { state->addChild(document::Kind::Gear); });
    remove_ = new QPushButton(QStringLiteral("Remove"), buttons);
    remove_->setToolTip(
        QStringLiteral("Remove the selected object and everything connected to it"));
    connect(remove_, &QPushButton::clicked, this, [state] { state->removeSelected(); });
    clear_ = new QPushButton(QStringLiteral("Clear"), buttons);
    clear_->setToolTip(QStringLiteral("Start again with a single driver gear"));
    connect(clear_, &QPushButton::clicked, this, [state] { state->clearAll(); });
    for (QPushButton* b : {addNew_, remove_, clear_}) {
        // Hidden in 3-D with their room kept.
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
        row->addWidget(b);
    }
    addWidget(buttons);

    parts_ = add(new PartsList(state_, this));

    // Writes go through editSettings under "visibility", and an unknown value falls back to All.
    visibility_ = add(new RadioGroup(
        QStringLiteral("Visibility:"),
        {{"all", QStringLiteral("All"), QStringLiteral("All layers are visible")},
         {"level", QStringLiteral("Same layer"), QStringLiteral("Selected object's layer only")},
         {"object", QStringLiteral("Object"), QStringLiteral("Selected object only")}},
        [state] { return std::string(document::toString(state->settings().visibility)); },
        [state](const std::string& value) {
            state->editSettings("visibility", [&](document::Settings& s) {
                s.visibility = document::fromString<document::Visibility>(value).value_or(
                    document::Visibility::All);
            });
        },
        {}, this));

    // The label above the buttons: six pictures take the panel's whole width.
    kindRow_ = new QWidget(this);
    auto* column = new QVBoxLayout(kindRow_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new QLabel(QStringLiteral("Gear type:"), kindRow_));
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(3);
    column->addLayout(kinds);
    for (document::Kind kind : document::kKinds) {
        auto* button = new QPushButton(kindRow_);
        button->setCheckable(true);
        button->setIconSize(QSize(kPartIconWidth, kPartIconHeight));
        button->setProperty("kindButton", true);
        // Refreshes straight after the change, so the checked and enabled kinds follow it at once.
        connect(button, &QPushButton::clicked, this, [this, kind] {
            state_.changeType(kind);
            refresh();
        });
        kinds->addWidget(button);
        // Indexed by the kind's enum value, so each value must be below kKinds.size(), the array's
        // length.
        kinds_[static_cast<std::size_t>(kind)] = button;
    }
    kinds->addStretch(1);
    addWidget(kindRow_);
}

void GearsSection::refresh() {
    PanelSection::refresh();
    const document::Document& doc = state_.document();
    const bool threeD = state_.viewMode() == document::ViewMode::ThreeD;
    const document::Object* selected =
        doc.selectedId ? document::findObject(doc, *doc.selectedId) : nullptr;

    for (QPushButton* b : {addNew_, remove_, clear_}) b->setVisible(!threeD);
    addNew_->setEnabled(canTakeGear(doc));
    // Remove needs a selection other than the root.
    remove_->setEnabled(selected && selected->id != doc.rootId);
    visibility_->setVisible(!threeD);
    // The kind buttons appear only with a selection and outside 3-D.
    kindRow_->setVisible(!threeD && selected);

    const QColor colour = palette().color(QPalette::ButtonText);
    // iconColour_ starts as an invalid colour, so the first refresh always draws the icons. After
    // that they are redrawn only when the button text colour changes.
    const bool recolour = colour != iconColour_;
    iconColour_ = colour;
    for (document::Kind kind : document::kKinds) {
        QPushButton* button = kinds_[static_cast<std::size_t>(kind)];
        if (recolour) button->setIcon(QIcon(partIcon(kind, colour, devicePixelRatioF())));
        const QString name = qs(document::typeName(kind));
        QString tip = name;
        bool on = selected != nullptr;
        // The selected object's own kind stays enabled. Any other kind is disabled when
        // checkTypeChange refuses it, and the reason is appended to its tip.
        if (selected && document::kindOf(*selected) != kind) {
            const Outcome check = document::checkTypeChange(doc, selected->id, kind);
            if (!check.ok) {
                on = false;
                tip = name + QStringLiteral(": ") + qs(check.reason);
            }
        }
        // Each property is written only when it differs, so a refresh with nothing new leaves the
        // buttons as they are.
        if (button->isEnabled() != on) button->setEnabled(on);
        if (button->toolTip() != tip) button->setToolTip(tip);
        const bool current = selected && document::kindOf(*selected) == kind;
        if (button->isChecked() != current) button->setChecked(current);
    }
}

}  // namespace dentara::ui
