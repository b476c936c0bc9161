// The basic rack: its record, the outline of any run of its teeth, and the window of a finite
// or faded rack (which teeth are shown and how its travel wraps). Where the rack sits in the
// world is the solver's business.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/cache.h"
#include "core/geometry/curves.h"

namespace dentara::geometry {

// Rack frame: x along the rack, y towards the tooth tips, pitch line at y = 0, mm. Tooth k (any
// integer) is centred at x = (k + ½)·p; the tooth spaces sit at whole pitches.
struct Rack {
    double m = 0;      // transverse module, mm
    double alpha = 0;  // transverse pressure angle, rad
    double p = 0;      // pitch π·m, mm
    double ha = 0;     // addendum: tip line at y = ha, mm
    double hf = 0;     // dedendum: nominal root line at y = −hf, mm
    double body = 0;   // body height below the nominal root line, mm
    double wt = 0;     // half tooth width on the tip line, mm
    double wr = 0;     // half tooth width on the nominal root line, mm
    // Above about 32° the flanks of neighbouring teeth would cross above the root line. They are
    // then cut off where the root land between them is kMinRootLand wide, and that land lies at
    // y = −hr instead of −hf; otherwise hr = hf and wf = wr.
    double hr = 0;  // depth of the drawn root lands below the pitch line, mm
    double wf = 0;  // half tooth width at the drawn root lands, mm
    bool flanksClamped = false;
    friend bool operator==(const Rack&, const Rack&) = default;
};

// Narrowest root land between neighbouring teeth, in modules, below which the flanks are cut.
inline constexpr double kMinRootLand = 0.02;

// The most teeth a window or an outline ever holds: enough for any rack the panel allows (1000
// teeth) and any sensible margin, few enough that a typed margin cannot exhaust memory.
inline constexpr int kMaxRackTeeth = 4000;

// m in mm, alpha in rad, body as a multiple of m (3 when 0, negative or not finite).
Rack rackProfile(double m, double alpha, double body);

// The cache key of rackProfile(m, alpha, body): its three inputs.
CacheKey rackProfileKey(double m, double alpha, double body);

struct RackOutline {
    Loop loop{};  // clockwise: up the left end, along the teeth, down the right end, back below
    CurveTypes types{};
};

// Straight segments for teeth first … last: 4n + 4 of them for n teeth. last < first counts as
// one tooth; runs longer than kMaxRackTeeth are cut to that many from `first`.
RackOutline rackOutline(const Rack& rack, int first, int last);

enum class RackMode { Fade, Cut, Length };

// What the window needs to know of the document and its geometry.
struct RackWindowInput {
    RackMode mode = RackMode::Fade;
    double p = 0;                       // the rack's pitch, mm
    int teeth = 16;                     // the rack's length in teeth ("length" mode), at least 1
    std::optional<double> endMargin{};  // mm; absent = automatic
    double parentTip = 0;               // tip radius of the parent gear, mm; 0 when none
    struct Contact {
        double position = 0;  // contact distance along the rack, mm
        double tip = 0;       // tip radius of the meshing child, mm
    };
    std::vector<Contact> children{};  // the rack's children connected by mesh, ascending id
};

struct RackWindow {
    RackMode mode = RackMode::Fade;
    double x0 = 0, x1 = 0;  // the window's ends in rack coordinates, mm
    int k0 = 0;             // first tooth ("length" mode only)
    double lo = 0, hi = 0;  // smallest and largest contact position along the rack, mm
    double margin = 0;      // end margin used, mm
    double autoMargin = 0;  // the automatic margin: largest tip radius plus one pitch, mm
    int teeth = 1;          // teeth in the window, 1 … kMaxRackTeeth
    bool capped = false;    // the window asked for more than kMaxRackTeeth teeth
    friend bool operator==(const RackWindow&, const RackWindow&) = default;
};

RackWindow rackWindow(const RackWindowInput& input);

struct ToothRange {
    int first = 0, last = 0;
    friend bool operator==(const ToothRange&, const ToothRange&) = default;
};

// The teeth to build for a rack moved by `shift` (mm along its x axis).
ToothRange rackToothRange(const RackWindow& window, double p, double shift);

// The shift (mm) to apply to the rack frame for a travel (mm). Outside "length" mode it is the
// travel; a finite rack wraps by whole periods so that it never leaves its gears.
double rackShift(const RackWindow& window, double p, double travel);

}  // namespace dentara::geometry
