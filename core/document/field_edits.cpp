// Tooth count, pitch diameter, no-undercut shift and drive speed edits.
#include "core/document/field_edits.h"

#include <cmath>
#include <variant>

#include "core/document/connections.h"
#include "core/document/ranges.h"
#include "core/document/shared_parameters.h"

namespace dentara::document {

namespace {

// Applies `change` to the parameters of a gear or internal gear, the kinds with N and a shift.
template <class F>
void editGearLike(Object& object, F&& change) {
    if (auto* gear = std::get_if<GearParams>(&object.params)) change(*gear);
    if (auto* ring = std::get_if<InternalParams>(&object.params)) change(*ring);
}

void setModule(Document& doc, ObjectId id, double module) {
    setSharedParameter(doc, id, SharedParameter::Module, keepInRange(Field::Module, module));
}

}  // namespace

std::optional<double> pitchDiameter(const Object& object) {
    const auto teeth = teethOf(object);
    if (!teeth) return std::nullopt;
    return transverseValues(object).m * *teeth;
}

void setTeeth(Document& doc, ObjectId id, int teeth, bool keepDiameter) {
    Object* object = findObject(doc, id);
    const auto before = object ? pitchDiameter(*object) : std::nullopt;
    if (!before) return;
    const double cosBeta = std::cos(transverseValues(*object).beta);
    editGearLike(*object, [&](auto& p) { p.N = teeth; });
    clampTeeth(doc, id);
    // D = m·N / cos β, so the normal module that keeps D is D·cos β / N.
    if (keepDiameter) setModule(doc, id, *before * cosBeta / *teethOf(*object));
}

void setPitchDiameter(Document& doc, ObjectId id, double diameter, bool keepTeeth) {
    Object* object = findObject(doc, id);
    const auto teeth = object ? teethOf(*object) : std::nullopt;
    const auto module = object ? moduleOf(*object) : std::nullopt;
    if (!teeth || !module) return;
    const double cosBeta = std::cos(transverseValues(*object).beta);
    if (keepTeeth) {
        setModule(doc, id, diameter * cosBeta / *teeth);
        return;
    }
    const int n = static_cast<int>(std::lround(diameter * cosBeta / *module));
    editGearLike(*object, [&](auto& p) { p.N = n; });
    clampTeeth(doc, id);
}

void setNoUndercutShift(Document& doc, ObjectId id) {
    Object* object = findObject(doc, id);
    const auto teeth = object ? teethOf(*object) : std::nullopt;
    if (!teeth) return;
    // x_n·m_n = x_t·m_t: the shift is the same distance in both planes.
    const TransverseValues t = transverseValues(*object);
    const double x = noUndercutShift(*teeth, t.alpha) / std::cos(t.beta);
    editGearLike(*object, [&](auto& p) { p.shift = std::round(x * 1000) / 1000; });
}

void setDriveSpeed(Document& doc, DriveId id, double rpm, double coefficient) {
    if (std::fabs(coefficient) > kNoCoupling) rpm /= coefficient;
    for (Drive& drive : doc.drives)
        if (drive.id == id) drive.rpm = keepInRange(Field::Rpm, rpm);
}

}  // namespace dentara::document
