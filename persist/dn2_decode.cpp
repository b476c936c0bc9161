// Decoding DN2 link codes into their record. Every read is checked against the end of its data:
// a code that runs out anywhere is refused whole, never read past its end.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "persist/dn2.h"
#include "persist/loader.h"

namespace dentara::persist {

namespace {

// selected, dpi, unit, motorX, motorY, rot, rpm, visibility, animation
constexpr std::size_t kHeaderFields = 9;

// The numbers of one object: type, id, parentId, connectionType, connectionAngle, then the
// kind's own.
constexpr std::size_t kCommonFields = 5;
constexpr std::size_t kLargestKindFields = 9;  // the planetary set

// Kind fields of the packed variant, by type code 1 to 6.
constexpr std::array<std::size_t, 7> kKindFields = {0, 7, 7, 3, 3, 4, 9};

// Numbers beyond what kMaxObjects objects can take belong to no design.
constexpr std::size_t kMaxNumbers =
    kHeaderFields + kMaxObjects * (kCommonFields + kLargestKindFields);

// The comma variant's object takes at most eleven fields; eight lead and the check value ends.
constexpr std::size_t kMaxCommaFields = 8 + kMaxObjects * 11 + 2;

// The value of a symbol of kDn2Alphabet, or -1.
constexpr std::array<std::int8_t, 256> kSymbolValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kDn2Alphabet.size(); ++i)
        values[static_cast<unsigned char>(kDn2Alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}();

ReadFailure tooManyParts() {
    return readFailure("The Dentara 2 code holds more parts than a design can.");
}

// A field as JavaScript's Number() reads the texts a DN2 code can hold: empty is 0, otherwise
// an optional "-", digits with at most one ".", and at least one digit; the value must be
// finite. Nothing for anything else.
std::optional<double> fieldNumber(std::string_view field) {
    if (field.empty()) return 0.0;
    if (field.size() > kMaxDn2FieldLength) return std::nullopt;
    std::size_t pos = field.starts_with('-') ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (std::size_t i = pos; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    // Digits on both sides of the point: "5." and ".5" read as Number() reads them.
    std::string text(field.substr(pos));
    if (text.front() == '.') text.insert(text.begin(), '0');
    if (text.back() == '.') text.pop_back();
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return pos == 1 ? -value : value;
}

ReadFailure notANumber() {
    return readFailure("The Dentara 2 code holds a field that is not a number.");
}

// Splits expanded number text into fields as it arrives, one character at a time, so that a
// run never has to be written out in full.
class FieldSplitter {
public:
    // False once a field is no number or there are too many.
    bool add(char c) {
        if (c != ',') {
            if (field_.size() >= kMaxDn2FieldLength) {
                bad_ = true;
                return false;
            }
            field_ += c;
            return true;
        }
        return endField();
    }
    bool endField() {
        const auto value = fieldNumber(field_);
        field_.clear();
        if (!value) {
            bad_ = true;
            return false;
        }
        numbers_.push_back(*value);
        return numbers_.size() <= kMaxNumbers;
    }
    bool badNumber() const { return bad_; }
    std::vector<double>& numbers() { return numbers_; }

private:
    std::string field_;
    std::vector<double> numbers_;
    bool bad_ = false;
};

// A character code 0 to 255 as UTF-8.
void appendLatin1(std::string& out, unsigned char code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The kind's fields in the order the packed variant lists them.
void readKindFields(Dn2Object& o, const double* f) {
    switch (o.type) {
        case 1:
        case 2:
            o.N = f[0], o.PA = f[1], o.P = f[2], o.hole = f[3];
            o.spokes = f[4], o.spokem = f[5], o.spokew = f[6];
            break;
        case 3:
            o.N = f[0], o.PA = f[1], o.P = f[2];
            break;
        case 4:
            o.PD = f[0], o.SD = f[1], o.distance = f[2];
            break;
        case 5:
            o.PN = f[0], o.SN = f[1], o.P = f[2], o.distance = f[3];
            break;
        case 6:
            o.SN = f[0], o.PA = f[1], o.P = f[2], o.PN = f[3], o.RN = f[4];
            o.numPlanets = f[5], o.fixed = f[6], o.parentConnected = f[7];
            o.childsConnected = f[8];
            break;
        default:
            break;
    }
}

}  // namespace

ReadResult<std::string> dn2PackedBytes(std::string_view code) {
    if (code.size() % 4 == 1)
        return readFailure("The Dentara 2 code has been cut short: one symbol is left over.");
    std::string raw;
    raw.reserve(code.size() / 4 * 3 + 2);
    for (std::size_t i = 0; i < code.size(); i += 4) {
        const std::size_t n = std::min<std::size_t>(4, code.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const int value = kSymbolValues[static_cast<unsigned char>(code[i + k])];
            if (value < 0)
                return readFailure("The Dentara 2 code holds a character outside its alphabet.");
            group |= static_cast<std::uint32_t>(value) << (6 * k);
        }
        // Four symbols carry three bytes, three carry two, two carry one.
        for (std::size_t k = 0; k + 1 < n; ++k) raw += static_cast<char>(group >> (8 * k) & 0xFF);
    }

    // Each byte was written chained to the one before it.
    std::string bytes = raw;
    for (std::size_t i = 1; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(raw[i] ^ raw[i - 1]);

    if (bytes.size() < 4) return readFailure("The Dentara 2 code has been cut short.");
    const auto byte = [&](std::size_t i) -> std::uint64_t {
        return static_cast<unsigned char>(bytes[i]);
    };
    std::uint64_t sum = 0;
    for (std::size_t i = 3; i < bytes.size(); ++i) sum += (i * byte(i)) & 2047;
    if ((sum & 0xFFFF) != byte(1) + 256 * byte(2))
        return readFailure("The Dentara 2 code fails its check: it has been changed or cut.");
    if (byte(3) != 1)
        return readFailure("The Dentara 2 code is of a format version this program cannot read.");
    return readSuccess(std::move(bytes));
}

ReadResult<Dn2Record> dn2PackedRecord(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 5) return readFailure("The Dentara 2 code ends before its names.");
    std::vector<std::string> names(byte(4));
    std::size_t pos = 5;
    for (std::string& name : names) {
        if (pos >= bytes.size()) return readFailure("The Dentara 2 code ends inside its names.");
        const std::size_t length = byte(pos++);
        if (length > bytes.size() - pos)
            return readFailure("The Dentara 2 code ends inside its names.");
        for (std::size_t k = 0; k < length; ++k) appendLatin1(name, byte(pos + k));
        pos += length;
    }

    // The number part, two symbols to a byte; "E" ends it, "#" c k is c repeated k + 4 times.
    FieldSplitter fields;
    std::size_t symbol = 2 * pos;
    const auto symbolAt = [&](std::size_t s) {
        const unsigned char b = byte(s / 2);
        return kDn2NumberSymbols[s % 2 == 0 ? b >> 4 : b & 0x0F];
    };
    const std::size_t symbols = 2 * bytes.size();
    while (symbol < symbols) {
        const char c = symbolAt(symbol++);
        if (c == 'E') break;
        if (c != '#') {
            if (!fields.add(c)) return fields.badNumber() ? notANumber() : tooManyParts();
            continue;
        }
        if (symbols - symbol < 2)
            return readFailure("The Dentara 2 code ends inside a repeated symbol.");
        const char repeated = symbolAt(symbol++);
        const std::size_t times = kDn2NumberSymbols.find(symbolAt(symbol++)) + 4;
        for (std::size_t k = 0; k < times; ++k)
            if (!fields.add(repeated)) return fields.badNumber() ? notANumber() : tooManyParts();
    }
    if (!fields.endField()) return fields.badNumber() ? notANumber() : tooManyParts();

    const std::vector<double>& n = fields.numbers();
    if (n.size() < kHeaderFields) return readFailure("The Dentara 2 code ends inside its header.");
    Dn2Record record;
    record.header = {.selected = n[0],
                     .dpi = n[1],
                     .unit = n[2],
                     .motorX = n[3],
                     .motorY = n[4],
                     .rot = n[5],
                     .rpm = n[6],
                     .visibility = n[7],
                     .animation = n[8] == 1};
    std::size_t at = kHeaderFields;
    while (at < n.size()) {
        const double type = n[at];
        if (!(type >= 1 && type <= 6 && type == std::floor(type)))
            return readFailure("The Dentara 2 code holds a part of unknown kind.");
        Dn2Object o;
        o.type = static_cast<int>(type);
        const std::size_t count = kCommonFields + kKindFields[o.type];
        if (n.size() - at < count) return readFailure("The Dentara 2 code ends inside a part.");
        o.id = n[at + 1];
        o.parentId = n[at + 2];
        o.connectionType = n[at + 3];
        o.connectionAngle = n[at + 4];
        readKindFields(o, &n[at + kCommonFields]);
        if (record.objects.size() < names.size()) o.name = names[record.objects.size()];
        record.objects.push_back(std::move(o));
        at += count;
    }
    return readSuccess(std::move(record));
}

ReadResult<Dn2Record> decodePackedDn2(std::string_view code) {
    auto bytes = dn2PackedBytes(code);
    if (!bytes) return readFailure(std::move(bytes.reason));
    return dn2PackedRecord(*bytes.value);
}

ReadResult<Dn2Record> decodeCommaDn2(std::string_view code) {
    const std::size_t count =
        static_cast<std::size_t>(std::count(code.begin(), code.end(), ',')) + 1;
    if (count < 12) return readFailure("The Dentara 2 code has fewer fields than a design needs.");
    if (count > kMaxCommaFields) return tooManyParts();

    // The check value that ends the code is computed by the previous version in a way not on
    // record: it must be there, but is not compared.
    if (code.ends_with(',')) return notANumber();
    std::vector<double> f;
    f.reserve(count);
    for (std::size_t begin = 0;;) {
        const std::size_t comma = std::min(code.find(',', begin), code.size());
        const auto value = fieldNumber(code.substr(begin, comma - begin));
        if (!value) return notANumber();
        f.push_back(*value);
        if (comma == code.size()) break;
        begin = comma + 1;
    }

    Dn2Record record;
    const double dpi = f[2];
    record.header = {.selected = f[5],
                     .dpi = dpi,
                     .unit = 1,
                     .motorX = dpi != 0 ? f[0] / dpi * 25.4 : 0,
                     .motorY = dpi != 0 ? f[1] / dpi * 25.4 : 0,
                     .rot = f[6],
                     .rpm = f[3],
                     .visibility = 0,
                     .animation = f[4] == 1};
    const double objects = f[7];
    const bool internalFlags = f[f.size() - 2] != 2;
    const std::size_t end = f.size() - 1;  // the check value is not the objects' to read
    std::size_t at = 8;
    for (double i = 0; i < objects; ++i) {
        if (record.objects.size() >= kMaxObjects) return tooManyParts();
        const std::size_t needed = (i > 0 ? 7 : 6) + (internalFlags ? 4 : 0);
        if (end - std::min(at, end) < needed)
            return readFailure("The Dentara 2 code ends inside a part.");
        Dn2Object o;
        o.id = i;
        o.parentId = i > 0 ? f[at++] : -1;
        o.connectionType = f[at++] == 1 ? 0 : 1;
        o.N = f[at++];
        ++at;  // unused
        o.P = f[at++] / 25.4;
        o.PA = f[at++];
        o.connectionAngle = f[at++];
        if (internalFlags) {
            o.type = f[at] != 0 ? 2 : 1;
            at += 4;  // the flag and three unused fields
        }
        record.objects.push_back(std::move(o));
    }
    return readSuccess(std::move(record));
}

}  // namespace dentara::persist
