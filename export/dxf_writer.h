// The AutoCAD R12 ASCII DXF drawing ("AC1009") for laser cutters and CAM: every world loop as a
// closed POLYLINE flattened from its Béziers (R12 has no splines), each part on a layer of its
// own, with layers for its centre marks, guide circles and label strokes when asked for.
// Coordinates are world millimetres (or inches), y up, unshifted.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "export/drawing.h"
#include "scene/scene_part.h"

namespace dentara::exports {

// Coordinates are rounded to this many decimals.
inline constexpr int kDxfDecimals = 6;

// Outlines are never flattened finer than 0.5 µm: finer steps only multiply the vertices a
// cutter's controller has to read, far below any machine's resolution.
inline constexpr double kMinDxfFlattening = 0.0005;

// R12 layer names hold at most 31 characters.
inline constexpr std::size_t kMaxLayerName = 31;

// The flattening tolerance for a curve tolerance: max(kMinDxfFlattening, tolerance), 0.002 for
// a tolerance that is not a positive finite number. mm.
double dxfFlattening(double tolerance);

// The layer of a text: its safe name cut to kMaxLayerName characters ("_" for an empty one).
std::string layerName(std::string_view text);

// Writes the file for `parts` (drawableParts keeps out what cannot be drawn). Never throws of
// its own accord.
void writeDxf(std::ostream& out, const std::vector<scene::ScenePart>& parts,
              const ExportOptions& options);

// The same file as one string, for callers that keep the bytes.
std::string dxfDocument(const std::vector<scene::ScenePart>& parts, const ExportOptions& options);

}  // namespace dentara::exports
