// The connection section's rows: each a builder of its own, called in the order they show.
#include "desktop/panel/connection_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <numbers>

#include "core/document/connections.h"
#include "core/document/editing.h"
#include "core/solver/loads.h"
#include "desktop/rules/panel_rules.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

using document::Document;
using document::Kind;
using document::Object;

// The share the loads give a branch while its own share is automatic.
double currentShare(const AppState& state, ObjectId id) {
    // Finds the object in the live state on every call. A missing object, for example one just
    // removed, gives kNoNumber rather than a share.
    const Object* object = objectIn(state, id);
    if (!object) return kNoNumber;
    // A share the user set wins. Only when loadShare is empty does the solver's share for the link
    // to the parent count, and with neither the result is kNoNumber.
    if (object->loadShare) return *object->loadShare;
    const auto found = state.loads().byId.find(id);
    if (found != state.loads().byId.end() && found->second.parentLink)
        return found->second.parentLink->share;
    return kNoNumber;
}

}  // namespace

// The getter and setter capture the address of state and the id, not the object, so each read
// finds the object again. The spec is usable only while state lives, and the setter ignores the
// Shift flag.
QuantitySpec placementAngleSpec(AppState& state, ObjectId id, QString label, QString title) {
    AppState* s = &state;
    QuantitySpec spec{
        .label = std::move(label),
        .rules = {.quantity = units::Quantity::Angle,
                  .drag = DragRange{.min = -std::numbers::pi,
                                    .max = std::numbers::pi,
                                    .snap = 0.5 * document::kDegree}},
        .get =
            [s, id] {
                const Object* o = objectIn(*s, id);
                return o ? o->angle : kNoNumber;
            },
        .set =
            [s, id](double angle, bool) {
                // The edit goes under fieldKey(id, "angle"), the same key the contact-distance row
                // uses for the same field.
                s->edit(fieldKey(id, "angle"), [&](Document& doc) {
                    if (Object* o = document::findObject(doc, id)) o->angle = wrapAngle(angle);
                });
            },
        .title = std::move(title),
    };
    // limitTo applies the document's rules for the Angle field on top of the drag range set above.
    limitTo(spec.rules, document::Field::Angle);
    return spec;
}

ConnectionSection::ConnectionSection(AppState& state, QWidget* parent)
    : PanelSection(state, parent) {}

// The rows follow the selection at call time: none when nothing is selected, the root's rows for
// the root, otherwise the child rows below. Kinds and connection are read once here, so which rows
// appear only changes on the next rebuild.
void ConnectionSection::rebuild() {
    clear();
    const Object* object = selected();
    if (!object) return;
    const Document& doc = state_.document();
    const ObjectId id = object->id;
    const Kind kind = document::kindOf(*object);
    addHeading(QStringLiteral("Connection properties"));

    // The root has no parent. It gets the driver note and its x and y, plus a direction only when
    // it is a wheel set, and none of the child rows.
    if (id == doc.rootId) {
        addDriverNote();
        addPositionRow(id, "x");
        addPositionRow(id, "y");
        if (document::isWheelSet(kind)) addDirectionRow(id);
        return;
    }
    const Object* parent = document::parentOf(doc, id);
    // A non-root object with no parent in the document leaves the section showing only its
    // heading.
    if (!parent) return;
    const Kind parentKind = document::kindOf(*parent);
    addParentRow(*parent);
    addConnectionRow(id, parentKind, kind);
    addLoadShareRow(id);
    // At most one placement row follows, picked in this order. A rack parent gives the contact
    // distance, even for a meshing child. Otherwise meshing gives the connection angle, a wheel
    // set gets its direction, and a gear or internal gear gets its axle phase; any other case gets
    // none.
    if (parentKind == Kind::Rack)
        addContactDistanceRow(id);
    else if (object->connection == document::Connection::Mesh)
        addConnectionAngleRow(id);
    else if (document::isWheelSet(kind))
        addDirectionRow(id);
    else if (kind == Kind::Gear || kind == Kind::Internal)
        addAxlePhaseRow(id);
}

void ConnectionSection::addDriverNote() {
    add(new Remark(
        [] { return std::string("This is the driver: it can be changed but not removed."); },
        RemarkStyle::Note, this));
}

void ConnectionSection::addPositionRow(ObjectId id, const char* axis) {
    AppState* state = &state_;
    // Any axis string that does not start with 'x' is treated as y.
    const bool isX = axis[0] == 'x';
    // The edit key is built once from id and axis and copied into the setter, so x and y edit
    // under separate keys.
    QuantitySpec position{
        .label = isX ? QStringLiteral("X position:") : QStringLiteral("Y position:"),
        .rules = {.quantity = units::Quantity::Length},
        .get =
            [state, id, isX] {
                const Object* o = objectIn(*state, id);
                if (!o) return kNoNumber;
                // An unset coordinate shows as 0, while a missing object shows kNoNumber.
                return (isX ? o->x : o->y).value_or(0);
            },
        .set =
            [state, id, isX, key = fieldKey(id, axis)](double v, bool) {
                state->edit(key, [&](Document& d) {
                    if (Object* o = document::findObject(d, id)) (isX ? o->x : o->y) = v;
                });
            },
    };
    limitTo(position.rules, document::Field::Position);
    addQuantity(std::move(position));
}

