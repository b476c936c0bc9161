/*
 * Fills the "3D properties" section for the selected object, and chooses its rows by the object's
 * kind. Chain sets get a chamfer and a hub block for each of the two wheels. Belts get a note and
 * a face width. Every other kind gets helix rows and a face width. Each row reads its value by id
 * from AppState every time it asks, and writes through state->edit with a key made from the id and
 * the field. Which helix and hub rows exist depends on the values read when rebuild runs.
 */
#include "desktop/panel/three_d_section.h"

#include <numbers>

#include "core/catalogues/chains.h"
#include "core/document/shared_parameters.h"
#include "core/pass/geometry_pass.h"
#include "core/units/format.h"
#include "desktop/panel/tooth_fields.h"
#include "desktop/rules/panel_rules.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

using document::Document;
using document::Kind;
using document::Object;

// Edit key for a helix field. For example, id 7 and "angle" give "f:7:helix:angle".
std::string helixKey(ObjectId id, std::string_view field) {
    return joined({"f:", std::to_string(id.value), ":helix:", field});
}

// The face width of the kinds that have one.
double* thicknessOf(Document& doc, ObjectId id) {
    // Gives a writable pointer to the face width, or nullptr when the object is missing or its
    // parameter type has no thickness member.
    Object* o = document::findObject(doc, id);
    if (!o) return nullptr;
    return std::visit(
        [](auto& p) -> double* {
            // The requires-expression is checked for each alternative of the params variant. Only
            // types with a thickness member return its address; the rest fall through to nullptr.
            if constexpr (requires { p.thickness; }) return &p.thickness;
            return nullptr;
        },
        o->params);
}

double thicknessOf(const Document& doc, ObjectId id) {
    const Object* o = document::findObject(doc, id);
    // The read-only twin of the function above gives kNoNumber instead of nullptr, so field
    // getters can return it directly.
    if (!o) return kNoNumber;
    return std::visit(
        [](const auto& p) {
            if constexpr (requires { p.thickness; }) return p.thickness;
            return kNoNumber;
        },
        o->params);
}

// Looks up the computed geometry rather than the document. It is null when the object has no entry
// or its entry is not a ChainGeometry.
const pass::ChainGeometry* chainEntry(const AppState& state, ObjectId id) {
    const auto found = state.geometry().objects.find(id);
    if (found == state.geometry().objects.end()) return nullptr;
    return std::get_if<pass::ChainGeometry>(&found->second);
}

}  // namespace

ThreeDSection::ThreeDSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {}

void ThreeDSection::rebuild() {
    clear();
    const Object* object = selected();
    // With nothing selected, the section stays empty after clear().
    if (!object) return;
    const ObjectId id = object->id;
    const Kind kind = document::kindOf(*object);
    addHeading(qs(document::typeName(kind)) + QStringLiteral(" 3D properties"));
    switch (kind) {
        case Kind::Chain:
            addChainFields(id);
            return;
        case Kind::Belt:
            // Belts get only this note and the face width, with no helix rows.
            add(new Remark(
                [] {
                    return std::string(
                        "Belt pulleys are always spur: a timing belt can't run on helical teeth.");
                },
                RemarkStyle::Note, this));
            addFaceWidth(id, QStringLiteral("Face width (all):"));
            return;
        default:
            // A planetary set changes the hand label, the scope wording and the face-width label.
            addHelixFields(id, kind == Kind::Planetary);
            addFaceWidth(id, kind == Kind::Planetary ? QStringLiteral("Face width (all):")
                                                     : QStringLiteral("Face width:"));
    }
}

