// The endless rack's window polygon and ramps. The polygon follows the drawn root lands (hr, wf),
// which are the nominal ones unless steep flanks were cut off above the root line; with the
// nominal corners the flanks of neighbouring teeth would cross there.
#include "scene/rack_view.h"

#include <algorithm>
#include <cmath>

namespace dentara::scene {

double rackToothHeight(const geometry::Rack& rack, double x) {
    const double p = rack.p;
    if (!(p > 0)) return rack.ha;
    // Distance to the nearest tooth centre p/2 + k·p.
    const double u = x - p / 2;
    const double d = std::abs(u - std::round(u / p) * p);
    if (d <= rack.wt) return rack.ha;
    if (d >= rack.wf || rack.wf <= rack.wt) return -rack.hr;
    return rack.ha - (d - rack.wt) / (rack.wf - rack.wt) * (rack.ha + rack.hr);
}

Polyline rackWindowPolygon(const geometry::Rack& rack, double x0, double x1, double s) {
    const double p = rack.p;
    const double bottom = -rack.hf - rack.body;
    Polyline poly{{x0, bottom}, {x0, rackToothHeight(rack, x0 - s)}};
    if (p > 0 && x1 > x0) {
        const auto first = static_cast<long long>(std::floor((x0 - s) / p)) - 1;
        const auto last = std::min(static_cast<long long>(std::ceil((x1 - s) / p)),
                                   first + geometry::kMaxRackTeeth + 2);
        for (long long k = first; k <= last; ++k) {
            const double e = p / 2 + static_cast<double>(k) * p + s;
            for (const Point corner : {Point{e - rack.wf, -rack.hr}, Point{e - rack.wt, rack.ha},
                                       Point{e + rack.wt, rack.ha}, Point{e + rack.wf, -rack.hr}})
                if (corner.x > x0 && corner.x < x1) poly.push_back(corner);
        }
    }
    poly.push_back({x1, rackToothHeight(rack, x1 - s)});
    poly.push_back({x1, bottom});
    return poly;
}

double rackSlide(double travel, double p) {
    if (!(p > 0) || !std::isfinite(travel)) return 0;
    double s = std::fmod(travel, p);
    if (s < 0) s += p;
    return s < p ? s : 0;  // a value a hair below a whole pitch rounds up to p
}

double fadeFraction(const geometry::RackWindow& window, double p) {
    const double span = window.x1 - window.x0;
    if (!(span > 0)) return 0.5;
    const double q = std::min(window.margin, std::max(2 * p, window.margin / 2)) / span;
    return std::clamp(q, 0.0, 0.5);
}

RackConstruction rackConstruction(const geometry::Rack& rack, const geometry::RackWindow& window) {
    const double p = rack.p > 0 ? rack.p : 1;
    const int first = static_cast<int>(std::floor(window.x0 / p)) - 2;
    const int last = std::min(static_cast<int>(std::ceil(window.x1 / p)) + 1,
                              first + geometry::kMaxRackTeeth - 1);
    return {.teeth = {first, last},
            .x0 = window.x0,
            .y0 = -rack.hf - rack.body - rack.m,
            .x1 = window.x1,
            .y1 = rack.ha + rack.m};
}

geometry::RackWindow shownWindow(const pass::RackGeometry& geometry,
                                 const std::optional<geometry::RackWindow>& window) {
    if (window) return *window;
    const int half = geometry.teeth / 2;
    geometry::RackWindow own;
    own.mode = geometry::RackMode::Length;
    own.k0 = -half;
    own.x0 = -half * geometry.pitch;
    own.x1 = (geometry.teeth - half) * geometry.pitch;
    own.teeth = geometry.teeth;
    return own;
}

}  // namespace dentara::scene
