// The basic rack's trapezoidal teeth, with the flank clamp for steep pressure angles, and the
// window arithmetic of finite and faded racks.
#include "core/geometry/rack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dentara::geometry {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAddendum = 1.0;     // ×m
constexpr double kDedendum = 1.25;    // ×m
constexpr double kDefaultBody = 3.0;  // ×m, when no body height is given
// Window lengths a hair short of a whole pitch still count it (rounding of x1 − x0).
constexpr double kWholeToothSlack = 1e-9;
// Tooth indices are kept within this so that rounding a far travel never overflows an int.
constexpr double kIndexLimit = 1e9;

int nearestIndex(double v) {
    if (!std::isfinite(v)) return 0;
    return int(std::floor(std::clamp(v, -kIndexLimit, kIndexLimit) + 0.5));
}

int cappedTeeth(double teeth, bool& capped) {
    capped = !(teeth <= kMaxRackTeeth);  // NaN and infinities too
    if (capped) return kMaxRackTeeth;
    return std::max(1, int(teeth));
}

}  // namespace

CacheKey rackProfileKey(double m, double alpha, double body) {
    return CacheKey("rack").add(m).add(alpha).add(body);
}

Rack rackProfile(double m, double alpha, double body) {
    Rack rack;
    rack.m = m;
    rack.alpha = alpha;
    rack.p = kPi * m;
    rack.ha = kAddendum * m;
    rack.hf = kDedendum * m;
    rack.body = (body > 0 && std::isfinite(body) ? body : kDefaultBody) * m;
    const double t = std::tan(alpha);
    rack.wt = rack.p / 4 - rack.ha * t;
    rack.wr = rack.p / 4 + rack.hf * t;
    rack.hr = rack.hf;
    rack.wf = rack.wr;
    // Neighbouring flanks leave the land p − 2·wr = m·(π/2 − 2.5·tan α) at the root line, which
    // vanishes at 32.1°. Past the point where it is narrower than kMinRootLand, each flank stops
    // where the land has that width, and the land rises with it.
    const double land = kMinRootLand * m;
    if (rack.p - 2 * rack.wr < land && t > 0) {
        rack.flanksClamped = true;
        rack.wf = (rack.p - land) / 2;
        rack.hr = (rack.wf - rack.p / 4) / t;
    }
    return rack;
}

RackOutline rackOutline(const Rack& rack, int first, int last) {
    last = std::max(first, last);
    if (double(last) - first + 1 > kMaxRackTeeth) last = first + kMaxRackTeeth - 1;
    const double p = rack.p;
    const double L = first * p, R = (double(last) + 1) * p;
    const double B = -rack.hf - rack.body;
    const double yr = -rack.hr;
    RackOutline out;
    Segments& s = out.loop.segments;
    s.reserve(4 * (size_t(last) - first + 1) + 4);
    out.types.reserve(s.capacity());
    Point at{L, B};
    const auto to = [&](Point next, CurveType type) {
        s.push_back(lineSegment(at, next));
        out.types.push_back(type);
        at = next;
    };
    to({L, yr}, CurveType::Rim);
    for (int k = first; k <= last; ++k) {
        const double c = (k + 0.5) * p;
        to({c - rack.wf, yr}, CurveType::Root);
        to({c - rack.wt, rack.ha}, CurveType::Line);
        to({c + rack.wt, rack.ha}, CurveType::Tip);
        to({c + rack.wf, yr}, CurveType::Line);
    }
    to({R, yr}, CurveType::Root);
    to({R, B}, CurveType::Rim);
    to({L, B}, CurveType::Rim);
    return out;
}

RackWindow rackWindow(const RackWindowInput& in) {
    RackWindow w;
    w.mode = in.mode;
    double tip = std::max(0.0, in.parentTip);
    for (const auto& child : in.children) {
        w.lo = std::min(w.lo, child.position);
        w.hi = std::max(w.hi, child.position);
        tip = std::max(tip, child.tip);
    }
    w.autoMargin = tip + in.p;
    w.margin = in.endMargin ? std::max(0.0, *in.endMargin) : w.autoMargin;
    if (in.mode == RackMode::Length) {
        w.teeth = cappedTeeth(in.teeth, w.capped);
        w.k0 = nearestIndex((w.lo + w.hi) / 2 / in.p - w.teeth / 2.0);
        w.x0 = w.k0 * in.p;
        w.x1 = (double(w.k0) + w.teeth) * in.p;
    } else {
        w.x0 = w.lo - w.margin;
        w.x1 = w.hi + w.margin;
        w.teeth = cappedTeeth(std::floor((w.x1 - w.x0) / in.p + kWholeToothSlack), w.capped);
    }
    return w;
}

ToothRange rackToothRange(const RackWindow& window, double p, double shift) {
    const int n = std::clamp(window.teeth, 1, kMaxRackTeeth);
    const int first = window.mode == RackMode::Length
                          ? window.k0
                          : nearestIndex(((window.x0 + window.x1) / 2 - shift) / p - n / 2.0);
    return {first, first + n - 1};
}

double rackShift(const RackWindow& window, double p, double travel) {
    if (window.mode != RackMode::Length) return travel;
    // Shifts in [a, b] keep one pitch of rack beyond every contact at both ends.
    const double a = window.hi + p - window.x1;
    const double b = window.lo - p - window.x0;
    const double freeTeeth = std::floor((b - a) / p + kWholeToothSlack);
    const double period = freeTeeth >= 1 ? freeTeeth * p : window.teeth * p;
    if (!(period > 0) || !std::isfinite(period) || !std::isfinite(travel)) return travel;
    const double c = (a + b) / 2;
    double wrapped = std::fmod(travel - c + period / 2, period);
    if (wrapped < 0) wrapped += period;
    if (wrapped >= period) wrapped = 0;  // fmod of a value a hair below a multiple
    return c + wrapped - period / 2;
}

}  // namespace dentara::geometry
