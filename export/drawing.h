// What the two drawing writers (SVG, DXF) share: the export options taken from the document
// settings, the clean-up that keeps empty parts and non-finite numbers out of every file, the
// outline extent and the name rule for ids and layers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/settings.h"
#include "scene/scene_part.h"

namespace dentara::exports {

struct ExportOptions {
    document::UnitSystem unitSystem = document::UnitSystem::Metric;
    bool marks = true;         // centre marks
    bool labels = true;        // engraved labels
    bool guides = true;        // guide circles
    double tolerance = 0.002;  // the curve tolerance, mm
    friend bool operator==(const ExportOptions&, const ExportOptions&) = default;
};

// The options a document's settings give: units, centre marks, labels, guides, tolerance.
ExportOptions exportOptions(const document::Settings& settings);

// Millimetres per inch: imperial files are written in inches.
inline constexpr double kMmPerInch = 25.4;

// 1/25.4 for imperial files, else 1.
double unitScale(const ExportOptions& options);

// The parts that can be drawn: each keeps only its world loops that have segments and finite
// coordinates throughout, and only its finite marks, label points and guides; a part left
// without a loop is dropped whole. Empty when nothing can be drawn.
std::vector<scene::ScenePart> drawableParts(std::vector<scene::ScenePart> parts);

// `parts` itself when drawableParts would keep everything (the usual case, which then costs a
// scan and no copy), else the drawable parts, kept in `storage`.
const std::vector<scene::ScenePart>& drawableOnly(const std::vector<scene::ScenePart>& parts,
                                                  std::vector<scene::ScenePart>& storage);

struct Extent {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // mm, world
};

// The box round every end and control point of every world loop; nothing without any.
std::optional<Extent> outlineExtent(const std::vector<scene::ScenePart>& parts);

// `name` with every run of characters other than ASCII letters, digits, "_" and "-" replaced
// by one "_".
std::string safeName(std::string_view name);

}  // namespace dentara::exports
