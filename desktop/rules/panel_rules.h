// The property panel's own arithmetic, free of widgets: the signature that decides when the
// sections are built anew, the module steps, the wrap of placement angles, the proposals for a
// bolt circle in the free band and for a chain wheel's hub.
#pragma once

#include <optional>
#include <string>

#include "core/document/document.h"
#include "core/units/quantities.h"

namespace dentara::ui {

// What the panel's fields are built from: the selected object's id, kind, parent's kind,
// connection, roles, hole types, unit system, belt, chain, hub sides, rack display, the drives
// with their load modes, the object count, the view mode and the helix form ("none" and the
// drive count without a selection). Two documents with the same signature have the same fields.
std::string panelSignature(const document::Document& doc, document::ViewMode mode);

// One click of a module stepper (direction ±1), in mm. Metric: "+" adds 0.1 below 1, 0.2 below 2,
// else 1; "–" takes 1 above 2, 0.2 above 1, else 0.1; rounded to 0.01, at least 0.05. Imperial
// works on the diametral pitch P = 25.4/m: the step is 0.2 up to P 5, 0.5 up to 10, else 1; "+"
// lowers P (a coarser tooth), "–" raises it; the module is 25.4 / max(0.5, P).
double moduleStep(double module, int direction, bool imperial);

// An angle (rad) wrapped into −π … π, as the placement fields store it.
double wrapAngle(double angle);

// The ring a bolt circle may use, mm, from the part's radii.
struct FreeBand {
    double lo = 0;  // inner edge: centre hole (or inner radius + margin) plus the wall
    double hi = 0;  // outer edge: outer radius less the margin and the wall
    double width() const { return hi > lo ? hi - lo : 0; }
};
// `outer`: the radius the holes stay inside (a gear's root, a ring's outer radius); `inner`: the
// radius they stay outside, when the band has one (a ring's root); `centre`: the centre hole's
// radius (0 without one); `module`: the part's module (a wheel set's pitch / π).
FreeBand freeBand(double outer, std::optional<double> inner, double centre, double module);

// The bolt circle the band suggests: radius in the middle, diameter min(3, 0.9·width).
document::Screws proposedScrews(const FreeBand& band);
// `screws` with `count` holes: the diameter becomes min(its own (the proposal's when 0), the
// proposal's); the radius stays when positive and holes of that diameter fit in the band, else
// it becomes the proposal's.
document::Screws withScrewCount(document::Screws screws, int count, const FreeBand& band);

// A chain wheel's hub after choosing `side`: a positive diameter is kept, else 2·min(rMax,
// max(rMin + 2, 1.8·rMin)); a width above the body's is kept, else max(body, width over the
// plates); proposals rounded to 0.5 mm.
document::Hub withHubSide(document::Hub hub, document::HubSide side, double rMin, double rMax,
                          double body, double overPlates);

}  // namespace dentara::ui
