// The arithmetic every numeric input field accepts: numbers with units, + − × ÷ and brackets,
// e.g. "3/4in", "20 + 5", "(12.7 - 2)/2 mm". Evaluated to the field's internal unit.
#pragma once

#include <string>
#include <string_view>

#include "core/units/quantities.h"

namespace dentara::units {

// Brackets and signs nested deeper than this are refused with kTooDeeplyNested: the evaluator
// recurses once per level, and a pasted wall of brackets must not run it out of stack.
inline constexpr int kMaxNesting = 100;
inline constexpr const char* kTooDeeplyNested = "Too deeply nested";

struct ParseResult {
    bool ok = false;
    double value = 0;        // when ok: finite, in the internal unit of the context's quantity
    std::string error = {};  // when not ok: one short message, shown as the field's tooltip
    friend bool operator==(const ParseResult&, const ParseResult&) = default;
};

// Evaluates `text` (UTF-8) as a value of `context.quantity`. A bare number is read in the
// field's unit (fieldUnit); a number followed by a unit of the field's quantity is converted.
// Never throws: empty, malformed, unit-mismatched or non-finite input gives a message such as
// "Empty", "Unexpected end", "Missing )", "Division by zero" or `Unknown unit "furlongs"`.
// Work is linear in the length of the text.
ParseResult parseQuantity(std::string_view text, const UnitContext& context);

}  // namespace dentara::units
