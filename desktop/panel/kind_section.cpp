// The kind section's rows, each a builder of its own, listed by kind: gears and internal gears,
// racks and planetary sets (chain and belt sets are in wheel_set_fields.cpp).
#include "desktop/panel/kind_section.h"

#include <algorithm>

#include "core/document/connections.h"
#include "core/document/drives.h"
#include "core/document/field_edits.h"
#include "core/mesh/planetary.h"
#include "core/units/format.h"
#include "desktop/panel/tooth_fields.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

using document::Document;
using document::Kind;
using document::Object;
using document::PlanetaryParams;
using document::RackParams;

// The parameter fields shared by gears and internal gears.
template <class F>
void editGearLike(Document& doc, ObjectId id, F&& change) {
    // Looks the object up again in the document being edited and applies `change` to its gear or
    // internal-gear parameters. For any other kind, or when the id is not found, nothing changes.
    // Because `change` is called on either type, the generic lambda must compile for both
    // `GearParams` and `InternalParams`.
    Object* o = document::findObject(doc, id);
    if (!o) return;
    if (auto* g = std::get_if<document::GearParams>(&o->params)) change(*g);
    if (auto* r = std::get_if<document::InternalParams>(&o->params)) change(*r);
}

// The read-side twin of editGearLike. It returns `kNoNumber` when the id is not found or the
// object is neither a gear nor an internal gear, so every getter built on it has one value meaning
// "nothing to show".
template <class F>
double readGearLike(const Document& doc, ObjectId id, F&& read) {
    const Object* o = document::findObject(doc, id);
    if (!o) return kNoNumber;
    if (const auto* g = std::get_if<document::GearParams>(&o->params)) return read(*g);
    if (const auto* r = std::get_if<document::InternalParams>(&o->params)) return read(*r);
    return kNoNumber;
}

// The tooth counts of a planetary set: each one's label, undo key and member, by the field
// that limits it.
struct SetTeethRow {
    // The text shown in front of the field.
    const char* label;
    // Passed to fieldKey to form the undo key under which edits of this count are recorded.
    const char* key;
    // Chooses which member setPlanetaryTeeth changes and which count the getter reads.
    solver::SetTeeth which;
    // The lookup key used by addSetTeethRow; it also names the parameter range that bounds the
    // entry.
    document::Field field;
};
// Searched by `field`. A field missing from this table gets no row at all, because addSetTeethRow
// returns early.
constexpr SetTeethRow kSetTeethRows[] = {
    {"Sun gear (SN):", "sunN", solver::SetTeeth::Sun, document::Field::SunTeeth},
    {"Planet gears (PN):", "planetN", solver::SetTeeth::Planet, document::Field::PlanetTeeth},
    {"Ring gear (RN):", "ringN", solver::SetTeeth::Ring, document::Field::RingTeeth},
};

}  // namespace

// Adds nothing beyond the PanelSection base; all rows are made by rebuild.
KindSection::KindSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {}

// Drops every row and builds them again for the current selection. With nothing selected the
// section stays empty. The lambdas capture the id and a pointer to the state, not the Object
// pointer, and look the object up each time they run. Each row therefore reads and writes the
// document as it is at that moment, not as it was when rebuild ran.
void KindSection::rebuild() {
    clear();
    const Object* object = selected();
    if (!object) return;
    const ObjectId id = object->id;
    const Kind kind = document::kindOf(*object);
    AppState* state = &state_;
    addHeading(qs(document::typeName(kind)) + QStringLiteral(" properties"));
    // The getter shows an empty name when the object no longer exists. The setter writes under the
    // object's "name" undo key and skips the write if the object is gone.
    add(new TextRow(
        QStringLiteral("Name (optional):"),
        [state, id] {
            const Object* o = document::findObject(state->document(), id);
            return o ? o->name : std::string();
        },
        [state, id](const std::string& name) {
            state->edit(fieldKey(id, "name"), [&](Document& d) {
                if (Object* o = document::findObject(d, id)) o->name = name;
            });
        },
        this));
    // Each kind adds its own rows between the name row and the helix warning. The switch has no
    // default, so a kind outside these six adds no rows of its own.
    switch (kind) {
        case Kind::Gear:
            addGearFields(id, false);
            break;
        case Kind::Internal:
            addGearFields(id, true);
            break;
        case Kind::Rack:
            addRackFields(id);
            break;
        case Kind::Planetary:
            addPlanetaryFields(id);
            break;
        case Kind::Chain:
            addChainFields(id);
            break;
        case Kind::Belt:
            addBeltFields(id);
            break;
    }
    // Added last for every kind, so the helix warning always sits under the kind's rows. It shows
    // an empty string when the object is missing.
    add(new Remark(
        [state, id] {
            const Object* o = document::findObject(state->document(), id);
            return o ? helixWarning(*o, state->unitContext()) : std::string();
        },
        RemarkStyle::Warning, this));
}

