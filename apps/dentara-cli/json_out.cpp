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

void addOutline(Json& j, const geometry::Segments& outline, const geometry::CurveTypes& types,
                const std::vector<Loop>& loops) {
    j["types"] = typesJson(types);
    j["segments"] = segmentsJson(outline);
    j["loops"] = loopsJson(loops);
}

std::string_view pairKindName(solver::PairKind kind) {
    switch (kind) {
        case solver::PairKind::External: return "external";
        case solver::PairKind::RingChild: return "ringChild";
        case solver::PairKind::RingParent: return "ringParent";
        case solver::PairKind::RackChild: return "rackChild";
        case solver::PairKind::RackParent: return "rackParent";
    }
    return "external";
}

Json pairJson(const solver::MeshPair& pair) {
    Json j;
    j["kind"] = pairKindName(pair.kind);
    j["a"] = pair.a;
    j["alphaW"] = pair.alphaW;
    j["tipReduction"] = pair.tipReduction;
    j["contactRatio"] = pair.contactRatio;
    j["lag"] = pair.lag ? Json(*pair.lag) : Json(nullptr);
    j["clamped"] = pair.clamped;
    j["noMesh"] = pair.noMesh;
    const solver::MeshEngine& e = pair.engine;
    j["engine"] = {
        {"lineLength", e.lineLength}, {"basePitch", e.basePitch}, {"sLo", e.sLo}, {"sHi", e.sHi},
        {"halfPlay", e.halfPlay},
    };
    return j;
}

}  // namespace dentara::cli
