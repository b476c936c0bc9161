// JSON forms of outlines for the command-line program.
#include "apps/dentara-cli/json_out.h"

namespace dentara::cli {

Json segmentJson(const Segment& s) {
    return Json::array({s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y});
}

Json segmentsJson(const geometry::Segments& segments) {
    Json out = Json::array();
    for (const Segment& s : segments) out.push_back(segmentJson(s));
    return out;
}

Json typesJson(const geometry::CurveTypes& types) {
    Json out = Json::array();
    for (const auto t : types) out.push_back(std::string(geometry::curveTypeName(t)));
    return out;
}

Json loopsJson(const std::vector<Loop>& loops) {
    Json out = Json::array();
    for (const Loop& loop : loops) out.push_back(segmentsJson(loop.segments));
    return out;
}

}  // namespace dentara::cli