// Gears and internal gears share every row and in the same order. Only an internal gear gets the
// rim row.
void KindSection::addGearFields(ObjectId id, bool internal) {
    addGearTeethRow(id);
    addQuantity(moduleSpec(state_, id));
    addPitchDiameterRow(id);
    addShiftEnterNote();
    addQuantity(pressureAngleSpec(state_, id));
    addProfileShiftRow(id);
    addGearBacklashRow(id);
    if (internal) addRimRow(id);
}

// The limits lambda calls teethLimits every time a bound is asked for, so the bounds follow the
// document as it changes. When the document gives no limits, the range falls back to 4..400.
void KindSection::addGearTeethRow(ObjectId id) {
    AppState* state = &state_;
    auto limits = [state, id] {
        return document::teethLimits(state->document(), id).value_or(document::TeethLimits{4, 400});
    };
    // Shift keeps the pitch diameter: the group's module follows the new count.
    addQuantity(teethSpec(
        QStringLiteral("Number of teeth (N):"),
        [state, id] {
            // Shows `kNoNumber` for anything that is not a gear or internal gear.
            return readGearLike(state->document(), id, [](const auto& p) { return double(p.N); });
        },
        [state, id](double n, bool shift) {
            // The entry is truncated to an int, so 23.7 becomes 23. The shift flag is passed
            // straight through to setTeeth.
            state->edit(fieldKey(id, "N"), [&](Document& doc) {
                document::setTeeth(doc, id, static_cast<int>(n), shift);
            });
        },
        [limits] { return double(limits().min); }, [limits] { return double(limits().max); }, 200));
}

// The row has a minimum of 1 in length units. The getter shows `kNoNumber` both when the object is
// missing and when pitchDiameter has no value for it. The shift flag goes to setPitchDiameter,
// which the tooltip describes as choosing between a teeth change and a module change.
void KindSection::addPitchDiameterRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec diameter{
        .label = QStringLiteral("Pitch diameter (D):"),
        .rules = {.quantity = units::Quantity::Length, .min = [] { return 1.0; }},
        .get =
            [state, id] {
                const Object* o = document::findObject(state->document(), id);
                return o ? document::pitchDiameter(*o).value_or(kNoNumber) : kNoNumber;
            },
        .set =
            [state, id](double d, bool shift) {
                state->edit(fieldKey(id, "D"),
                            [&](Document& doc) { document::setPitchDiameter(doc, id, d, shift); });
            },
        .title = QStringLiteral("Enter: changes the teeth count, Shift+Enter: changes the module"),
    };
    addQuantity(std::move(diameter));
}

// The unit system is read each time the remark is evaluated. Imperial says "diametral pitch"; any
// other system says "module".
void KindSection::addShiftEnterNote() {
    AppState* state = &state_;
    add(new Remark(
        [state] {
            return std::string("* Shift + Enter: modifies the ") +
                   (state->settings().unitSystem == document::UnitSystem::Imperial
                        ? "diametral pitch"
                        : "module");
        },
        RemarkStyle::Note, this));
}

