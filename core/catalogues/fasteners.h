// The tables behind keyed bores and nut traps: DIN 6885 parallel keys by shaft diameter and
// ISO 4032 hexagon nuts by screw size. The hole outlines built from them are in holes.h.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace dentara::catalogues {

// A parallel key and its keyways. mm.
struct KeySize {
    double b = 0;   // key width
    double h = 0;   // key height
    double t1 = 0;  // keyway depth in the shaft
    double t2 = 0;  // keyway depth in the hub, beyond the bore
    friend bool operator==(const KeySize&, const KeySize&) = default;
};

// One row of DIN 6885: shafts over `from` up to and including `to` (mm) take `key`.
struct KeyRow {
    double from = 0;
    double to = 0;
    KeySize key{};
    friend bool operator==(const KeyRow&, const KeyRow&) = default;
};

// Every row, by ascending shaft diameter, without gaps.
std::span<const KeyRow> keyTable();

// The DIN 6885 key for a shaft of diameter d (mm). Shafts of 6 mm or less take the first row,
// shafts over 130 mm the last; anything not finite takes the first.
KeySize keyForBore(double d);

// A hexagon nut. mm.
struct NutSize {
    std::string_view key;  // screw size ("M3")
    double s = 0;          // width across flats
    double m = 0;          // nut height
    double clearance = 0;  // clearance hole for the screw
    friend bool operator==(const NutSize&, const NutSize&) = default;
};

// The nut size a nut trap uses when its record names none, or one the table does not hold.
inline constexpr std::string_view kDefaultNut = "M3";

// Every row, by ascending size, in the order the panel lists them.
std::span<const NutSize> nutTable();

// The row for `key` (case matters); nothing for a size the table does not hold.
std::optional<NutSize> findNut(std::string_view key);

// The row for `key`, or the "M3" row for a size the table does not hold.
NutSize nutOr(std::string_view key);

}  // namespace dentara::catalogues
