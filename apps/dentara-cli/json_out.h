// JSON forms of outlines for the command-line program: a segment is [x0, y0, …, x3, y3] (mm).
#pragma once

#include <nlohmann/json.hpp>

#include "core/geometry/curves.h"
#include "core/solver/mesh_pair.h"

namespace dentara::cli {

using Json = nlohmann::ordered_json;

Json segmentJson(const Segment& s);
Json segmentsJson(const geometry::Segments& segments);
Json typesJson(const geometry::CurveTypes& types);
Json loopsJson(const std::vector<Loop>& loops);

// Adds a shape's `types`, `segments` (all loops concatenated) and `loops` members to j.
void addOutline(Json& j, const geometry::Segments& outline, const geometry::CurveTypes& types,
                const std::vector<Loop>& loops);

// "external", "ringChild", "ringParent", "rackChild", "rackParent".
std::string_view pairKindName(solver::PairKind kind);
// The pair record's numbers and its engine's contact range.
Json pairJson(const solver::MeshPair& pair);

}  // namespace dentara::cli