void ConnectionSection::addDirectionRow(ObjectId id) {
    addQuantity(placementAngleSpec(state_, id, QStringLiteral("Direction:"),
                                   QStringLiteral("Direction of the second wheel")));
}

void ConnectionSection::addParentRow(const Object& parent) {
    AppState* state = &state_;
    const ObjectId parentId = parent.id;
    auto* parentRow = new QWidget(this);
    auto* row = new QHBoxLayout(parentRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Parent:"), parentRow);
    label->setFixedWidth(kLabelWidth);
    row->addWidget(label);
    // Shows "#<id> <type name>" with stretch 1, so the text takes the spare width and the Select
    // button sits at the right edge.
    row->addWidget(new QLabel(QStringLiteral("#%1 %2")
                                  .arg(parentId.value)
                                  .arg(qs(document::typeName(document::kindOf(parent)))),
                              parentRow),
                   1);
    auto* select = new QPushButton(QStringLiteral("Select"), parentRow);
    select->setToolTip(QStringLiteral("Select the parent"));
    // The button only changes the selection through the state.
    connect(select, &QPushButton::clicked, this, [state, parentId] { state->select(parentId); });
    row->addWidget(select);
    addWidget(parentRow);
}

void ConnectionSection::addConnectionRow(ObjectId id, Kind parentKind, Kind kind) {
    AppState* state = &state_;
    add(new RadioGroup(
        QStringLiteral("Connection:"),
        {{"axle", QStringLiteral("Axle"), QStringLiteral("Shares the parent's axle")},
         {"mesh", QStringLiteral("Gear"), QStringLiteral("Meshes with the parent's teeth")}},
        [state, id] {
            const Object* o = objectIn(*state, id);
            // An unset connection gives an empty value, which matches neither option.
            return std::string(o && o->connection ? document::toString(*o->connection) : "");
        },
        [state, id](const std::string& value) {
            const auto connection = document::fromString<document::Connection>(value);
            // A value that does not parse leaves the document untouched.
            if (!connection) return;
            state->edit(fieldKey(id, "connection"),
                        [&](Document& d) { document::setConnection(d, id, *connection); });
        },
        [parentKind, kind](const std::string& value) {
            // The kinds were captured when the row was built. An option is enabled only if it
            // parses and isAllowed accepts it for this parent/child pair; otherwise it is turned
            // off with the reason text.
            const auto connection = document::fromString<document::Connection>(value);
            if (connection && document::isAllowed(parentKind, kind, *connection))
                return OptionState{};
            return OptionState{.off = true, .reason = QStringLiteral("Not possible for this pair")};
        },
        this));
}

void ConnectionSection::addLoadShareRow(ObjectId id) {
    AppState* state = &state_;
    // The share is stored as a fraction: the drag runs from 0 to 1 in steps of 0.01.
    QuantitySpec share{
        .label = QStringLiteral("Load share:"),
        .rules = {.quantity = units::Quantity::Percent,
                  .drag = DragRange{.min = 0, .max = 1, .snap = 0.01}},
        .get = [state, id] { return currentShare(*state, id); },
        .set =
            [state, id](double v, bool) {
                // Setting a value stores an explicit share, which currentShare then reports
                // instead of the solver's.
                state->edit(fieldKey(id, "loadShare"), [&](Document& d) {
                    if (Object* o = document::findObject(d, id)) o->loadShare = v;
                });
            },
        .buttons = {{QStringLiteral("Auto"), QStringLiteral("Equal split between the branches"),
                     [state, id] {
                         state->edit(fieldKey(id, "loadShare"), [&](Document& d) {
                             // Resetting the optional puts the branch back on automatic, so the
                             // getter falls back to the solver's share. Both writes use the same
                             // edit key.
                             if (Object* o = document::findObject(d, id)) o->loadShare.reset();
                         });
                     }}},
        .title = QStringLiteral(
            "Part of the parent's torque that goes into this branch (Auto = equal split)"),
    };
    limitTo(share.rules, document::Field::LoadShare);
    addQuantity(std::move(share));
}

void ConnectionSection::addContactDistanceRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec distance{
        .label = QStringLiteral("Contact distance:"),
        .rules = {.quantity = units::Quantity::Length, .drag = DragRange{.min = -200, .max = 200}},
        .get =
            [state, id] {
                // The contact distance is kept in the object's angle field. Unlike
                // placementAngleSpec, the value is stored as given, without wrapping.
                const Object* o = objectIn(*state, id);
                return o ? o->angle : kNoNumber;
            },
        .set =
            [state, id](double v, bool) {
                state->edit(fieldKey(id, "angle"), [&](Document& d) {
                    if (Object* o = document::findObject(d, id)) o->angle = v;
                });
            },
        .title = QStringLiteral("Distance along the rack from the parent gear's contact "
                                "point (negative: the other side)"),
    };
    limitTo(distance.rules, document::Field::ContactDistance);
    addQuantity(std::move(distance));
}

void ConnectionSection::addConnectionAngleRow(ObjectId id) {
    addQuantity(placementAngleSpec(state_, id, QStringLiteral("Connection angle:"), {}));
}

void ConnectionSection::addAxlePhaseRow(ObjectId id) {
    addQuantity(placementAngleSpec(
        state_, id, QStringLiteral("Axle phase:"),
        QStringLiteral("Rotation offset relative to the parent on the shared axle")));
}

}  // namespace dentara::ui
