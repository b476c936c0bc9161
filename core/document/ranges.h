// The accepted range of every number a design holds, in one table: the loader repairs stored
// values into it, the editing operations keep edits inside it, and dentara-cli checks its
// options and writes its help texts from it. The limits are those of the property panel; where
// the panel sets none, a bound far beyond any real part keeps every value finite through a whole
// train (speeds, torques and angles are sums and products of these).
#pragma once

#include <array>
#include <cstddef>
#include <numbers>

#include "core/document/parameters.h"
#include "core/units/quantities.h"

namespace dentara::document {

// The numeric fields of the document. Fields that share one range share one entry (every hole
// length, both screw lengths); the comment names the file keys.
enum class Field {
    // Settings.
    CurveTolerance,  // curveTolerance
    Scale,           // scale (pixels per mm)
    // Drives.
    Rpm,        // rpm
    LoadValue,  // load.value, N·m or W by the load mode
    // Every object.
    Position,         // x, y of the root
    Angle,            // angle: a connection direction or an axle phase
    ContactDistance,  // angle of a child of a rack, a length along the rack
    LoadShare,        // loadShare
    // Gears, internal gears, racks and planetary sets.
    GearTeeth,      // N of a gear
    InternalTeeth,  // N of an internal gear
    Module,         // module
    PressureAngle,  // pressureAngle
    Shift,          // shift
    Backlash,       // backlash
    Thickness,      // thickness
    Rim,            // rim
    RackTeeth,      // teeth
    BodyHeight,     // bodyHeight
    EndMargin,      // endMargin when set
    SunTeeth,       // sunN
    PlanetTeeth,    // planetN
    RingTeeth,      // ringN
    Planets,        // planets
    // Chain and belt wheel sets.
    ChainTeeth,      // wheels[i].N of a chain set
    BeltTeeth,       // wheels[i].N of a belt set
    FlatDiameter,    // wheels[i].D of a belt set
    DistanceTarget,  // distanceTarget
    Chamfer,         // chamfer when set
    // Helix, holes, screws and hubs.
    HelixAngle,   // helix.angle
    HelixGap,     // helix.gap when set
    HoleLength,   // hole d, flat, af, bcd, bore, clearance
    NutCount,     // hole count (nut traps)
    ScrewCount,   // screws count
    ScrewLength,  // screws r, d
    HubLength,    // hub d, w
};

struct ParameterRange {
    Field field{};
    // Limits and default in the document's units: mm, rad, rpm, N·m or W, a fraction, a count.
    double min = 0;
    double max = 0;
    bool whole = false;  // a count: only whole numbers
    // What a new design or part starts with: where kinds or wheels differ, the first kind's (in
    // the order of the type buttons) and the primary wheel's. Fields that start absent
    // (loadShare, endMargin, gap) give 0; chamfer gives the 10° that absent stands for.
    double defaultValue = 0;
    units::Quantity quantity = units::Quantity::Plain;  // how a field shows the value
    friend bool operator==(const ParameterRange&, const ParameterRange&) = default;
};

// The longest length a part may have, mm. A 400-tooth ring of module 100 is 40 m across.
inline constexpr double kMaxPartLength = 100'000;
// How far from the origin the root may stand and how far along a rack a gear may sit, mm.
inline constexpr double kMaxPosition = 1'000'000;
// The largest placement angle, rad: a thousand turns either way. The panel keeps angles within
// half a turn; more only comes from files.
inline constexpr double kMaxAngle = 2000 * std::numbers::pi;
// The fastest a drive may turn, rpm: beyond any spindle, and with stage ratios of at most about
// a hundred it takes well over a hundred stages to leave the range of a double.
inline constexpr double kMaxRpm = 100'000;
// The largest load on a drive: a mega-newton-metre, or a megawatt.
inline constexpr double kMaxLoad = 1'000'000;

inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::HubLength) + 1;