// Dragging runs from -0.5 to 1.2 with three decimals, and the rules then pass through limitTo for
// the Shift field. The setter ignores the Shift flag. The "No undercut" button writes under the
// same "shift" undo key as typing does, so both edits share one undo entry key.
void KindSection::addProfileShiftRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec shift{
        .label = QStringLiteral("Profile shift (x):"),
        .rules = {.drag = DragRange{.min = -0.5, .max = 1.2}, .decimals = 3},
        .get =
            [state, id] {
                return readGearLike(state->document(), id, [](const auto& p) { return p.shift; });
            },
        .set =
            [state, id](double x, bool) {
                state->edit(fieldKey(id, "shift"), [&](Document& doc) {
                    editGearLike(doc, id, [&](auto& p) { p.shift = x; });
                });
            },
        .buttons = {{QStringLiteral("No undercut"),
                     QStringLiteral("Minimum shift that avoids undercut"),
                     [state, id] {
                         state->edit(fieldKey(id, "shift"),
                                     [&](Document& doc) { document::setNoUndercutShift(doc, id); });
                     }}},
    };
    limitTo(shift.rules, document::Field::Shift);
    addQuantity(std::move(shift));
}

// The drag range is set after limitTo and replaces any drag that limitTo may have set. Its upper
// end is half the module, read once when the row is built. For example, module 2 gives a drag
// range of 0 to 1.
void KindSection::addGearBacklashRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec backlash{
        .label = QStringLiteral("Backlash:"),
        .rules = {.quantity = units::Quantity::Length},
        .get =
            [state, id] {
                return readGearLike(state->document(), id,
                                    [](const auto& p) { return p.backlash; });
            },
        .set =
            [state, id](double b, bool) {
                state->edit(fieldKey(id, "backlash"), [&](Document& doc) {
                    editGearLike(doc, id, [&](auto& p) { p.backlash = b; });
                });
            },
        .title = QStringLiteral("Circumferential tooth thinning of this gear"),
    };
    limitTo(backlash.rules, document::Field::Backlash);
    const double module =
        readGearLike(state_.document(), id, [](const auto& p) { return p.module; });
    backlash.rules.drag = DragRange{.min = 0, .max = module / 2};
    addQuantity(std::move(backlash));
}

// Applies only to internal gears. paramsIn yields null for other kinds, so the getter shows
// `kNoNumber` and the setter does nothing.
void KindSection::addRimRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec rim{
        .label = QStringLiteral("Rim thickness:"),
        .rules = {.quantity = units::Quantity::Length, .drag = DragRange{.min = 1, .max = 30}},
        .get =
            [state, id] {
                const auto* p = paramsIn<document::InternalParams>(state->document(), id);
                return p ? p->rim : kNoNumber;
            },
        .set =
            [state, id](double r, bool) {
                state->edit(fieldKey(id, "rim"), [&](Document& doc) {
                    if (auto* p = paramsIn<document::InternalParams>(doc, id)) p->rim = r;
                });
            },
    };
    limitTo(rim.rules, document::Field::Rim);
    addQuantity(std::move(rim));
}

// The rack's display mode, read at build time, chooses the second row. "Length" shows a tooth
// count; every other mode, and missing parameters, shows the end margin. After the Rack ends radio
// changes the mode, the other row appears only once the section is rebuilt.
void KindSection::addRackFields(ObjectId id) {
    addRackEndsRow(id);
    const auto* params = paramsIn<RackParams>(state_.document(), id);
    if (params && params->display == document::RackDisplay::Length)
        addRackLengthRow(id);
    else
        addEndMarginRow(id);
    addQuantity(moduleSpec(state_, id));
    addQuantity(pressureAngleSpec(state_, id));
    addBodyHeightRow(id);
}

