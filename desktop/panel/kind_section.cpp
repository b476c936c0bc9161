#include "desktop/panel/kind_section.h"

#include "core/document/connections.h"
#include "core/document/drives.h"
#include "core/document/field_edits.h"
#include "core/mesh/planetary.h"
#include "core/units/format.h"
#include "desktop/state/app_state.h"
#include "desktop/panel/tooth_fields.h"

namespace dentara::ui {

namespace {

using document::Document;
using document::Kind;
using document::Object;

// The parameter fields shared by gears and internal gears.
template <class F>
void editGearLike(Document& doc, ObjectId id, F&& change) {
    Object* o = document::findObject(doc, id);
    if (!o) return;
    if (auto* g = std::get_if<document::GearParams>(&o->params)) change(*g);
    if (auto* r = std::get_if<document::InternalParams>(&o->params)) change(*r);
}

template <class F>
double readGearLike(const Document& doc, ObjectId id, F&& read) {
    const Object* o = document::findObject(doc, id);
    if (!o) return kNoNumber;
    if (const auto* g = std::get_if<document::GearParams>(&o->params)) return read(*g);
    if (const auto* r = std::get_if<document::InternalParams>(&o->params)) return read(*r);
    return kNoNumber;
}

}  // namespace

KindSection::KindSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {}

void KindSection::rebuild() {
    clear();
    const Object* object = selected();
    if (!object) return;
    const ObjectId id = object->id;
    const Kind kind = document::kindOf(*object);
    AppState* state = &state_;
    addHeading(qs(document::typeName(kind)) + QStringLiteral(" properties"));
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
    add(new Remark(
        [state, id] {
            const Object* o = document::findObject(state->document(), id);
            return o ? helixWarning(*o, state->unitContext()) : std::string();
        },
        RemarkStyle::Warning, this));
}

void KindSection::addGearFields(ObjectId id, bool internal) {
    AppState* state = &state_;
    auto limits = [state, id] {
        return document::teethLimits(state->document(), id).value_or(document::TeethLimits{4, 400});
    };
    // Shift keeps the pitch diameter: the group's module follows the new count.
    addQuantity(teethSpec(
        QStringLiteral("Number of teeth (N):"),
        [state, id] {
            return readGearLike(state->document(), id, [](const auto& p) { return double(p.N); });
        },
        [state, id](double n, bool shift) {
            state->edit(fieldKey(id, "N"), [&](Document& doc) {
                document::setTeeth(doc, id, static_cast<int>(n), shift);
            });
        },
        [limits] { return double(limits().min); }, [limits] { return double(limits().max); }, 200));
    addQuantity(moduleSpec(state_, id));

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
    add(new Remark(
        [state] {
            return std::string("* Shift + Enter: modifies the ") +
                   (state->settings().unitSystem == document::UnitSystem::Imperial
                        ? "diametral pitch"
                        : "module");
        },
        RemarkStyle::Note, this));
    addQuantity(pressureAngleSpec(state_, id));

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

    if (internal) {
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
}

void KindSection::addRackFields(ObjectId id) {
    AppState* state = &state_;
    using document::RackParams;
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

    const auto* params = paramsIn<RackParams>(state_.document(), id);
    if (params && params->display == document::RackDisplay::Length) {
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
    } else {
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
    addQuantity(moduleSpec(state_, id));
    addQuantity(pressureAngleSpec(state_, id));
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

void KindSection::addPlanetaryFields(ObjectId id) {
    AppState* state = &state_;
    using document::PlanetaryParams;
    addQuantity(moduleSpec(state_, id));
    addQuantity(pressureAngleSpec(state_, id));

    struct Count {
        const char* label;
        const char* key;
        solver::SetTeeth which;
        document::Field field;
    };
    for (const Count& c :
         {Count{"Sun gear (SN):", "sunN", solver::SetTeeth::Sun, document::Field::SunTeeth},
          Count{"Planet gears (PN):", "planetN", solver::SetTeeth::Planet,
                document::Field::PlanetTeeth},
          Count{"Ring gear (RN):", "ringN", solver::SetTeeth::Ring, document::Field::RingTeeth}}) {
        const document::ParameterRange& range = document::rangeOf(c.field);
        const solver::SetTeeth which = c.which;
        addQuantity(teethSpec(
            QString::fromUtf8(c.label),
            [state, id, which] {
                const auto* p = paramsIn<PlanetaryParams>(state->document(), id);
                if (!p) return kNoNumber;
                return double(which == solver::SetTeeth::Sun      ? p->sunN
                              : which == solver::SetTeeth::Planet ? p->planetN
                                                                  : p->ringN);
            },
            [state, id, which, key = fieldKey(id, c.key)](double n, bool) {
                state->edit(key, [&](Document& doc) {
                    solver::setPlanetaryTeeth(doc, id, which, static_cast<int>(n));
                });
            },
            [min = range.min] { return min; }, [max = range.max] { return max; }, 200));
    }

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

    addHeading(QStringLiteral("Planetary setup"));
    struct Member {
        document::Member member;
        const char* label;
    };
    for (const Member& m : {Member{document::Member::Sun, "Sun Gear:"},
                            Member{document::Member::Carrier, "Planet Carrier:"},
                            Member{document::Member::Ring, "Ring Gear:"}}) {
        const document::Member member = m.member;
        add(new RadioGroup(
            QString::fromUtf8(m.label),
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
                state->edit(fieldKey(id, "roles"), [&](Document& doc) {
                    document::setPlanetaryRole(doc, id, member, *role);
                });
            },
            {}, this));
    }
}

}  // namespace dentara::ui
