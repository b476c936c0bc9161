// Quantity kinds, their units and the two unit systems, and the unit context that every
// formatter and input field is handed. Formatting is format.h; typed expressions are expression.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dentara::units {

// Internal units: Length mm, Angle rad, Speed rpm, Percent a fraction (0.25 for 25 %),
// Torque N·m, Power W, Force N. Plain values (module, counts, ratios) take no unit at all.
enum class Quantity { Plain, Length, Angle, Speed, Percent, Torque, Power, Force };

// The document's `unitSystem` setting; a name that is neither counts as metric.
enum class UnitSystem { Metric, Imperial };

// The unit choices of one field. The application builds it from the document settings.
struct UnitContext {
    UnitSystem unitSystem = UnitSystem::Metric;
    double pxPerMm = 4;  // the document's `scale`: screen pixels per mm at 100 % zoom
    std::optional<std::string> unit = {};  // a unit key that overrides the system's choice
    Quantity quantity = Quantity::Plain;   // what a parsed text must be (parseQuantity only)
    friend bool operator==(const UnitContext&, const UnitContext&) = default;
};

// "plain", "length", "angle", "speed", "percent", "torque", "power", "force".
std::string_view quantityName(Quantity quantity);
// The kind with that name, or nothing.
std::optional<Quantity> quantityNamed(std::string_view name);

// "metric" or "imperial".
std::string_view unitSystemName(UnitSystem system);
// Imperial for "imperial", metric for anything else.
UnitSystem unitSystemNamed(std::string_view name);

// Keys are lower case, as the expression tokenizer makes them: "mm", "in", "\"" (the inch
// mark), "deg", "°", "nm", "lbfin", "%", ... The quantity a key measures, or nothing when the
// key is unknown.
std::optional<Quantity> unitQuantity(std::string_view key);

// How many internal units one of `key` is (25.4 for "in"), or nothing for an unknown key.
// "px" is 1/pxPerMm mm; a context whose pxPerMm is not a positive finite number counts as 4.
std::optional<double> unitFactor(std::string_view key, const UnitContext& context);

// The unit a unit system shows for a quantity ("in" for imperial lengths); nothing for plain.
std::optional<std::string_view> defaultUnit(Quantity quantity, UnitSystem system);

// The unit a field shows and assumes for bare numbers: the context's `unit` when it has one,
// else the system's default for the quantity.
std::optional<std::string> fieldUnit(Quantity quantity, const UnitContext& context);

// Internal value → the number shown in the field's unit, and back. A field without a unit, or
// with an unknown one, leaves the value unchanged.
double toDisplay(double value, Quantity quantity, const UnitContext& context);
double fromDisplay(double value, Quantity quantity, const UnitContext& context);

// The text written after a value: "mm", "N·m", "lbf·in", "W", ...; an unlisted key as itself.
std::string displayLabel(std::string_view key);

// The display label of the field's unit, or "" when the field has none.
std::string unitLabel(Quantity quantity, const UnitContext& context);

}  // namespace dentara::units
