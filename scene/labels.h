// The texts engraved on wheels and how a label is fitted into the ring of free material between
// a wheel's holes and its roots. The glyphs themselves are stroke_font.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/object.h"
#include "core/units/quantities.h"
#include "scene/decor.h"

namespace dentara::scene {

enum class LabelKind { Gear, Internal, Ring, Sun, Planet, Wheel };

// The identity and key figures of a wheel: "*1 M2 N=15 D=30mm PA=20" for the default gear.
// `extra` is appended for a chain wheel (LabelKind::Wheel) and ignored otherwise. A kind that
// does not match the object's parameters (a ring label for a gear) gives just "*" and the id.
std::string labelText(const document::Object& object, LabelKind kind,
                      const units::UnitContext& context, std::string_view extra = {});

// A ring of free material: from `inner` to `outer` radius, mm.
struct Band {
    double inner = 0, outer = 0;
    friend bool operator==(const Band&, const Band&) = default;
};

// Labels smaller than this (mm per font unit) are left off: they could not be read or cut.
inline constexpr double kMinLabelSize = 0.25;

// The largest label of `text` that fits one of `bands` (the first band wins a tie), no larger
// than `maxSize` mm per unit, with a margin of one text height and then of half one; placed at
// the preferred radius (mm) kept inside the band, or centred in the band when there is none.
// Nothing when no band gives kMinLabelSize.
std::optional<Label> fitLabel(std::string_view text, const std::vector<Band>& bands, double maxSize,
                              std::optional<double> preferred = std::nullopt);

}  // namespace dentara::scene