void ThreeDSection::addHelixFields(ObjectId id, bool planetary) {
    AppState* state = &state_;
    // The object is looked up again on each call, so no pointer into the document is held between
    // edits.
    auto helix = [state, id]() -> const document::Helix* {
        const Object* o = objectIn(*state, id);
        return o ? &document::helixOf(*o) : nullptr;
    };
    // Every helix change goes through propagateHelix, which receives the object id and only the
    // fields set in changes.
    auto change = [state, id](std::string_view field, const document::HelixChanges& changes) {
        state->edit(helixKey(id, field),
                    [&](Document& doc) { document::propagateHelix(doc, id, changes); });
    };
    add(new RadioGroup(
        QStringLiteral("Tooth form:"),
        {{"spur", QStringLiteral("Spur"), QStringLiteral("Straight teeth")},
         {"helical", QStringLiteral("Helical"),
          QStringLiteral("Teeth on a helix: quieter, with an axial force")},
         {"double", QStringLiteral("Double"),
          QStringLiteral("Double helical: two opposite helices with a groove between them")},
         {"herringbone", QStringLiteral("Herringbone"),
          QStringLiteral("Two opposite helices meeting in the middle")}},
        [helix] {
            const document::Helix* h = helix();
            // An empty string is returned when the object has gone, so no radio button matches.
            return std::string(h ? document::toString(h->form) : "");
        },
        [change](const std::string& value) {
            change("form", {.form = document::fromString<document::HelixForm>(value)});
        },
        {}, this));

    // The scope is worked out once here for the angle tooltip; the note below builds the same
    // wording itself.
    const std::string scope = planetary ? "the whole set" : "every gear meshing with it";
    // This value is read once, at rebuild, and decides whether the angle, hand and groove rows are
    // added.
    const document::Helix* current = helix();
    // Spur teeth have no angle or hand, so both rows are left out.
    if (current && current->form != document::HelixForm::Spur) {
        QuantitySpec angle{
            .label = QStringLiteral("Helix angle:"),
            .rules = {.quantity = units::Quantity::Angle,
                      .drag = DragRange{.min = 0,
                                        .max = 45 * document::kDegree,
                                        .snap = 0.5 * document::kDegree}},
            .get =
                [helix] {
                    const document::Helix* h = helix();
                    return h ? h->angle : kNoNumber;
                },
            .set = [change](double a, bool) { change("angle", {.angle = a}); },
            .title = qs(joined({"Normal module and pressure angle are kept; the transverse "
                                "profile widens by 1 / cos β. Shared by ",
                                scope, "."})),
        };
        // The document's HelixAngle range is layered on top of the drag range.
        limitTo(angle.rules, document::Field::HelixAngle);
        addQuantity(std::move(angle));
        add(new RadioGroup(
            planetary ? QStringLiteral("Hand (sun):") : QStringLiteral("Hand:"),
            {{"right", QStringLiteral("Right")}, {"left", QStringLiteral("Left")}},
            [helix] {
                const document::Helix* h = helix();
                return std::string(h ? document::toString(h->hand) : "");
            },
            [change](const std::string& value) {
                change("hand", {.hand = document::fromString<document::Hand>(value)});
            },
            {}, this));
    }
    // Only the double form has a groove between its two helices.
    if (current && current->form == document::HelixForm::Double) {
        QuantitySpec groove{
            .label = QStringLiteral("Groove width:"),
            .rules = {.quantity = units::Quantity::Length},
            .get =
                [state, id] {
                    const Object* o = objectIn(*state, id);
                    return o ? document::grooveWidth(*o) : kNoNumber;
                },
            .set = [change](
                       double g,
                       bool) { change("gap", {.gap = std::optional<std::optional<double>>(g)}); },
            .buttons = {{QStringLiteral("Auto"), QStringLiteral("A quarter of the face width"),
                         [change] {
                             // Auto sends an engaged outer optional around an empty inner one,
                             // which clears the width. The button's tooltip describes the result
                             // as a quarter of the face width.
                             change("gap", {.gap = std::optional<std::optional<double>>(
                                                std::optional<double>())});
                         }}},
        };
        limitTo(groove.rules, document::Field::HelixGap);
        // The drag ends at the face width, but never below 1. For example, a thickness of 20 gives
        // a drag of 0–20, and a thickness of 0.5 gives 0–1.
        groove.rules.drag =
            DragRange{.min = 0, .max = std::max(1.0, thicknessOf(state_.document(), id))};
        addQuantity(std::move(groove));
    }
    add(new Remark(
        [planetary] {
            return joined({"The tooth form is shared by ",
                           planetary ? "the whole set" : "every gear meshing with it",
                           "; hands follow the meshes."});
        },
        RemarkStyle::Note, this));
    // The warning text is worked out anew each time the remark asks; it is empty for wheel sets
    // and spur teeth.
    add(new Remark(
        [state, id] {
            const Object* o = objectIn(*state, id);
            return o ? helixWarning(*o, state->unitContext()) : std::string();
        },
        RemarkStyle::Warning, this));
}

