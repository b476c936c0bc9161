// What the stage draws over and around the objects: each object's state classes (selected,
// related, dimmed), the line-of-action overlay with its contact points, and the dimension
// overlay of the selected object. World coordinates, mm; rebuilt every frame from the solution.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/document/document.h"
#include "core/geometry/curves.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/units/quantities.h"

namespace dentara::scene {

// The group opacity of a dimmed object.
inline constexpr double kDimmedOpacity = 0.3;

struct ObjectClasses {
    bool selected = false;  // the selected object
    bool related = false;   // the selected object, its parent or one of its children
    bool dimmed = false;    // hidden behind the visibility setting
    friend bool operator==(const ObjectClasses&, const ObjectClasses&) = default;
};

// The classes of `id`. Visibility "level" dims every object off the selected object's level
// (level 0 with nothing selected); "object" dims all but the selected object (all of them with
// nothing selected).
ObjectClasses classesOf(const document::Document& doc, const solver::Kinematics& kin, ObjectId id);

struct LineOfAction {
    std::vector<Polyline> lines{};  // one two-point line per meshing pair
    std::vector<Point> contacts{};  // where tooth pairs touch now
    friend bool operator==(const LineOfAction&, const LineOfAction&) = default;
};

// The line of action and contact points of every mesh pair at drive angles `thetas`. A pair
// inside its backlash gap keeps its line and has no contacts.
LineOfAction lineOfAction(const document::Document& doc, const pass::GeometryResult& geo,
                          const solver::Kinematics& kin, std::span<const double> thetas);

// Dimension figures are written at 1.7 px per font unit (a capital is 10.2 pixels tall).
inline constexpr double kDimensionTextScale = 1.7;

struct DimensionOverlay {
    std::vector<Polyline> lines{};           // centre-to-centre connection lines
    std::vector<geometry::Segments> arcs{};  // a planetary set's arcs between its planets
    std::vector<Polyline> text{};            // the figures' strokes
    friend bool operator==(const DimensionOverlay&, const DimensionOverlay&) = default;
};

// The dimensions of the selected object at drive angles `thetas`, with `px` the world length of
// a pixel (mm): a planetary set's carrier radius and the angles between its planets; the centre
// distance of its mesh with its parent and with each meshing child; a chain or belt set's wheel
// distance. Lengths with 3 decimals and angles with 1, in the context's units. Empty with nothing
// selected.
DimensionOverlay dimensionOverlay(const document::Document& doc, const pass::GeometryResult& geo,
                                  const solver::Kinematics& kin, std::span<const double> thetas,
                                  const units::UnitContext& units, double px);

}  // namespace dentara::scene
