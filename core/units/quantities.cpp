// The unit table, the unit systems' choices and the conversions between internal and shown values.
#include "core/units/quantities.h"

#include <array>
#include <cmath>

#include "core/units/conversions.h"

namespace dentara::units {

namespace {

// One row of kUnits. Keys are lower case with no separators, the form unitKey gives typed text, so
// "N·m" and "N.m" both find "nm", which here is a torque unit.
struct UnitEntry {
    std::string_view key;
    Quantity quantity;
    double factor;  // internal units per one of this unit; px is worked out from the context
};

// Pixels per mm assumed when the context gives no usable scale; the document's default scale.
constexpr double kDefaultPxPerMm = 4;

// Internal units follow from the factors of 1: mm, radians, rpm, N·m, W and N. Each key appears
// once, so the first match in findUnit is the only one. The 0 stored for px is never returned,
// because unitFactor works px out from the context.
constexpr std::array<UnitEntry, 26> kUnits = {{
    {"mm", Quantity::Length, 1},
    {"cm", Quantity::Length, 10},
    {"m", Quantity::Length, 1000},
    {"in", Quantity::Length, 25.4},
    {"\"", Quantity::Length, 25.4},
    {"ft", Quantity::Length, 304.8},
    {"px", Quantity::Length, 0},
    {"deg", Quantity::Angle, kDegree},
    {"°", Quantity::Angle, kDegree},
    {"rad", Quantity::Angle, 1},
    {"rpm", Quantity::Speed, 1},
    {"rps", Quantity::Speed, 60},
    {"%", Quantity::Percent, 0.01},
    {"nm", Quantity::Torque, 1},
    {"nmm", Quantity::Torque, 0.001},
    {"ncm", Quantity::Torque, 0.01},
    {"knm", Quantity::Torque, 1000},
    {"lbfin", Quantity::Torque, 0.112984829},
    {"lbfft", Quantity::Torque, 1.355817948},
    {"ozin", Quantity::Torque, 0.00706155183},
    {"w", Quantity::Power, 1},
    {"kw", Quantity::Power, 1000},
    {"hp", Quantity::Power, 745.699872},
    {"n", Quantity::Force, 1},
    {"kn", Quantity::Force, 1000},
    {"lbf", Quantity::Force, 4.44822162},
}};

// A linear search by exact, case-sensitive match, so a key must already be lower case: "MM" finds
// nothing and gives nullptr.
const UnitEntry* findUnit(std::string_view key) {
    for (const UnitEntry& e : kUnits)
        if (e.key == key) return &e;
    return nullptr;
}

constexpr std::array<std::string_view, 8> kQuantityNames = {"plain",   "length", "angle", "speed",
                                                            "percent", "torque", "power", "force"};

}  // namespace

// Indexes kQuantityNames by the enumerator's value, so that array's order must stay the order of
// Quantity's enumerators.
std::string_view quantityName(Quantity quantity) {
    return kQuantityNames[static_cast<size_t>(quantity)];
}

// The inverse of quantityName: a name not in the table, including a capitalised one, gives
// nullopt.
std::optional<Quantity> quantityNamed(std::string_view name) {
    for (size_t i = 0; i < kQuantityNames.size(); ++i)
        if (kQuantityNames[i] == name) return static_cast<Quantity>(i);
    return std::nullopt;
}

std::string_view unitSystemName(UnitSystem system) {
    return system == UnitSystem::Imperial ? "imperial" : "metric";
}

// Any other name, whether empty, misspelt or capitalised, falls back to Metric rather than
// failing.
UnitSystem unitSystemNamed(std::string_view name) {
    return name == "imperial" ? UnitSystem::Imperial : UnitSystem::Metric;
}

std::optional<Quantity> unitQuantity(std::string_view key) {
    const UnitEntry* e = findUnit(key);
    if (!e) return std::nullopt;
    return e->quantity;
}

// For px the factor is the inverse of the screen scale: at 4 px per mm, 1 px is 0.25 mm. A zero,
// negative or non-finite scale uses kDefaultPxPerMm.
std::optional<double> unitFactor(std::string_view key, const UnitContext& context) {
    const UnitEntry* e = findUnit(key);
    if (!e) return std::nullopt;
    if (e->key == "px") {
        const double pxPerMm = std::isfinite(context.pxPerMm) && context.pxPerMm > 0
                                   ? context.pxPerMm
                                   : kDefaultPxPerMm;
        return 1 / pxPerMm;
    }
    return e->factor;
}

// Angle, speed and percent keep one unit in both systems. Plain has none, so its bare numbers are
// never scaled.
std::optional<std::string_view> defaultUnit(Quantity quantity, UnitSystem system) {
    const bool imperial = system == UnitSystem::Imperial;
    switch (quantity) {
        case Quantity::Plain:
            return std::nullopt;
        case Quantity::Length:
            return imperial ? "in" : "mm";
        case Quantity::Angle:
            return "deg";
        case Quantity::Speed:
            return "rpm";
        case Quantity::Percent:
            return "%";
        case Quantity::Torque:
            return imperial ? "lbfin" : "nm";
        case Quantity::Power:
            return imperial ? "hp" : "w";
        case Quantity::Force:
            return imperial ? "lbf" : "n";
    }
    // Reached only for a value outside the enumerators listed above.
    return std::nullopt;
}

// An explicit unit in the context wins over the system's default and is returned exactly as given.
std::optional<std::string> fieldUnit(Quantity quantity, const UnitContext& context) {
    if (context.unit) return context.unit;
    if (const auto key = defaultUnit(quantity, context.unitSystem)) return std::string(*key);
    return std::nullopt;
}

// Divides by the unit's factor: 25.4 internal mm in an imperial length field shows as 1. Without a
// unit, or with an unknown key, the value passes through unchanged.
double toDisplay(double value, Quantity quantity, const UnitContext& context) {
    const auto key = fieldUnit(quantity, context);
    const auto factor = key ? unitFactor(*key, context) : std::nullopt;
    return factor ? value / *factor : value;
}

// The inverse of toDisplay: 1 shown in an imperial length field becomes 25.4 internal mm.
double fromDisplay(double value, Quantity quantity, const UnitContext& context) {
    const auto key = fieldUnit(quantity, context);
    const auto factor = key ? unitFactor(*key, context) : std::nullopt;
    return factor ? value * *factor : value;
}

// Keys with no entry, such as cm, rad or kw, are shown as the key itself.
std::string displayLabel(std::string_view key) {
    struct Label {
        std::string_view key, text;
    };
    static constexpr Label kLabels[] = {
        {"mm", "mm"}, {"in", "in"},  {"deg", "deg"},      {"rpm", "rpm"},
        {"%", "%"},   {"nm", "N·m"}, {"lbfin", "lbf·in"}, {"w", "W"},
        {"hp", "hp"}, {"n", "N"},    {"lbf", "lbf"},      {"px", "px"},
    };
    for (const Label& l : kLabels)
        if (l.key == key) return std::string(l.text);
    return std::string(key);
}

// Empty when the field has no unit, and formatQuantity then adds no blank or label.
std::string unitLabel(Quantity quantity, const UnitContext& context) {
    const auto key = fieldUnit(quantity, context);
    return key ? displayLabel(*key) : std::string();
}

}  // namespace dentara::units
