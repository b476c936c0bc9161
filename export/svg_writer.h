// The SVG 1.1 drawing: every part's world outline as its exact cubic Béziers (straight segments
// as lines), at real size in millimetres or inches, with centre marks, labels and guide circles
// in groups of their own when the options ask for them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "export/drawing.h"
#include "scene/scene_part.h"

namespace dentara::exports {

// Coordinates are rounded to this many decimals (10 nm, 0.4 µin).
inline constexpr int kSvgDecimals = 5;

// Space round the outlines on every side, mm.
inline constexpr double kSvgMargin = 5;

// The path ids of the parts, in order: each part's safe name, "_" put before one that does not
// start with a letter or "_" (ids are XML names), and "_2", "_3", … added to a name already
// taken, so every id is valid and unique.
std::vector<std::string> svgIds(const std::vector<scene::ScenePart>& parts);

// Writes the document for `parts` (drawableParts keeps out what cannot be drawn; with nothing
// left the drawing is an empty 10 mm square). Never throws of its own accord.
void writeSvg(std::ostream& out, const std::vector<scene::ScenePart>& parts,
              const ExportOptions& options);

// The same document as one string, for callers that keep the bytes.
std::string svgDocument(const std::vector<scene::ScenePart>& parts, const ExportOptions& options);

}  // namespace dentara::exports