// In the order of Field (checked below). Columns: field, min, max, whole, default, quantity.
inline constexpr std::array<ParameterRange, kFieldCount> kParameterRanges = [] {
    using enum Field;
    constexpr auto plain = units::Quantity::Plain, length = units::Quantity::Length,
                   angle = units::Quantity::Angle, speed = units::Quantity::Speed,
                   share = units::Quantity::Percent;
    constexpr double deg = kDegree, far = kMaxPartLength;
    return std::array<ParameterRange, kFieldCount>{{
        // clang-format off
        {CurveTolerance,  0.0001,        0.05,         false, 0.002,    length},
        {Scale,           0.01,          1000,         false, 4,        plain},
        {Rpm,             -kMaxRpm,      kMaxRpm,      false, 6,        speed},
        {LoadValue,       0,             kMaxLoad,     false, 1,        plain},
        {Position,        -kMaxPosition, kMaxPosition, false, 0,        length},
        {Angle,           -kMaxAngle,    kMaxAngle,    false, 0,        angle},
        {ContactDistance, -kMaxPosition, kMaxPosition, false, 0,        length},
        {LoadShare,       0,             1,            false, 0,        share},
        {GearTeeth,       4,             400,          true,  15,       plain},
        {InternalTeeth,   12,            400,          true,  30,       plain},
        {Module,          0.05,          100,          false, 2,        length},
        {PressureAngle,   10 * deg,      35 * deg,     false, 20 * deg, angle},
        {Shift,           -1,            2,            false, 0,        plain},
        {Backlash,        0,             5,            false, 0,        length},
        {Thickness,       0.1,           far,          false, 6,        length},
        {Rim,             0.5,           far,          false, 6,        length},
        {RackTeeth,       1,             1000,         true,  16,       plain},
        {BodyHeight,      0.5,           far,          false, 6,        length},
        {EndMargin,       0,             far,          false, 0,        length},
        {SunTeeth,        4,             300,          true,  12,       plain},
        {PlanetTeeth,     4,             300,          true,  9,        plain},
        {RingTeeth,       12,            400,          true,  30,       plain},
        {Planets,         1,             12,           true,  3,        plain},
        {ChainTeeth,      6,             200,          true,  18,       plain},
        {BeltTeeth,       8,             300,          true,  20,       plain},
        {FlatDiameter,    2,             far,          false, 30,       length},
        {DistanceTarget,  1,             far,          false, 70,       length},
        {Chamfer,         0,             45 * deg,     false, 10 * deg, angle},
        {HelixAngle,      1 * deg,       45 * deg,     false, 20 * deg, angle},
        {HelixGap,        0,             far,          false, 0,        length},
        {HoleLength,      0,             far,          false, 5,        length},
        {NutCount,        1,             24,           true,  1,        plain},
        {ScrewCount,      0,             24,           true,  0,        plain},
        {ScrewLength,     0,             far,          false, 3,        length},
        {HubLength,       0,             far,          false, 0,        length},
        // clang-format on
    }};
}();

constexpr const ParameterRange& rangeOf(Field field) {
    return kParameterRanges[static_cast<std::size_t>(field)];
}

namespace detail {
constexpr bool inFieldOrder() {
    for (std::size_t i = 0; i < kParameterRanges.size(); ++i)
        if (static_cast<std::size_t>(kParameterRanges[i].field) != i) return false;
    return true;
}
}  // namespace detail
static_assert(detail::inFieldOrder(), "kParameterRanges must list the fields in their order");

// Whether `value` lies in the field's range (and is whole, for a count). False for NaN.
bool inRange(Field field, double value);

// `value` moved into the field's range: a count rounded to the nearest whole number (halves
// away from zero) first, then held between the limits; NaN gives the default.
double keepInRange(Field field, double value);

// A stored count as a whole number, halves away from zero, held well inside int; the count's
// range is applied afterwards. `value` must be finite.
int wholeCount(double value);

}  // namespace dentara::document
