// Fields that several sections share for toothed parts: the tooth count (with Shift+Enter
// keeping the pitch diameter on gears), the module (a diametral pitch in imperial units) and
// the pressure angle, both set on the whole mesh group, and the helix warning text.
#pragma once

#include <string>

#include "desktop/panel/section.h"

namespace dentara::ui {

inline constexpr const char* kTeethTooltip =
    "Shift+Enter keeps the pitch diameter (changes the module)";

// An integer tooth-count field. `get` and `set` reach the count; `range` gives the limits.
QuantitySpec teethSpec(QString label, std::function<double()> get,
                       std::function<void(double, bool)> set, std::function<double()> min,
                       std::function<double()> max, double dragMax);

QuantitySpec moduleSpec(AppState& state, ObjectId id);
QuantitySpec pressureAngleSpec(AppState& state, ObjectId id);

// "{form} teeth (β = …): every diameter …" for a toothed kind whose helix is not spur; "" else.
std::string helixWarning(const document::Object& object, const units::UnitContext& context);

}  // namespace dentara::ui
