// How the stage shows a rack through its display window: the teeth of an endless rack cut off
// at the window's ends ("cut" and "fade"), the opacity ramps of a faded rack, and which teeth the
// construction curves are built for. The window itself and the exact outline are
// geometry/rack.h.
#pragma once

#include <optional>

#include "core/common/point.h"
#include "core/geometry/rack.h"
#include "core/pass/geometry_pass.h"

namespace dentara::scene {

// The height (rack frame, mm) of the rack's outline above x: the tip line on a tooth's top, the
// drawn root line between teeth, straight flanks between. Tooth centres at p/2 + k·p.
double rackToothHeight(const geometry::Rack& rack, double x);

// The body of an endless rack slid by s (mm, in [0, p)) seen through the window x0 … x1: up the
// left end to the outline, every tooth corner strictly inside the window, down the right end and
// back along the bottom (−hf − body). Closed (first point not repeated), rack frame, mm.
Polyline rackWindowPolygon(const geometry::Rack& rack, double x0, double x1, double s);

// The slide of an endless rack's teeth for a travel T (mm): T mod p, in [0, p).
double rackSlide(double travel, double p);

// A faded rack's ramp: opacity 0 at x0, 1 from the fraction q to 1 − q, 0 at x1, with
// q = min(margin, max(2p, margin/2)) / (x1 − x0), never beyond 0.5.
double fadeFraction(const geometry::RackWindow& window, double p);

// The teeth whose construction curves an endless rack draws: ⌊x0/p⌋ − 2 to ⌈x1/p⌉ + 1, and the
// rectangle they are clipped to, from the root of the body less one module to one module above
// the tips (rack frame, mm).
struct RackConstruction {
    geometry::ToothRange teeth{};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const RackConstruction&, const RackConstruction&) = default;
};
RackConstruction rackConstruction(const geometry::Rack& rack, const geometry::RackWindow& window);

// The window a rack is shown through: the kinematic state's, or, without one, the rack's own
// teeth about its origin as a finite rack.
geometry::RackWindow shownWindow(const pass::RackGeometry& geometry,
                                 const std::optional<geometry::RackWindow>& window);

}  // namespace dentara::scene
