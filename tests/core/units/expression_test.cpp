// Field expressions: the worked table of inputs, values per quantity and unit system, every
// error message, the order in which errors win, and hostile input.
#include "core/units/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace dentara::units {
namespace {

// Radians per degree. A bare number in an angle field is read in degrees in both systems, so "20"
// is expected to give 20 · kDeg, about 0.349 rad.
constexpr double kDeg = std::numbers::pi / 180;

// Only the system and the quantity are set here, so pxPerMm and the field unit keep their
// defaults. Cases that need a pixel scale or a field-specific unit spell out the whole context
// with designated initializers instead.
UnitContext field(Quantity quantity, UnitSystem system = UnitSystem::Metric) {
    return {.unitSystem = system, .quantity = quantity};
}

// One input typed into one field: either a value (internal units) or an error message.
struct Case {
    std::string input;
    UnitContext context;
    // Expected value in internal units (mm, rad, rpm, N·m, W, N, or a fraction for percent). It is
    // compared only when error is empty.
    double value = 0;
    std::string error = {};  // empty: the input is expected to be accepted
};

// Every table row goes through here. The trace names the input, quantity and system, so a failing
// row among dozens can be found without counting entries.
void expectCase(const Case& c) {
    SCOPED_TRACE(::testing::Message()
                 << "\"" << c.input << "\" as " << quantityName(c.context.quantity) << ", "
                 << unitSystemName(c.context.unitSystem));
    const ParseResult r = parseQuantity(c.input, c.context);
    if (c.error.empty()) {
        ASSERT_TRUE(r.ok) << r.error;
        // Relative tolerance of 1e-12 with a floor of 1e-12 absolute. For 152.4 the window is
        // about 1.5e-10, and an expected 0 accepts anything within 1e-12 of zero.
        EXPECT_NEAR(r.value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
        EXPECT_TRUE(r.error.empty());
    } else {
        // On refusal the value is printed only to help diagnose a failure. Only ok and the exact
        // message text are checked.
        EXPECT_FALSE(r.ok) << "value " << r.value;
        EXPECT_EQ(r.error, c.error);
    }
}

// Fills the aggregate in member order and leaves error empty, which expectCase reads as "must be
// accepted".
Case accepts(std::string input, UnitContext context, double value) {
    return {std::move(input), context, value};
}
// The value is left at 0 and is never read for a refusal.
Case refuses(std::string input, UnitContext context, std::string error) {
    return {std::move(input), context, 0, std::move(error)};
}

// "6/2in" and "6/(1in)" both come out in inches (76.2 mm = 3 in, 152.4 mm = 6 in). A divisor built
// by arithmetic with a unit, as in "6/(1in+1in)", is refused. "6in/2in" cancels to a bare 3, read
// as 3 mm in a metric field. In the imperial field, "1 + 1mm" reads the bare 1 as 25.4 mm, so the
// sum is 26.4. "5 furlongs" gets the same message in a plain and a length field, so an unknown
// unit is reported before any check of its quantity.
TEST(ParseQuantity, WorkedExamples) {
    const UnitContext length = field(Quantity::Length);
    const UnitContext lengthImperial = field(Quantity::Length, UnitSystem::Imperial);
    const UnitContext angle = field(Quantity::Angle);
    const UnitContext torque = field(Quantity::Torque);
    const UnitContext plain = field(Quantity::Plain);
    const Case cases[] = {
        accepts("25.4", length, 25.4),
        accepts("1in", length, 25.4),
        accepts("1\"", length, 25.4),
        accepts("2,5", length, 2.5),
        accepts("3/4in", length, 19.05),
        accepts("10px", {.pxPerMm = 4, .quantity = Quantity::Length}, 2.5),
        accepts("6in/2in", length, 3),
        accepts("6/2in", length, 76.2),
        accepts("6/(1in)", length, 152.4),
        refuses("6/(1in+1in)", length, "Can't divide by a value with a unit"),
        refuses("2in*3in", length, "Can't multiply two values with units"),
        refuses("6/0", length, "Division by zero"),
        accepts("1", lengthImperial, 25.4),
        accepts("1 + 1mm", lengthImperial, 26.4),
        accepts("(1+1)in", lengthImperial, 50.8),
        refuses("(1in)mm", lengthImperial, "Unit applied twice"),
        accepts("20", angle, 20 * kDeg),
        accepts("0.5rad", angle, 0.5),
        refuses("20mm", angle, "\"mm\" is not an angle unit"),
        accepts("2 N·m", torque, 2),
        accepts("10 N.cm", torque, 0.1),
        accepts("1 lbf·in", torque, 0.112984829),
        refuses("", plain, "Empty"),
        refuses("   ", length, "Empty"),
        refuses("5 5", plain, "Unexpected \"5\""),
        refuses("(5", plain, "Missing )"),
        refuses("5*", plain, "Unexpected end"),
        refuses("5&", plain, "Unexpected \"&\""),
        refuses("5 furlongs", length, "Unknown unit \"furlongs\""),
        refuses("5 furlongs", plain, "Unknown unit \"furlongs\""),
    };
    for (const Case& c : cases) expectCase(c);
}

TEST(ParseQuantity, BareNumbersReadInTheSystemsUnit) {
    const UnitSystem metric = UnitSystem::Metric, imperial = UnitSystem::Imperial;
    const Case cases[] = {
        accepts("2", field(Quantity::Length, metric), 2),
        accepts("2", field(Quantity::Length, imperial), 50.8),
        accepts("90", field(Quantity::Angle, metric), std::numbers::pi / 2),
        accepts("90", field(Quantity::Angle, imperial), std::numbers::pi / 2),
        accepts("1500", field(Quantity::Speed, imperial), 1500),
        accepts("25", field(Quantity::Percent, metric), 0.25),
        accepts("25", field(Quantity::Percent, imperial), 0.25),
        accepts("3", field(Quantity::Torque, metric), 3),
        accepts("10", field(Quantity::Torque, imperial), 1.12984829),
        accepts("250", field(Quantity::Power, metric), 250),
        accepts("2", field(Quantity::Power, imperial), 1491.399744),
        accepts("40", field(Quantity::Force, metric), 40),
        accepts("10", field(Quantity::Force, imperial), 44.4822162),
        accepts("2.5", field(Quantity::Plain, imperial), 2.5),
        // A field-specific unit replaces the system's.
        accepts("3", {.unit = "cm", .quantity = Quantity::Length}, 30),
        accepts("3 + 1mm", {.unit = "cm", .quantity = Quantity::Length}, 31),
        accepts("8", {.pxPerMm = 2, .unit = "px", .quantity = Quantity::Length}, 4),
        accepts("8", {.unit = "furlong", .quantity = Quantity::Length}, 8),
    };
    for (const Case& c : cases) expectCase(c);
}

// Unit names match regardless of case ("1FT", "n·M"). "10px" with pxPerMm 0 is expected to give
// 2.5, the same as an explicit 4 px/mm. In "1 rad + 1" the bare term is still read as degrees,
// giving 1 + kDeg. Speed is held in rpm, so "2 rps" is 120. Torque accepts the spellings "Nm",
// "N.m" and "N·m", and "lbfft" as well as "lbf.ft".
TEST(ParseQuantity, EveryUnitIsReadInItsOwnQuantity) {
    const UnitSystem imperial = UnitSystem::Imperial;
    const Case cases[] = {
        accepts("2mm", field(Quantity::Length, imperial), 2),
        accepts("2cm", field(Quantity::Length), 20),
        accepts("0.5m", field(Quantity::Length), 500),
        accepts("1ft", field(Quantity::Length), 304.8),
        accepts("1FT", field(Quantity::Length), 304.8),
        accepts("12px", {.pxPerMm = 3, .quantity = Quantity::Length}, 4),
        accepts("10px", {.pxPerMm = 0, .quantity = Quantity::Length}, 2.5),
        accepts("45deg", field(Quantity::Angle), std::numbers::pi / 4),
        accepts("45°", field(Quantity::Angle), std::numbers::pi / 4),
        accepts("45 °", field(Quantity::Angle), std::numbers::pi / 4),
        accepts("1 rad + 1", field(Quantity::Angle), 1 + kDeg),
        accepts("2 rps", field(Quantity::Speed), 120),
        accepts("30 rpm", field(Quantity::Speed), 30),
        accepts("12.5%", field(Quantity::Percent), 0.125),
        accepts("2 Nm", field(Quantity::Torque, imperial), 2),
        accepts("2 n·M", field(Quantity::Torque), 2),
        accepts("500 N·mm", field(Quantity::Torque), 0.5),
        accepts("500 Nmm", field(Quantity::Torque), 0.5),
        accepts("1.5 kN·m", field(Quantity::Torque), 1500),
        accepts("1 lbf.ft", field(Quantity::Torque), 1.355817948),
        accepts("1 lbfft", field(Quantity::Torque), 1.355817948),
        accepts("16 oz·in", field(Quantity::Torque), 16 * 0.00706155183),
        accepts("2 kW", field(Quantity::Power, imperial), 2000),
        accepts("1 hp", field(Quantity::Power), 745.699872),
        accepts("3 W", field(Quantity::Power, imperial), 3),
        accepts("2 kN", field(Quantity::Force, imperial), 2000),
        accepts("5 N", field(Quantity::Force, imperial), 5),
        accepts("1 lbf", field(Quantity::Force), 4.44822162),
    };
    for (const Case& c : cases) expectCase(c);
}

// Messages quote the unit as lowercased text with any dot or middle dot removed: "N·m" is reported
// as "nm" and "Furlongs" as "furlongs". In "5 N m" the space ends the unit after "N", so the lone
// "m" is a syntax error rather than a torque unit. "(2)in" parses, but a plain field takes no
// unit.
TEST(ParseQuantity, UnitsOfAnotherQuantityAreRefused) {
    const Case cases[] = {
        refuses("5 deg", field(Quantity::Length), "\"deg\" is not a length unit"),
        refuses("5 N·m", field(Quantity::Force), "\"nm\" is not a force unit"),
        refuses("5 %", field(Quantity::Speed), "\"%\" is not a speed unit"),
        refuses("5 rpm", field(Quantity::Percent), "\"rpm\" is not a percent unit"),
        refuses("5 N", field(Quantity::Torque), "\"n\" is not a torque unit"),
        refuses("5 hp", field(Quantity::Force), "\"hp\" is not a force unit"),
        refuses("5 lbf", field(Quantity::Power), "\"lbf\" is not a power unit"),
        refuses("2mm", field(Quantity::Plain), "\"mm\" is not a plain unit"),
        refuses("(2)in", field(Quantity::Plain), "\"in\" is not a plain unit"),
        refuses("6/2in", field(Quantity::Angle), "\"in\" is not an angle unit"),
        refuses("5 Furlongs", field(Quantity::Length), "Unknown unit \"furlongs\""),
        refuses("5 µm", field(Quantity::Length), "Unknown unit \"µm\""),
        refuses("5 N m", field(Quantity::Torque), "Unexpected \"m\""),
    };
    for (const Case& c : cases) expectCase(c);
}

// Left grouping means 10 - 4 - 3 is 3, not 9, and 12 / 3 * 2 is 8, not 2. The signs ×, ÷ and −
// work like *, / and -. Leading and trailing whitespace, including tabs and CRLF, is accepted
// here, while SyntaxErrors expects a newline between terms to be refused. In a metric field a bare
// term is mm, so "1in - 1" is 25.4 - 1 = 24.4.
TEST(ParseQuantity, ArithmeticFollowsPrecedenceAndGroupsLeft) {
    const UnitContext plain = field(Quantity::Plain);
    const UnitContext length = field(Quantity::Length);
    const Case cases[] = {
        accepts("20 + 5", plain, 25),
        accepts("2 + 3 * 4", plain, 14),
        accepts("(2 + 3) * 4", plain, 20),
        accepts("10 - 4 - 3", plain, 3),
        accepts("12 / 3 / 2", plain, 2),
        accepts("12 / 3 * 2", plain, 8),
        accepts("-2 * -3", plain, 6),
        accepts("--2", plain, 2),
        accepts("+-+2", plain, -2),
        accepts("2 - -2", plain, 4),
        accepts("-(2 + 3)", plain, -5),
        accepts("6 × 7", plain, 42),
        accepts("84 ÷ 2", plain, 42),
        accepts("10 − 4", plain, 6),
        accepts("\t1 +\t2 ", plain, 3),
        accepts(" \n 7 \r\n", plain, 7),
        accepts("(12.7 - 2)/2 mm", length, 5.35),
        accepts("(12.7 - 2)/2", length, 5.35),
        accepts("10mm+0.5in", length, 22.7),
        accepts("2 * 3in", length, 152.4),
        accepts("3in * 2", length, 152.4),
        accepts("1in / 2", length, 12.7),
        accepts("-1in", length, -25.4),
        accepts("(-1)in", length, -25.4),
        accepts("6/+1in", length, 152.4),  // a unary plus leaves the literal as it is
        accepts("1in - 1", length, 24.4),
        accepts("0 * 5in", length, 0),
    };
    for (const Case& c : cases) expectCase(c);
}

// The expected values show that a number's text ends at its second separator: "1.2.3" and "1,2,3"
// both give 1.2. A lone comma is "Not a number", but a lone point is a syntax error. There is no
// exponent form: "1e3" stops at the "e", so the "3" is unexpected.
TEST(ParseQuantity, NumbersAsTyped) {
    const UnitContext plain = field(Quantity::Plain);
    const Case cases[] = {
        accepts("1.2.3", plain, 1.2),
        accepts(".5", plain, 0.5),
        accepts(",5", plain, 0.5),
        accepts("5.", plain, 5),
        accepts("5,", plain, 5),
        accepts("1,000", plain, 1),  // a comma is always a decimal comma
        accepts("1,2,3", plain, 1.2),
        accepts("007", plain, 7),
        accepts("0.000000000000000000000000000001", plain, 1e-30),
        refuses(",", plain, "Not a number"),
        refuses(",,", plain, "Not a number"),
        refuses(".", plain, "Unexpected \".\""),
        refuses("1e3", plain, "Unexpected \"3\""),
        refuses("5 in.", field(Quantity::Length), "Unexpected \".\""),
    };
    for (const Case& c : cases) expectCase(c);
}

// Zero divisors are refused in every form: a bare 0, 0 with a unit, a bracketed 0in, a difference
// that comes to 0, and -0. "6/(1in)" divides by a bracketed unit literal, while "6/(1)in" puts the
// unit on the bracket, and that form is refused.
TEST(ParseQuantity, DivisionCases) {
    const UnitContext length = field(Quantity::Length);
    const UnitContext imperial = field(Quantity::Length, UnitSystem::Imperial);
    const Case cases[] = {
        accepts("6in/2in", imperial, 76.2),  // a bare ratio, read in the field's inches
        accepts("6/((1in))", length, 152.4),
        refuses("6/(1)in", length, "Can't divide by a value with a unit"),
        refuses("6/-1in", length, "Can't divide by a value with a unit"),
        refuses("6/0in", length, "Division by zero"),
        refuses("6/(0in)", length, "Division by zero"),
        refuses("6in/0", length, "Division by zero"),
        refuses("6in/0mm", length, "Division by zero"),
        refuses("6/(2-2)", length, "Division by zero"),
        refuses("6/-0", length, "Division by zero"),
        refuses("0/0", length, "Division by zero"),
        accepts("6in/2", length, 76.2),
        accepts("1/3", field(Quantity::Plain), 1.0 / 3),
    };
    for (const Case& c : cases) expectCase(c);
}

// The embedded-NUL row builds both strings with explicit lengths (2 and 14), because a char
// literal alone would end at the NUL.
TEST(ParseQuantity, SyntaxErrors) {
    const UnitContext plain = field(Quantity::Plain);
    const UnitContext length = field(Quantity::Length);
    const Case cases[] = {
        refuses("(", plain, "Unexpected end"),
        refuses("-", plain, "Unexpected end"),
        refuses("2 +", plain, "Unexpected end"),
        refuses("((5)", plain, "Missing )"),
        refuses("(5 5)", plain, "Missing )"),
        refuses("5)", plain, "Unexpected \")\""),
        refuses(")", plain, "Unexpected \")\""),
        refuses("()", plain, "Unexpected \")\""),
        refuses("* 5", plain, "Unexpected \"*\""),
        refuses("5 */ 2", plain, "Unexpected \"/\""),
        refuses("2 × × 3", plain, "Unexpected \"×\""),
        refuses("in", length, "Unexpected \"in\""),
        refuses("5 in in", length, "Unexpected \"in\""),
        refuses("(5)(6)", plain, "Unexpected \"(\""),
        refuses("2,5 2,5", plain, "Unexpected \"2,5\""),
        refuses("5 = 5", plain, "Unexpected \"=\""),
        refuses("5 é", plain, "Unexpected \"é\""),
        refuses("5 — 2", plain, "Unexpected \"—\""),
        refuses("5 \xFF", plain, "Unexpected \"\xEF\xBF\xBD\""),  // not UTF-8
        refuses(std::string("5\0", 2) + "5", plain, std::string("Unexpected \"\0\"", 14)),
        refuses("1\n+ 1", plain, "Unexpected \"\n\""),
    };
    for (const Case& c : cases) expectCase(c);
}

// The whole text is read before anything is evaluated: an unreadable character beats a syntax
// error, a syntax error beats a value error, and the first value error is the one shown.
TEST(ParseQuantity, TheFirstKindOfErrorWins) {
    // A dangling "+" beats both the unknown unit and the division by zero before it. Between two
    // value errors, the one further left wins: "1/0 + 5 furlongs" reports the division, and the
    // reversed order reports the unit.
    const UnitContext length = field(Quantity::Length);
    const Case cases[] = {
        refuses("(5 &", length, "Unexpected \"&\""),
        refuses("5 furlongs +", length, "Unexpected end"),
        refuses("1/0 +", length, "Unexpected end"),
        refuses("1/0 5", length, "Unexpected \"5\""),
        refuses("(1/0", length, "Missing )"),
        refuses("1/0 + 5 furlongs", length, "Division by zero"),
        refuses("5 furlongs + 1/0", length, "Unknown unit \"furlongs\""),
        refuses("(1in)furlongs", length, "Unit applied twice"),
        refuses("2in*3in + 5 deg", length, "Can't multiply two values with units"),
    };
    for (const Case& c : cases) expectCase(c);
}

// The check is on the result, not on each literal. 400 nines overflow to infinity and are refused,
// yet "1 / huge" divides by infinity and is accepted as 0. 1e200 * 1e200 overflows. 400 zeros
// after the point underflow to an accepted 0.
TEST(ParseQuantity, ResultsThatAreNotFiniteAreRefused) {
    const UnitContext plain = field(Quantity::Plain);
    const std::string huge(400, '9');
    const Case cases[] = {
        refuses(huge, plain, "Not a number"),
        refuses(huge + " - " + huge, plain, "Not a number"),
        refuses(huge + "in", field(Quantity::Length), "Not a number"),
        refuses("1" + std::string(200, '0') + " * 1" + std::string(200, '0'), plain,
                "Not a number"),
        accepts("1 / " + huge, plain, 0),
        accepts("0." + std::string(400, '0') + "1", plain, 0),
    };
    for (const Case& c : cases) expectCase(c);
}

// Exactly kMaxNesting brackets parse and one more is refused with kTooDeeplyNested. Runs of 200
// 000 brackets or signs hit the same limit rather than recursing that deep.
TEST(ParseQuantity, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const UnitContext plain = field(Quantity::Plain);
    const auto nested = [](int depth) {
        return std::string(depth, '(') + "1" + std::string(depth, ')');
    };
    expectCase(accepts(nested(kMaxNesting), plain, 1));
    expectCase(refuses(nested(kMaxNesting + 1), plain, kTooDeeplyNested));
    expectCase(refuses(std::string(200'000, '('), plain, kTooDeeplyNested));
    expectCase(refuses(std::string(200'000, '-') + "1", plain, kTooDeeplyNested));
    expectCase(refuses("2 * " + std::string(200'000, '+') + "1", plain, kTooDeeplyNested));
    // Signs and brackets count together.
    std::string mixed;
    // Each "-(" adds two levels, so kMaxNesting / 2 + 1 pairs give at least kMaxNesting + 1 levels
    // whether kMaxNesting is even or odd.
    for (int i = 0; i < kMaxNesting / 2 + 1; ++i) mixed += "-(";
    expectCase(
        refuses(mixed + "1" + std::string(kMaxNesting / 2 + 1, ')'), plain, kTooDeeplyNested));
}

TEST(ParseQuantity, LongFlatInputIsRead) {
    // Sums and products are loops, not recursion: a hundred thousand terms are fine.
    std::string sum = "0";
    for (int i = 0; i < 100'000; ++i) sum += "+1";
    expectCase(accepts(sum, field(Quantity::Plain), 100'000));

    std::string product = "1";
    // Each "*1in/1in" multiplies by one inch and divides by one inch, leaving a bare 1. The
    // product stays a bare 1, read as 1 mm.
    for (int i = 0; i < 20'000; ++i) product += "*1in/1in";
    expectCase(accepts(product, field(Quantity::Length), 1));

    const std::string digits(200'000, '1');
    // 200 000 digits overflow a double. The unknown-unit message quotes the whole 200
    // 000-character word.
    expectCase(refuses(digits, field(Quantity::Plain), "Not a number"));
    expectCase(refuses("2 " + std::string(200'000, 'x'), field(Quantity::Plain),
                       "Unknown unit \"" + std::string(200'000, 'x') + "\""));
}

}  // namespace
}  // namespace dentara::units
