// The six kinds of object, their display names and the groups the editing rules and the solver
// sort them into; also the three members of a planetary set. Parameters live in parameters.h.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/document/enum_text.h"

namespace dentara::document {

// Kinds in the order of the type buttons. The order is also the order of the alternatives of
// KindParams (parameters.h), which is checked at compile time there.
enum class Kind { Gear, Internal, Rack, Planetary, Chain, Belt };

inline constexpr std::array<Kind, 6> kKinds = {Kind::Gear,      Kind::Internal, Kind::Rack,
                                               Kind::Planetary, Kind::Chain,    Kind::Belt};

template <>
struct EnumText<Kind> {
    static constexpr std::array<std::pair<Kind, std::string_view>, 6> names = {{
        {Kind::Gear, "gear"},
        {Kind::Internal, "internal"},
        {Kind::Rack, "rack"},
        {Kind::Planetary, "planetary"},
        {Kind::Chain, "chain"},
        {Kind::Belt, "belt"},
    }};
};

// Display name used in headings, messages, tooltips and export names ("Spur Gear").
std::string_view typeName(Kind kind);

// Gear, internal gear and rack: the kinds that mesh tooth to tooth and form mesh groups.
bool isToothed(Kind kind);
// Chain and belt wheel sets: two wheels joined by a chain or belt, never a helix.
bool isWheelSet(Kind kind);
// Planetary, chain and belt: kinds that connect to anything only by sharing an axle.
bool isAxleOnly(Kind kind);

// The turning members of a planetary set, always taken in this order.
enum class Member { Sun, Carrier, Ring };

inline constexpr std::array<Member, 3> kMembers = {Member::Sun, Member::Carrier, Member::Ring};

template <>
struct EnumText<Member> {
    static constexpr std::array<std::pair<Member, std::string_view>, 3> names = {{
        {Member::Sun, "sun"},
        {Member::Carrier, "carrier"},
        {Member::Ring, "ring"},
    }};
};

// Display name of a member ("Sun Gear", "Planet Carrier", "Ring Gear").
std::string_view memberName(Member member);

}  // namespace dentara::document