// The option values "fade", "cut" and "length" have to match the strings toString and fromString
// use for RackDisplay. A string that does not parse is stored as Fade. The getter gives an empty
// string when the object is not a rack.
void KindSection::addRackEndsRow(ObjectId id) {
    AppState* state = &state_;
    add(new RadioGroup(
        QStringLiteral("Rack ends:"),
        {{"fade", QStringLiteral("Fade"),
          QStringLiteral("The rack fades out past the outermost contact points")},
         {"cut", QStringLiteral("Cut"),
          QStringLiteral("The rack is cut at fixed lines past the outermost contact points; the "
                         "teeth slide through")},
         {"length", QStringLiteral("Length"),
          QStringLiteral("A rack with a fixed number of teeth that travels")}},
        [state, id] {
            const auto* p = paramsIn<RackParams>(state->document(), id);
            return std::string(p ? document::toString(p->display) : "");
        },
        [state, id](const std::string& value) {
            state->edit(fieldKey(id, "rackDisplay"), [&](Document& doc) {
                if (auto* p = paramsIn<RackParams>(doc, id))
                    p->display = document::fromString<document::RackDisplay>(value).value_or(
                        document::RackDisplay::Fade);
            });
        },
        {}, this));
}

// Dragging snaps to whole teeth between 1 and 200. A typed value is truncated to an int before it
// is stored.
void KindSection::addRackLengthRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec teeth{
        .label = QStringLiteral("Length (teeth):"),
        .rules = {.drag = DragRange{.min = 1, .max = 200, .snap = 1}},
        .get =
            [state, id] {
                const auto* p = paramsIn<RackParams>(state->document(), id);
                return p ? double(p->teeth) : kNoNumber;
            },
        .set =
            [state, id](double n, bool) {
                state->edit(fieldKey(id, "teeth"), [&](Document& doc) {
                    if (auto* p = paramsIn<RackParams>(doc, id)) p->teeth = static_cast<int>(n);
                });
            },
        .title = kTeethTooltip,
    };
    limitTo(teeth.rules, document::Field::RackTeeth);
    addQuantity(std::move(teeth));
}

// The window comes from the kinematics solution, not the document. It is null unless the object
// has a solved state, that state has a rack, and the rack has a window. The getter shows the
// stored margin when there is one, otherwise the window's automatic margin, otherwise `kNoNumber`.
// Typing stores an explicit margin. "Auto" clears the optional so the automatic value shows again.
// Both edits use the "endMargin" undo key. The suffix shows the window's tooth count, or nothing
// when there is no window.
void KindSection::addEndMarginRow(ObjectId id) {
    AppState* state = &state_;
    auto window = [state, id]() -> const geometry::RackWindow* {
        const auto* s = solver::stateOf(state->kinematics(), id);
        return s && s->rack && s->rack->window ? &*s->rack->window : nullptr;
    };
    QuantitySpec margin{
        .label = QStringLiteral("End margin:"),
        .rules = {.quantity = units::Quantity::Length, .drag = DragRange{.min = 0, .max = 200}},
        .get =
            [state, id, window] {
                const auto* p = paramsIn<RackParams>(state->document(), id);
                if (!p) return kNoNumber;
                if (p->endMargin) return *p->endMargin;
                const auto* w = window();
                return w ? w->autoMargin : kNoNumber;
            },
        .set =
            [state, id](double m, bool) {
                state->edit(fieldKey(id, "endMargin"), [&](Document& doc) {
                    if (auto* p = paramsIn<RackParams>(doc, id)) p->endMargin = m;
                });
            },
        .suffix =
            [window] {
                const auto* w = window();
                return w ? units::formatCount(w->teeth, "tooth", "teeth") : std::string();
            },
        .buttons = {{QStringLiteral("Auto"), QStringLiteral("Largest tip radius + one pitch"),
                     [state, id] {
                         state->edit(fieldKey(id, "endMargin"), [&](Document& doc) {
                             if (auto* p = paramsIn<RackParams>(doc, id)) p->endMargin.reset();
                         });
                     }}},
        .title = QStringLiteral(
            "How far the rack reaches past the outermost contact point (Auto: largest tip "
            "radius + one pitch). The value in brackets is the whole teeth used for export"),
    };
    limitTo(margin.rules, document::Field::EndMargin);
    addQuantity(std::move(margin));
}

