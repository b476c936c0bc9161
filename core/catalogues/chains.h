// The roller chain catalogue (ISO 606 sizes, with the ANSI number where one exists), the
// dimensions derived from a row, and the outline of a link plate. The sprocket tooth form that
// uses a row lives with the sprocket builder.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/common/point.h"

namespace dentara::catalogues {

// One chain size. Lengths in mm.
struct ChainSize {
    std::string_view key;   // the chain code stored in documents ("04C")
    std::string_view name;  // what the panel shows ("04C / ANSI 25")
    double p = 0;           // pitch
    double d1 = 0;          // roller diameter
    double hOuter = 0;      // outer plate depth
    double hInner = 0;      // inner plate depth
    double pin = 0;         // pin diameter
    double b1 = 0;          // width between the inner plates
    double t = 0;           // plate thickness
    friend bool operator==(const ChainSize&, const ChainSize&) = default;
};

// Every row, in the order the panel lists them.
std::span<const ChainSize> chainCatalogue();

// The row for `key` (case matters); nothing for a key the catalogue does not hold. Callers pick
// their own fallback: the geometry pass "08A", the panel "04C".
std::optional<ChainSize> findChain(std::string_view key);

// The row for `key`, else the row for `fallback`, else the first row.
ChainSize chainOr(std::string_view key, std::string_view fallback);

// Tooth width of a sprocket for this chain (ISO 606): 0.93·b1 up to a 12.7 mm pitch,
// 0.95·b1 above it. mm.
double sprocketToothWidth(const ChainSize& chain);

// The largest hub radius (mm) that the link plates wrapping an N-tooth sprocket clear; never
// negative. Fewer than 3 teeth count as 3.
double hubRadiusLimit(const ChainSize& chain, int N);

// Width of a link over its outer plates, b1 + 4·t (mm): the 3-D link's thickness and the
// panel's default hub width.
double widthOverPlates(const ChainSize& chain);

enum class Plate { Inner, Outer };

// What a link plate needs for its outline and its 3-D body. mm.
struct PlateSpec {
    double depth = 0;                // plate depth across the pin line
    double waistRatio = 0;           // waist offset as a multiple of the pitch (see below)
    std::optional<double> roller{};  // roller diameter; only inner plates carry rollers
    double pin = 0;                  // pin diameter
    friend bool operator==(const PlateSpec&, const PlateSpec&) = default;
};

PlateSpec plateSpec(const ChainSize& chain, Plate plate);

// The waist ratio of an outer plate, √3/2: a pronounced waist. Inner plates use 3, an almost
// straight edge.
inline constexpr double kOuterWaistRatio = 0.866025403784439;
inline constexpr double kInnerWaistRatio = 3;

// Outline of a link plate with its pins at (0, 0) and (pitch, 0), counter-clockwise: an end
// arc of radius depth/2 about each pin, joined by two waist arcs whose centres stand
// pitch·waistRatio above and below the middle of the pin line, each tangent to both end arcs.
// A waist that would leave no radius (the end circles reach the waist centres) gives straight
// edges instead. A pitch or depth that is not positive gives an empty loop.
Loop linkPlateOutline(double pitch, double depth, double waistRatio);

}  // namespace dentara::catalogues
