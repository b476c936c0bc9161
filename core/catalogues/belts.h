// The belt catalogue (curvilinear GT2 and HTD, trapezoidal T, and the flat belt) and the
// outlines of a belt tooth section. The pulley grooves built from a row live with the pulley
// builder.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/common/point.h"
#include "core/geometry/belt_groove.h"
#include "core/geometry/pulley.h"

namespace dentara::catalogues {

using geometry::BeltGroove;
using geometry::BeltProfile;

// A belt tooth. mm, except `angle`.
struct BeltTooth {
    double h = 0;       // tooth height
    double r = 0;       // round profile: radius of the tooth top
    double w = 0;       // trapezoid profile: base width
    double angle = 0;   // trapezoid profile: included flank angle, degrees
    double fillet = 0;  // radius of the corners at the tooth's foot
    friend bool operator==(const BeltTooth&, const BeltTooth&) = default;
};

// One belt. Lengths in mm.
struct BeltSize {
    std::string_view key;   // the belt code stored in documents ("HTD5M")
    std::string_view name;  // what the panel shows ("HTD 5M")
    double p = 0;           // belt pitch; 0 for the flat belt
    double a = 0;           // pitch line offset: from the belt's pitch line to the outer circle
    BeltProfile profile = BeltProfile::Round;
    std::optional<BeltTooth> tooth{};    // absent for the flat belt
    double back = 0;                     // belt thickness behind the teeth
    std::optional<BeltGroove> groove{};  // absent for the flat belt
    friend bool operator==(const BeltSize&, const BeltSize&) = default;
};

// The belt a new belt wheel set uses, and the one an unknown key falls back to.
inline constexpr std::string_view kDefaultBelt = "HTD5M";

// Every row, in the order the panel lists them.
std::span<const BeltSize> beltCatalogue();

// The row for `key` (case matters); nothing for a key the catalogue does not hold.
std::optional<BeltSize> findBelt(std::string_view key);

// The row for `key`, or the "HTD5M" row for a key the catalogue does not hold.
BeltSize beltOr(std::string_view key);

// A belt tooth section lies in the belt's frame: x along the belt, y from the pitch line
// towards the wheel. The tooth stands on the base line y = a and points towards +y; a strip
// 0.35 mm deep below the base line overlaps the belt body so that the two unite cleanly.
// The loops run clockwise, foot corners filleted with radius `fillet`. A tooth without height
// or width gives an empty loop.

// Trapezoidal tooth of base width w and height h; `angle` is the included flank angle in
// degrees, 40 when 0 or not finite. A fillet longer than the flank is shortened to it, and a
// tooth too narrow for its flanks comes to a point.
Loop trapezoidBeltTooth(double a, double h, double w, double angle, double fillet);

// Round-topped tooth of height h whose top is a half circle of radius r. The radius is held
// within the height and the fillet within the straight side below the half circle.
Loop roundBeltTooth(double a, double h, double r, double fillet);

// The pulley input for N grooves of a row (the flat belt gives a Flat profile, no groove).
geometry::PulleyInput pulleyInput(const BeltSize& belt, int N);

// The tooth section of a catalogue row; empty for the flat belt.
Loop beltToothSection(const BeltSize& belt);

}  // namespace dentara::catalogues