void ThreeDSection::addFaceWidth(ObjectId id, QString label) {
    AppState* state = &state_;
    QuantitySpec width{
        .label = std::move(label),
        .rules = {.quantity = units::Quantity::Length, .drag = DragRange{.min = 1, .max = 80}},
        .get = [state, id] { return thicknessOf(state->document(), id); },
        .set =
            [state, id](double t, bool) {
                // The write happens only when the object still exists and its kind has a
                // thickness.
                state->edit(fieldKey(id, "thickness"), [&](Document& doc) {
                    if (double* thickness = thicknessOf(doc, id)) *thickness = t;
                });
            },
        .title = QStringLiteral("Thickness of the part along its axis"),
    };
    limitTo(width.rules, document::Field::Thickness);
    addQuantity(std::move(width));
}

void ThreeDSection::addChainFields(ObjectId id) {
    AppState* state = &state_;
    add(new Remark(
        [] {
            return std::string(
                "Chain sprockets are always spur: a roller chain can't run on helical teeth.");
        },
        RemarkStyle::Note, this));
    add(new Remark(
        [state, id] {
            const auto* g = chainEntry(*state, id);
            // Before any geometry exists for the set, the remark is empty.
            if (!g) return std::string();
            return joined({"The toothed body is ",
                           units::formatQuantity(catalogues::sprocketToothWidth(g->chain),
                                                 units::Quantity::Length, state->unitContext(), 2),
                           " wide: the ISO 606 tooth width for ", g->chain.name,
                           ", so it runs between the chain's inner plates. The chain decides "
                           "that much — the chamfer on the teeth and the hubs below are yours."});
        },
        RemarkStyle::Note, this));
    QuantitySpec chamfer{
        .label = QStringLiteral("Tooth chamfer:"),
        .rules = {.quantity = units::Quantity::Angle,
                  .drag = DragRange{.min = 0,
                                    .max = 45 * document::kDegree,
                                    .snap = 0.5 * document::kDegree}},
        .get =
            [state, id] {
                const auto* p = paramsIn<document::ChainParams>(state->document(), id);
                // An unset chamfer shows 10°, the same value the Auto button describes.
                return p ? p->chamfer.value_or(10 * document::kDegree) : kNoNumber;
            },
        .set =
            [state, id](double a, bool) {
                state->edit(fieldKey(id, "chamfer"), [&](Document& doc) {
                    if (auto* p = paramsIn<document::ChainParams>(doc, id)) p->chamfer = a;
                });
            },
        .buttons = {{QStringLiteral("Auto"), QStringLiteral("10°, a workshop chamfer"),
                     [state, id] {
                         // Auto clears the stored chamfer rather than writing 10°, so the set
                         // falls back to the default shown by the getter.
                         state->edit(fieldKey(id, "chamfer"), [&](Document& doc) {
                             if (auto* p = paramsIn<document::ChainParams>(doc, id))
                                 p->chamfer.reset();
                         });
                     }}},
        .title = QStringLiteral(
            "The angle of the chamfer to the face. It is turned onto the outer edge of the wheel, "
            "from where the roller seats end out to the tips, so the chain rolls on and off "
            "instead of catching a square corner. 3D only"),
    };
    limitTo(chamfer.rules, document::Field::Chamfer);
    addQuantity(std::move(chamfer));
    // The hub blocks for wheels 0 and 1 follow the chamfer, in that order.
    addHubBlock(id, 0);
    addHubBlock(id, 1);
}

