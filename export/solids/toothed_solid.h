// The solid of a toothed part (gear, ring gear, rack, planetary member, pulley): its loops
// extruded through the face width, the tooth loops twisted by the helix about the mid-plane so
// that the section at z = 0 is exactly the 2-D outline, holes and rims straight.
#pragma once

#include <optional>
#include <vector>

#include "core/common/point.h"
#include "core/document/parameters.h"
#include "export/solids/mesh.h"

namespace dentara::exports {

// Where the groove of a double helical part lies.
struct GrooveSpec {
    std::optional<double> r{};  // round parts: the groove's radius, mm
    std::optional<double> y{};  // racks: the height of the groove line, mm
    friend bool operator==(const GrooveSpec&, const GrooveSpec&) = default;
};

// What a toothed solid is extruded from. Loops may run either way and nest to any depth: the
// builder sorts out which is material and which is a hole.
struct SolidSpec {
    std::vector<Loop> teeth{};  // loops that carry teeth: twisted by the helix
    std::vector<Loop> plain{};  // loops extruded straight: rims, bores, screw holes
    // Form, helix angle β (rad), hand and the groove width of the double form (mm; absent: a
    // quarter of the thickness). Any form with |tan β| ≤ 1e-12 is built as spur.
    document::Helix helix{};
    std::optional<double> radius{};  // reference radius setting the twist rate, mm (absent: 1)
    bool rack = false;               // the twist becomes a shift along x
    GrooveSpec groove{};
    friend bool operator==(const SolidSpec&, const SolidSpec&) = default;
};

// The closed solid of `spec`, thickness (mm) along z from −thickness/2 to thickness/2, flattened
// within `tolerance` (mm; 0.01 when not positive, never below 1e-4). A spec without loops of at
// least 3 points, or a thickness that is not positive, gives an empty mesh. A double helical
// groove with no room between the teeth and the loops inside them is left out (the tooth wall
// then crosses the gap unturned). Loops that touch or cross leave faces open and say so in
// `fault`. Never throws.
Mesh toothedSolid(const SolidSpec& spec, double thickness, double tolerance);

}  // namespace dentara::exports
