// DIN 6885 keys and ISO 4032 nuts.
#include "core/catalogues/fasteners.h"

#include <array>

namespace dentara::catalogues {
namespace {

// DIN 6885 part 1, parallel keys form A. The standard gives each row for shafts "over"
// the lower diameter "up to and including" the upper one, so a 10 mm shaft takes 3 × 3.
constexpr std::array<KeyRow, 16> kKeys = {{
    {6, 8, {2, 2, 1.2, 1}},
    {8, 10, {3, 3, 1.8, 1.4}},
    {10, 12, {4, 4, 2.5, 1.8}},
    {12, 17, {5, 5, 3, 2.3}},
    {17, 22, {6, 6, 3.5, 2.8}},
    {22, 30, {8, 7, 4, 3.3}},
    {30, 38, {10, 8, 5, 3.3}},
    {38, 44, {12, 8, 5, 3.3}},
    {44, 50, {14, 9, 5.5, 3.8}},
    {50, 58, {16, 10, 6, 4.3}},
    {58, 65, {18, 11, 7, 4.4}},
    {65, 75, {20, 12, 7.5, 4.9}},
    {75, 85, {22, 14, 9, 5.4}},
    {85, 95, {25, 14, 9, 5.4}},
    {95, 110, {28, 16, 10, 6.4}},
    {110, 130, {32, 18, 11, 7.4}},
}};

// ISO 4032 regular hexagon nuts, with the medium clearance holes of ISO 273.
constexpr std::array<NutSize, 9> kNuts = {{
    {"M2", 4, 1.6, 2.4},
    {"M2.5", 5, 2, 2.9},
    {"M3", 5.5, 2.4, 3.4},
    {"M4", 7, 3.2, 4.5},
    {"M5", 8, 4.7, 5.5},
    {"M6", 10, 5.2, 6.6},
    {"M8", 13, 6.8, 9},
    {"M10", 16, 8.4, 11},
    {"M12", 18, 10.8, 13.5},
}};

}  // namespace

std::span<const KeyRow> keyTable() {
    return kKeys;
}

KeySize keyForBore(double d) {
    if (d > kKeys.back().to) return kKeys.back().key;
    for (const KeyRow& row : kKeys)
        if (d <= row.to) return row.key;
    return kKeys.front().key;  // not a number
}

std::span<const NutSize> nutTable() {
    return kNuts;
}

std::optional<NutSize> findNut(std::string_view key) {
    for (const NutSize& row : kNuts)
        if (row.key == key) return row;
    return std::nullopt;
}

NutSize nutOr(std::string_view key) {
    if (const auto row = findNut(key)) return *row;
    return *findNut(kDefaultNut);
}

}  // namespace dentara::catalogues