// Builds one wheel's hub rows. It adds a side choice, then a diameter, a width and a note when a
// hub exists and geometry is known.
void ThreeDSection::addHubBlock(ObjectId id, std::size_t wheel) {
    AppState* state = &state_;
    addSubheading(wheel == 0 ? QStringLiteral("Primary wheel hub")
                             : QStringLiteral("Secondary wheel hub"));
    // Keys look like "hub:7:1:side" for id 7 and wheel 1.
    const std::string prefix =
        joined({"hub:", std::to_string(id.value), ":", std::to_string(wheel), ":"});
    // hubIn gives a writable hub inside an edit, and hub gives a read-only one from the current
    // document. Both index wheels by the wheel argument, which the callers pass as 0 or 1.
    auto hubIn = [id, wheel](Document& doc) -> document::Hub* {
        auto* p = paramsIn<document::ChainParams>(doc, id);
        return p ? &p->wheels[wheel].hub : nullptr;
    };
    auto hub = [state, id, wheel]() -> const document::Hub* {
        const auto* p = paramsIn<document::ChainParams>(state->document(), id);
        return p ? &p->wheels[wheel].hub : nullptr;
    };
    add(new RadioGroup(
        QStringLiteral("Hub:"),
        {{"none", QStringLiteral("None"), QStringLiteral("The wheel is the toothed body alone")},
         {"one", QStringLiteral("One side"),
          QStringLiteral("The hub stands out on one face, the other flush with the teeth")},
         {"both", QStringLiteral("Both sides"), QStringLiteral("The hub is centred on the body")}},
        [hub] {
            const document::Hub* h = hub();
            return std::string(h ? document::toString(h->side) : "");
        },
        [state, id, wheel, hubIn, key = prefix + "side"](const std::string& value) {
            const auto side = document::fromString<document::HubSide>(value);
            const auto* g = chainEntry(*state, id);
            // A side that fails to parse, or missing geometry, drops the change. withHubSide needs
            // the computed radius limits, the body width and the width over plates.
            if (!side || !g) return;
            const auto& limits = g->hubs[wheel].limits;
            const double body = g->body, plates = catalogues::widthOverPlates(g->chain);
            state->edit(key, [&](Document& doc) {
                if (document::Hub* h = hubIn(doc))
                    *h = withHubSide(*h, *side, limits.rMin, limits.rMax, body, plates);
            });
        },
        {}, this));

    const document::Hub* current = hub();
    const auto* g = chainEntry(state_, id);
    // Without a hub, with side None, or without geometry, only the side choice is shown.
    if (!current || current->side == document::HubSide::None || !g) return;
    // rMax and body are copied at rebuild, so the limits below stay fixed until the next rebuild.
    const double rMax = g->hubs[wheel].limits.rMax, body = g->body;
    // The diameter is capped at twice the radius limit. For example, an rMax of 15 allows at most
    // 30, and the suffix shows "max 30".
    QuantitySpec diameter{
        .label = QStringLiteral("Hub Ø:"),
        .rules = {.quantity = units::Quantity::Length,
                  .min = [] { return 0.0; },
                  .max = [rMax] { return 2 * rMax; },
                  .drag = DragRange{.min = 0, .max = 2 * rMax},
                  .decimals = 2},
        .get =
            [hub] {
                const document::Hub* h = hub();
                return h ? h->d : kNoNumber;
            },
        .set =
            [state, hubIn, key = prefix + "d"](double d, bool) {
                state->edit(key, [&](Document& doc) {
                    if (document::Hub* h = hubIn(doc)) h->d = d;
                });
            },
        .suffix =
            [state, rMax] {
                return joined({"max ", units::formatQuantity(2 * rMax, units::Quantity::Length,
                                                             state->unitContext(), 2)});
            },
        .title = QStringLiteral("The chain plates have to pass over it where they wrap on: ISO "
                                "606 puts the limit at p·cot(π/N) − 1 − h₂"),
    };
    addQuantity(std::move(diameter));
    // The width can't go below the toothed body, since the hub width includes it.
    QuantitySpec width{
        .label = QStringLiteral("Hub width:"),
        .rules = {.quantity = units::Quantity::Length,
                  .min = [body] { return body; },
                  .max = [] { return document::rangeOf(document::Field::HubLength).max; },
                  .drag = DragRange{.min = 0, .max = 60},
                  .decimals = 2},
        .get =
            [hub, body] {
                const document::Hub* h = hub();
                // A stored width below the body shows as the body width. For example, a body of 7
                // with w = 5 displays 7.
                return h ? std::max(body, h->w) : kNoNumber;
            },
        .set =
            [state, hubIn, key = prefix + "w"](double w, bool) {
                state->edit(key, [&](Document& doc) {
                    if (document::Hub* h = hubIn(doc)) h->w = w;
                });
            },
        .title =
            QStringLiteral("The whole width of the wheel at the hub, the toothed body included"),
    };
    addQuantity(std::move(width));
    add(new Remark(
        [state, id, wheel] {
            const auto* entry = chainEntry(*state, id);
            // The hole note appears only once the computed geometry has a hub for this wheel.
            if (!entry || !entry->hubs[wheel].hub) return std::string();
            return std::string(
                "Holes are set in the 2D view: the ones that fit inside the hub "
                "are bored through it, the rest through the body alone.");
        },
        RemarkStyle::Note, this));
}

}  // namespace dentara::ui
