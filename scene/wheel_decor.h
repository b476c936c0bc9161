// The decoration records of an object's wheels: guide circles, first-tooth marker, label and
// centre mark, per kind. The records themselves are decor.h; the label texts labels.h.
#pragma once

#include <vector>

#include "core/document/object.h"
#include "core/pass/geometry_pass.h"
#include "core/units/quantities.h"
#include "scene/decor.h"

namespace dentara::scene {

// One record per wheel, in the order the object's scene parts come: a gear or internal gear
// its body; a planetary set its ring, sun and each planet; a chain or belt set wheel A and B.
// A rack has none (its guides are straight lines). Labels are made whatever the labels setting
// says; the views leave them out. A geometry record of another kind than the object gives none.
std::vector<Decor> decorFor(const document::Object& object, const pass::ObjectGeometry& geometry,
                            const units::UnitContext& context);

}  // namespace dentara::scene
