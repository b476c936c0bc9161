// Tokenizer and recursive-descent evaluator of field expressions.
//
// Parsing and evaluation run in one pass, but a value error (a unit mismatch, a division by
// zero) is only noted and the parse goes on: a syntax error anywhere in the text wins over it,
// just as if the whole text had been parsed before anything was evaluated. Sums and products
// are loops, so only brackets and signs recurse, and those are capped at kMaxNesting.
#include "core/units/expression.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dentara::units {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// "an angle", "a length": the quantity names are lower-case English words, and only those that
// start with a vowel take "an".
std::string withArticle(std::string_view word) {
    const bool vowel =
        !word.empty() && std::string_view("aeiou").find(word.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(word);
}

// ---- Tokens ---------------------------------------------------------------------------------

struct Token {
    enum class Kind { Number, Unit, Operator, End };
    Kind kind = Kind::End;
    std::string_view text;  // as typed (a view into the input), for "Unexpected" messages
    double number = 0;      // Number: the value (NaN when the text holds no digits, as in ",")
    char op = 0;            // Operator: one of + - * / ( )
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWith(std::string_view text, size_t i, std::string_view prefix) {
    return text.substr(i, prefix.size()) == prefix;
}

// Byte length of the UTF-8 character at i, or 0 when the bytes there are not one.
size_t utf8Length(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80                   ? 1
               : lead >= 0xC2 && lead < 0xE0 ? 2
               : lead >= 0xE0 && lead < 0xF0 ? 3
               : lead >= 0xF0 && lead < 0xF5 ? 4
                                             : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// The characters a unit is made of besides letters (the inch mark is the ASCII double quote).
constexpr std::string_view kUnitSymbols[] = {"%", "\"", "°", "µ", "·"};

// Length of the unit character at i, or 0.
size_t unitCharLength(std::string_view text, size_t i) {
    if (isLetter(text[i])) return 1;
    for (std::string_view s : kUnitSymbols)
        if (startsWith(text, i, s)) return s.size();
    return 0;
}

struct OperatorSpelling {
    std::string_view text;
    char op;
};
// "−" (the typographic minus) is read as "-", so a value copied from formatted text works.
constexpr OperatorSpelling kOperators[] = {
    {"+", '+'}, {"-", '-'}, {"*", '*'}, {"/", '/'}, {"(", '('},
    {")", ')'}, {"×", '*'}, {"÷", '/'}, {"−", '-'},
};

// The longest leading decimal number of `digits` (digits and points only): "1.2.3" → 1.2.
double leadingDecimal(const std::string& digits) {
    size_t end = 0;
    while (end < digits.size() && isDigit(digits[end])) ++end;
    const size_t whole = end;
    if (end < digits.size() && digits[end] == '.') {
        ++end;
        while (end < digits.size() && isDigit(digits[end])) ++end;
    }
    const std::string number = digits.substr(0, end);
    if (number.find_first_of("0123456789") == std::string::npos) return kNaN;
    std::string canonical = (whole == 0 ? "0" : "") + number;
    if (canonical.back() == '.') canonical.pop_back();
    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too many digits before the point overflow; a long run of zeros after it underflows.
        const bool large =
            canonical.substr(0, whole + 1).find_first_of("123456789") != std::string::npos;
        return large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
}

// The key of a unit as typed: lower case, without "·", ".", blanks and "*" (N·m, N.m → nm).
std::string unitKey(std::string_view text) {
    std::string key;
    for (size_t i = 0; i < text.size(); ++i) {
        if (startsWith(text, i, "·")) {
            i += std::string_view("·").size() - 1;
            continue;
        }
        const char c = text[i];
        if (c == '.' || c == ' ' || c == '*') continue;
        key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return key;
}

struct Tokens {
    std::vector<Token> tokens;  // always ends with an End token
    std::string error;          // set when a character could not be read
};

Tokens tokenize(std::string_view text) {
    Tokens result;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        const bool pointThenDigit = c == '.' && i + 1 < text.size() && isDigit(text[i + 1]);
        if (isDigit(c) || pointThenDigit || c == ',') {
            const size_t start = i;
            std::string digits;
            while (i < text.size() && (isDigit(text[i]) || text[i] == '.' || text[i] == ',')) {
                digits += text[i] == ',' ? '.' : text[i];
                ++i;
            }
            Token& token = result.tokens.emplace_back();
            token.kind = Token::Kind::Number;
            token.text = text.substr(start, i - start);
            token.number = leadingDecimal(digits);
            continue;
        }
        if (unitCharLength(text, i) > 0) {
            const size_t start = i;
            while (i < text.size()) {
                if (const size_t n = unitCharLength(text, i)) {
                    i += n;
                } else if (text[i] == '.' && i + 1 < text.size() && isLetter(text[i + 1])) {
                    ++i;
                } else {
                    break;
                }
            }
            const std::string_view unit = text.substr(start, i - start);
            Token& token = result.tokens.emplace_back();
            token.kind = Token::Kind::Unit;
            token.text = unit;
            continue;
        }
        bool matched = false;
        for (const OperatorSpelling& o : kOperators) {
            if (!startsWith(text, i, o.text)) continue;
            Token& token = result.tokens.emplace_back();
            token.kind = Token::Kind::Operator;
            token.text = o.text;
            token.op = o.op;
            i += o.text.size();
            matched = true;
            break;
        }
        if (matched) continue;
        const size_t n = utf8Length(text, i);
        const std::string character = n > 0 ? std::string(text.substr(i, n)) : "\xEF\xBF\xBD";
        result.error = "Unexpected \"" + character + "\"";
        return result;
    }
    result.tokens.emplace_back();  // Kind::End
    return result;
}

// ---- Evaluation -----------------------------------------------------------------------------

struct Value {
    double number = 0;     // in internal units when hasUnit, else in the field's unit
    bool hasUnit = false;  // false: a bare number, in the field's unit or a plain factor
    // Set for a number written with its unit, alone or in brackets ("4in", "(4in)"), which a
    // bare dividend divides as a whole: 3/4in is three quarters of an inch.
    struct Literal {
        double number = 0;  // as typed
        double factor = 1;  // of its unit
    };
    std::optional<Literal> literal;
};

Value valued(double number, bool hasUnit) {
    Value v;
    v.number = number;
    v.hasUnit = hasUnit;
    return v;
}
Value bare(double number) {
    return valued(number, false);
}
Value withUnit(double number) {
    return valued(number, true);
}

ParseResult failed(std::string message) {
    return {false, 0, std::move(message)};
}

// A parse of the whole text; an empty optional from a parse step means a syntax error.
class Evaluator {
public:
    Evaluator(const std::vector<Token>& tokens, const UnitContext& context)
        : tokens_(tokens), context_(context) {
        const auto key = fieldUnit(context.quantity, context);
        fieldFactor_ = (key ? unitFactor(*key, context) : std::nullopt).value_or(1);
    }

    ParseResult run() {
        const auto value = sum();
        if (value && peek().kind != Token::Kind::End) unexpected(peek());
        if (!syntaxError_.empty()) return failed(syntaxError_);
        if (!valueError_.empty()) return failed(valueError_);
        const double result = internal(*value);
        if (!std::isfinite(result)) return failed("Not a number");
        return {true, result, {}};
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    bool peekOperator(char op) const {
        return peek().kind == Token::Kind::Operator && peek().op == op;
    }

    std::nullopt_t syntaxError(std::string message) {
        if (syntaxError_.empty()) syntaxError_ = std::move(message);
        return std::nullopt;
    }

    std::nullopt_t unexpected(const Token& token) {
        return syntaxError("Unexpected \"" + std::string(token.text) + "\"");
    }

    // Notes the first value error and carries on with NaN, so later syntax errors still show.
    Value valueError(std::string message) {
        if (valueError_.empty()) valueError_ = std::move(message);
        return withUnit(kNaN);
    }

    // Internal units per one of `key` in this field; a key of another quantity is an error.
    double unitFactorOf(const std::string& key) {
        const auto quantity = unitQuantity(key);
        if (!quantity) return valueError("Unknown unit \"" + key + "\"").number;
        if (context_.quantity == Quantity::Plain || *quantity != context_.quantity)
            return valueError("\"" + key + "\" is not " +
                              withArticle(quantityName(context_.quantity)) + " unit")
                .number;
        return unitFactor(key, context_).value_or(kNaN);
    }

    double internal(const Value& v) const { return v.hasUnit ? v.number : v.number * fieldFactor_; }

    std::optional<Value> sum() {
        auto left = product();
        while (left && (peekOperator('+') || peekOperator('-'))) {
            const bool minus = peek().op == '-';
            ++pos_;
            const auto right = product();
            if (!right) return std::nullopt;
            if (!left->hasUnit && !right->hasUnit) {
                left = bare(minus ? left->number - right->number : left->number + right->number);
            } else {
                const double a = internal(*left), b = internal(*right);
                left = withUnit(minus ? a - b : a + b);
            }
        }
        return left;
    }

    std::optional<Value> product() {
        auto left = factor();
        while (left && (peekOperator('*') || peekOperator('/'))) {
            const bool divide = peek().op == '/';
            ++pos_;
            const auto right = factor();
            if (!right) return std::nullopt;
            left = divide ? quotient(*left, *right) : multiplied(*left, *right);
        }
        return left;
    }

    Value multiplied(const Value& a, const Value& b) {
        if (a.hasUnit && b.hasUnit) return valueError("Can't multiply two values with units");
        return valued(a.number * b.number, a.hasUnit || b.hasUnit);
    }

    Value quotient(const Value& a, const Value& b) {
        if (!a.hasUnit && b.literal) {
            if (b.literal->number == 0) return valueError("Division by zero");
            return withUnit(a.number / b.literal->number * b.literal->factor);
        }
        if (b.number == 0) return valueError("Division by zero");
        if (a.hasUnit && b.hasUnit) return bare(a.number / b.number);
        if (b.hasUnit) return valueError("Can't divide by a value with a unit");
        return valued(a.number / b.number, a.hasUnit);
    }

    std::optional<Value> factor() {
        const Token& token = peek();
        switch (token.kind) {
            case Token::Kind::End:
                return syntaxError("Unexpected end");
            case Token::Kind::Unit:
                return unexpected(token);
            case Token::Kind::Number:
                return number();
            case Token::Kind::Operator:
                break;
        }
        if (token.op != '-' && token.op != '+' && token.op != '(') return unexpected(token);
        if (depth_ >= kMaxNesting) return syntaxError(kTooDeeplyNested);
        ++depth_;
        auto value = token.op == '(' ? bracketed() : signedFactor();
        --depth_;
        return value;
    }

    std::optional<Value> number() {
        const double n = tokens_[pos_++].number;
        if (peek().kind != Token::Kind::Unit) return bare(n);
        const double factor = unitFactorOf(unitKey(tokens_[pos_++].text));
        Value value = withUnit(n * factor);
        value.literal = Value::Literal{n, factor};
        return value;
    }

    // "-" factor or "+" factor; a plus keeps even a literal as it is.
    std::optional<Value> signedFactor() {
        const bool minus = tokens_[pos_++].op == '-';
        auto value = factor();
        if (!value || !minus) return value;
        return valued(-value->number, value->hasUnit);
    }

    // "(" sum ")" [unit]: a unit after the bracket applies to the whole bare value inside.
    std::optional<Value> bracketed() {
        ++pos_;
        auto inner = sum();
        if (!inner) return std::nullopt;
        if (!peekOperator(')')) return syntaxError("Missing )");
        ++pos_;
        if (peek().kind != Token::Kind::Unit) return inner;
        const std::string key = unitKey(tokens_[pos_++].text);
        if (inner->hasUnit) return valueError("Unit applied twice");
        return withUnit(inner->number * unitFactorOf(key));
    }

    const std::vector<Token>& tokens_;
    const UnitContext& context_;
    double fieldFactor_ = 1;  // internal units per one of the field's unit
    size_t pos_ = 0;
    int depth_ = 0;
    std::string syntaxError_, valueError_;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

ParseResult parseQuantity(std::string_view text, const UnitContext& context) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return failed("Empty");
    const Tokens tokens = tokenize(text);
    if (!tokens.error.empty()) return failed(tokens.error);
    return Evaluator(tokens.tokens, context).run();
}

}  // namespace dentara::units