// Bounded by the BodyHeight field limits; dragging runs from 1 to 40 in length units.
void KindSection::addBodyHeightRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec body{
        .label = QStringLiteral("Body height:"),
        .rules = {.quantity = units::Quantity::Length, .drag = DragRange{.min = 1, .max = 40}},
        .get =
            [state, id] {
                const auto* p = paramsIn<RackParams>(state->document(), id);
                return p ? p->bodyHeight : kNoNumber;
            },
        .set =
            [state, id](double h, bool) {
                state->edit(fieldKey(id, "bodyHeight"), [&](Document& doc) {
                    if (auto* p = paramsIn<RackParams>(doc, id)) p->bodyHeight = h;
                });
            },
    };
    limitTo(body.rules, document::Field::BodyHeight);
    addQuantity(std::move(body));
}

// Module and pressure angle come first, then the three tooth counts in sun, planet, ring order,
// then the set-wide rows. The role rows follow under their own heading.
void KindSection::addPlanetaryFields(ObjectId id) {
    addQuantity(moduleSpec(state_, id));
    addQuantity(pressureAngleSpec(state_, id));
    addSetTeethRow(id, document::Field::SunTeeth);
    addSetTeethRow(id, document::Field::PlanetTeeth);
    addSetTeethRow(id, document::Field::RingTeeth);
    addPlanetCountRow(id);
    addAutoShiftRow(id);
    addSetBacklashRow(id);
    addRingRimRow(id);
    addHeading(QStringLiteral("Planetary setup"));
    addRoleRow(id, document::Member::Sun, QStringLiteral("Sun Gear:"));
    addRoleRow(id, document::Member::Carrier, QStringLiteral("Planet Carrier:"));
    addRoleRow(id, document::Member::Ring, QStringLiteral("Ring Gear:"));
}

// Looks the field up in kSetTeethRows and returns with no row when it is not there. The range
// minimum and maximum are copied into the lambdas by value, so they stay fixed until the next
// rebuild. The undo key is built once and captured. The setter goes through setPlanetaryTeeth
// rather than writing the count itself. The getter reads the ring count for any `which` other than
// Sun or Planet.
void KindSection::addSetTeethRow(ObjectId id, document::Field field) {
    const auto row = std::ranges::find(kSetTeethRows, field, &SetTeethRow::field);
    if (row == std::ranges::end(kSetTeethRows)) return;
    AppState* state = &state_;
    const document::ParameterRange& range = document::rangeOf(field);
    const solver::SetTeeth which = row->which;
    addQuantity(teethSpec(
        QString::fromUtf8(row->label),
        [state, id, which] {
            const auto* p = paramsIn<PlanetaryParams>(state->document(), id);
            if (!p) return kNoNumber;
            return double(which == solver::SetTeeth::Sun      ? p->sunN
                          : which == solver::SetTeeth::Planet ? p->planetN
                                                              : p->ringN);
        },
        [state, id, which, key = fieldKey(id, row->key)](double n, bool) {
            state->edit(key, [&](Document& doc) {
                solver::setPlanetaryTeeth(doc, id, which, static_cast<int>(n));
            });
        },
        [min = range.min] { return min; }, [max = range.max] { return max; }, 200));
}

// Dragging snaps to whole planets between 1 and 8; typed values are truncated to an int.
void KindSection::addPlanetCountRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec planets{
        .label = QStringLiteral("Number of planets:"),
        .rules = {.drag = DragRange{.min = 1, .max = 8, .snap = 1}},
        .get =
            [state, id] {
                const auto* p = paramsIn<PlanetaryParams>(state->document(), id);
                return p ? double(p->planets) : kNoNumber;
            },
        .set =
            [state, id](double n, bool) {
                state->edit(fieldKey(id, "planets"), [&](Document& doc) {
                    if (auto* p = paramsIn<PlanetaryParams>(doc, id))
                        p->planets = static_cast<int>(n);
                });
            },
    };
    limitTo(planets.rules, document::Field::Planets);
    addQuantity(std::move(planets));
}

