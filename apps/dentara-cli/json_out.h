// JSON forms of outlines for the command-line program: a segment is [x0, y0, …, x3, y3] (mm).
#pragma once

#include <nlohmann/json.hpp>

#include "core/geometry/curves.h"

namespace dentara::cli {

using Json = nlohmann::ordered_json;

Json segmentJson(const Segment& s);
Json segmentsJson(const geometry::Segments& segments);
Json typesJson(const geometry::CurveTypes& types);
Json loopsJson(const std::vector<Loop>& loops);

}  // namespace dentara::cli
