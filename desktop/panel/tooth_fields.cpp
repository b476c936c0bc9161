/*
 * Builds field specifications that several panel sections share: tooth count, module and pressure
 * angle. It also builds the helix warning text. The module and pressure-angle getters look the
 * object up by id on each call. Their setters go through AppState::edit and setSharedParameter, so
 * the value is set through the shared-parameter path rather than on the object alone. Each spec is
 * finished by limitTo with the document's range for its field.
 */
#include "desktop/panel/tooth_fields.h"

#include <numbers>

#include "core/document/shared_parameters.h"
#include "core/units/format.h"
#include "desktop/rules/panel_rules.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

using document::Document;

// Millimetres in an inch: the diametral pitch is 25.4 / module.
constexpr double kInch = 25.4;

}  // namespace

QuantitySpec teethSpec(QString label, std::function<double()> get,
                       std::function<void(double, bool)> set, std::function<double()> min,
                       std::function<double()> max, double dragMax) {
    QuantitySpec spec{
        .label = std::move(label),
        .rules = {.integer = true, .min = min, .max = max},
        .get = std::move(get),
        .set = std::move(set),
        .title = kTeethTooltip,
    };
    // A drag range is built only when a minimum is given. Its top is the smaller of max() and
    // dragMax. For example, a range maximum of 250 with a dragMax of 120 gives 1-step drags up to
    // 120. Both limits are sampled once, here.
    if (min)
        spec.rules.drag =
            DragRange{.min = min(), .max = std::min(max ? max() : dragMax, dragMax), .snap = 1};
    return spec;
}

QuantitySpec moduleSpec(AppState& state, ObjectId id) {
    AppState* s = &state;
    // The unit system is read once, when the spec is built, so both the label and the view are
    // fixed from then on.
    const bool imperial = state.settings().unitSystem == document::UnitSystem::Imperial;
    QuantitySpec spec{
        .label = imperial ? QStringLiteral("Diametral pitch (P):") : QStringLiteral("Module (M):"),
        .rules = {.quantity = units::Quantity::Length,
                  .step = [imperial](double m, int direction,
                                     bool) { return moduleStep(m, direction, imperial); },
                  .drag = DragRange{.min = 0.2, .max = 12, .log = true}},
        .get =
            [s, id] {
                const document::Object* o = document::findObject(s->document(), id);
                const auto m = o ? document::moduleOf(*o) : std::nullopt;
                // A missing object or a kind with no module reads as kNoNumber.
                return m ? *m : kNoNumber;
            },
        .set =
            [s, id](double m, bool) {
                s->edit(fieldKey(id, "module"), [&](Document& doc) {
                    document::setSharedParameter(doc, id, document::SharedParameter::Module, m);
                });
            },
        .title = QStringLiteral("Shared by all gears meshing together"),
    };
    if (imperial) {
        // The same division maps both ways. For example, a module of 2 mm shows as 12.7 1/in, and
        // 12.7 maps back to 2.
        spec.rules.view = FieldView{.to = [](double m) { return kInch / m; },
                                    .from = [](double p) { return kInch / p; },
                                    .unit = "1/in"};
    } else {
        // Module is a length in mm whatever the unit system shows elsewhere.
        spec.context = [] { return units::UnitContext{}; };
    }
    limitTo(spec.rules, document::Field::Module);
    return spec;
}

QuantitySpec pressureAngleSpec(AppState& state, ObjectId id) {
    AppState* s = &state;
    QuantitySpec spec{
        .label = QStringLiteral("Pressure angle (PA):"),
        .rules = {.quantity = units::Quantity::Angle,
                  .step =
                      [](double a, int direction, bool shift) {
                          // Each step moves 0.5°, or 5° with Shift. For example, 20° stepped up
                          // with Shift becomes 25°.
                          return a + direction * (shift ? 5 : 0.5) * document::kDegree;
                      },
                  .drag = DragRange{.min = 14.5 * document::kDegree,
                                    .max = 30 * document::kDegree,
                                    .snap = 0.5 * document::kDegree}},
        .get =
            [s, id] {
                const document::Object* o = document::findObject(s->document(), id);
                const auto a = o ? document::pressureAngleOf(*o) : std::nullopt;
                return a ? *a : kNoNumber;
            },
        .set =
            [s, id](double a, bool) {
                s->edit(fieldKey(id, "pa"), [&](Document& doc) {
                    document::setSharedParameter(doc, id, document::SharedParameter::PressureAngle,
                                                 a);
                });
            },
    };
    limitTo(spec.rules, document::Field::PressureAngle);
    return spec;
}

std::string helixWarning(const document::Object& object, const units::UnitContext& context) {
    const document::Kind kind = document::kindOf(object);
    // Wheel sets carry no helix warning, whatever their helix holds.
    if (document::isWheelSet(kind)) return {};
    const document::Helix& helix = document::helixOf(object);
    const char* form = nullptr;
    switch (helix.form) {
        case document::HelixForm::Spur:
            return {};
        case document::HelixForm::Helical:
            form = "Helical";
            break;
        case document::HelixForm::Double:
            form = "Double helical";
            break;
        case document::HelixForm::Herringbone:
            form = "Herringbone";
            break;
    }
    // The angle is formatted to one decimal in the caller's unit context.
    return std::string(form) +
           " teeth (β = " + units::formatQuantity(helix.angle, units::Quantity::Angle, context, 1) +
           "): every diameter and centre distance here is 1 / cos β larger than the normal "
           "module gives. Tooth form and angle are 3D settings.";
}

}  // namespace dentara::ui