// Shows unchecked when the object is missing or not a planetary set.
void KindSection::addAutoShiftRow(ObjectId id) {
    AppState* state = &state_;
    add(new CheckRow(
        QStringLiteral("Auto profile shift:"),
        [state, id] {
            const auto* p = paramsIn<PlanetaryParams>(state->document(), id);
            return p && p->autoShift;
        },
        [state, id](bool on) {
            state->edit(fieldKey(id, "autoShift"), [&](Document& doc) {
                if (auto* p = paramsIn<PlanetaryParams>(doc, id)) p->autoShift = on;
            });
        },
        this));
}

// Same as the gear backlash, except that the drag's upper end is half the set's module, read at
// build time. It falls back to 1 when the parameters are missing. For example, module 1.5 gives a
// drag range of 0 to 0.75.
void KindSection::addSetBacklashRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec backlash{
        .label = QStringLiteral("Backlash:"),
        .rules = {.quantity = units::Quantity::Length},
        .get =
            [state, id] {
                const auto* p = paramsIn<PlanetaryParams>(state->document(), id);
                return p ? p->backlash : kNoNumber;
            },
        .set =
            [state, id](double b, bool) {
                state->edit(fieldKey(id, "backlash"), [&](Document& doc) {
                    if (auto* p = paramsIn<PlanetaryParams>(doc, id)) p->backlash = b;
                });
            },
        .title = QStringLiteral("Circumferential tooth thinning, shared by both meshes of the set"),
    };
    limitTo(backlash.rules, document::Field::Backlash);
    const auto* params = paramsIn<PlanetaryParams>(state_.document(), id);
    backlash.rules.drag = DragRange{.min = 0, .max = params ? params->module / 2 : 1};
    addQuantity(std::move(backlash));
}

// Planetary counterpart of addRimRow. It writes the set's `rim` under the "rim" undo key.
void KindSection::addRingRimRow(ObjectId id) {
    AppState* state = &state_;
    QuantitySpec rim{
        .label = QStringLiteral("Ring rim:"),
        .rules = {.quantity = units::Quantity::Length, .drag = DragRange{.min = 1, .max = 30}},
        .get =
            [state, id] {
                const auto* p = paramsIn<PlanetaryParams>(state->document(), id);
                return p ? p->rim : kNoNumber;
            },
        .set =
            [state, id](double r, bool) {
                state->edit(fieldKey(id, "rim"), [&](Document& doc) {
                    if (auto* p = paramsIn<PlanetaryParams>(doc, id)) p->rim = r;
                });
            },
    };
    limitTo(rim.rules, document::Field::Rim);
    addQuantity(std::move(rim));
}

// One radio per member. The getter shows that member's role from the set's role table, or an empty
// string when the object is not planetary. A value that does not parse as a Role makes no edit at
// all, unlike the rack ends radio, which falls back to Fade. All three role rows share the "roles"
// undo key and change roles through setPlanetaryRole.
void KindSection::addRoleRow(ObjectId id, document::Member member, const QString& label) {
    AppState* state = &state_;
    add(new RadioGroup(
        label,
        {{"input", QStringLiteral("Input"), QStringLiteral("Driven by the parent / driver")},
         {"fixed", QStringLiteral("Fixed")},
         {"input2", QStringLiteral("Drive"),
          QStringLiteral("Driven by its own drive (differential)")},
         {"output", QStringLiteral("Output"), QStringLiteral("Children connect here")}},
        [state, id, member] {
            const auto* p = paramsIn<PlanetaryParams>(state->document(), id);
            return std::string(p ? document::toString(document::roleOf(p->roles, member)) : "");
        },
        [state, id, member](const std::string& value) {
            const auto role = document::fromString<document::Role>(value);
            if (!role) return;
            state->edit(fieldKey(id, "roles"),
                        [&](Document& doc) { document::setPlanetaryRole(doc, id, member, *role); });
        },
        {}, this));
}

}  // namespace dentara::ui
