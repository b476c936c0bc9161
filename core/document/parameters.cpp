// Kind defaults and role access; the defaults themselves are the records' member initialisers.
#include "core/document/parameters.h"

namespace dentara::document {

Role roleOf(const Roles& roles, Member member) {
    switch (member) {
        case Member::Sun:
            return roles.sun;
        case Member::Carrier:
            return roles.carrier;
        case Member::Ring:
            return roles.ring;
    }
    return roles.sun;
}

// The mutable overload returns a reference to the field itself, so a caller can assign a member's
// role in place.
Role& roleOf(Roles& roles, Member member) {
    switch (member) {
        case Member::Sun:
            return roles.sun;
        case Member::Carrier:
            return roles.carrier;
        case Member::Ring:
            return roles.ring;
    }
    // For a value outside Member both overloads fall back to the sun; here a write would land on
    // roles.sun.
    return roles.sun;
}

// Depends on the alternatives of KindParams standing in Kind's order, which the static_assert in
// parameters.h checks: index 3 gives Kind::Planetary.
Kind kindOf(const KindParams& params) {
    return static_cast<Kind>(params.index());
}

// Each case value-initialises the record, so the defaults come from its member initialisers:
// Kind::Gear gives N 15, module 2 and a round 5 mm hole.
KindParams kindDefaults(Kind kind) {
    switch (kind) {
        case Kind::Gear:
            return GearParams{};
        case Kind::Internal:
            return InternalParams{};
        case Kind::Rack:
            return RackParams{};
        case Kind::Planetary:
            return PlanetaryParams{};
        case Kind::Chain:
            return ChainParams{};
        case Kind::Belt:
            return BeltParams{};
    }
    return GearParams{};
}

}  // namespace dentara::document
