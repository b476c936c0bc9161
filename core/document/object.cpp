// New objects, short labels, shared parameters, transverse values and the undercut limit.
#include "core/document/object.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <variant>

namespace dentara::document {

namespace {

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14 builds the fuzz target).
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

std::string joinLabel(char letter, std::initializer_list<int> counts, char separator) {
    std::string text(1, letter);
    bool first = true;
    for (int n : counts) {
        if (!first) text += separator;
        text += std::to_string(n);
        first = false;
    }
    return text;
}

}  // namespace

Object newObject(Kind kind, ObjectId id) {
    return Object{.id = id, .params = kindDefaults(kind)};
}

std::string shortLabel(const Object& object) {
    return std::visit(Overloaded{
                          [](const GearParams& p) { return joinLabel('N', {p.N}, '-'); },
                          [](const InternalParams& p) { return joinLabel('N', {p.N}, '-'); },
                          [](const RackParams& p) { return joinLabel('L', {p.teeth}, '-'); },
                          [](const PlanetaryParams& p) {
                              return joinLabel('N', {p.ringN, p.planetN, p.sunN}, '-');
                          },
                          [](const ChainParams& p) {
                              return joinLabel('N', {p.wheels[0].N, p.wheels[1].N}, '/');
                          },
                          [](const BeltParams& p) {
                              return joinLabel('N', {p.wheels[0].N, p.wheels[1].N}, '/');
                          },
                      },
                      object.params);
}

const Helix& helixOf(const Object& object) {
    return std::visit([](const auto& p) -> const Helix& { return p.helix; }, object.params);
}

Helix& helixOf(Object& object) {
    return std::visit([](auto& p) -> Helix& { return p.helix; }, object.params);
}

std::optional<double> moduleOf(const Object& object) {
    return std::visit(
        [](const auto& p) -> std::optional<double> {
            if constexpr (requires { p.module; })
                return p.module;
            else
                return std::nullopt;
        },
        object.params);
}

std::optional<double> pressureAngleOf(const Object& object) {
    return std::visit(
        [](const auto& p) -> std::optional<double> {
            if constexpr (requires { p.pressureAngle; })
                return p.pressureAngle;
            else
                return std::nullopt;
        },
        object.params);
}

std::optional<double> shiftOf(const Object& object) {
    return std::visit(
        [](const auto& p) -> std::optional<double> {
            if constexpr (requires { p.shift; })
                return p.shift;
            else
                return std::nullopt;
        },
        object.params);
}

// Seen in the transverse plane (normal to the axis) a helical tooth is stretched by 1/cos β:
// pitch and module grow by that factor, tan α grows with it, and the shift, being a length in
// the normal plane divided by the now larger module, shrinks by cos β.
TransverseValues transverseValues(double beta, double module, double pressureAngle, double shift) {
    if (beta == 0) return {.beta = 0, .m = module, .alpha = pressureAngle, .x = shift};
    const double c = std::cos(beta);
    return {.beta = beta,
            .m = module / c,
            .alpha = std::atan(std::tan(pressureAngle) / c),
            .x = shift * c};
}

TransverseValues transverseValues(const Object& object) {
    const Helix& helix = helixOf(object);
    const bool helical = helix.form != HelixForm::Spur && !isWheelSet(kindOf(object));
    return transverseValues(helical ? helix.angle : 0, moduleOf(object).value_or(0),
                            pressureAngleOf(object).value_or(0), shiftOf(object).value_or(0));
}

double noUndercutShift(int N, double alpha) {
    const double s = std::sin(alpha);
    return std::max(0.0, 1 - N * s * s / 2);
}

}  // namespace dentara::document
