// Display names and kind groups.
#include "core/document/kinds.h"

namespace dentara::document {

// The switch names all six kinds, so each enumerator gets its own display name; the file words in
// kinds.h ("gear") are a separate table.
std::string_view typeName(Kind kind) {
    switch (kind) {
        case Kind::Gear:
            return "Spur Gear";
        case Kind::Internal:
            return "Internal Gear";
        case Kind::Rack:
            return "Rack Gear";
        case Kind::Planetary:
            return "Planetary Gear Set";
        case Kind::Chain:
            return "Chain Wheel Set";
        case Kind::Belt:
            return "Belt Wheel Set";
    }
    // Reached only by a Kind value outside the enumeration; the caller then gets an empty name.
    return {};
}

bool isToothed(Kind kind) {
    return kind == Kind::Gear || kind == Kind::Internal || kind == Kind::Rack;
}

bool isWheelSet(Kind kind) {
    return kind == Kind::Chain || kind == Kind::Belt;
}

// Built on isWheelSet, so chain and belt count in both groups and the two tests cannot drift
// apart.
bool isAxleOnly(Kind kind) {
    return kind == Kind::Planetary || isWheelSet(kind);
}

std::string_view memberName(Member member) {
    switch (member) {
        case Member::Sun:
            return "Sun Gear";
        case Member::Carrier:
            return "Planet Carrier";
        case Member::Ring:
            return "Ring Gear";
    }
    // As in typeName, only a value outside Member lands here and yields an empty name.
    return {};
}

}  // namespace dentara::document
