// The holes cut out of a wheel: the centre hole of each kind (round, D-flat, double-D, keyed,
// hex, square, nut traps), the bolt circle of screw holes, and the hole set that checks them
// against the room a part offers. Which limits a part offers is the geometry pass's concern.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/catalogues/fasteners.h"
#include "core/common/point.h"
#include "core/document/parameters.h"

namespace dentara::catalogues {

// What the panel calls each hole type ("D-flat", "Keyway (DIN 6885)").
std::string_view holeTypeLabel(document::HoleType type);

// The loops of one centre hole, in the part's frame (centre at the origin). mm.
struct HoleShape {
    std::vector<Loop> loops{};     // each closed and simple; none for "none"
    double extent = 0;             // largest distance of any loop from the centre
    std::optional<KeySize> key{};  // keyway: the key used
    std::optional<NutSize> nut{};  // nut traps: the nut used
    friend bool operator==(const HoleShape&, const HoleShape&) = default;
};

// The loops of `hole`, with the fallbacks of absent fields applied: a diameter below 0.1 mm
// counts as 0.1; D-flat across the D 0.85·d, double-D across the flats 0.7·d; hex and square
// across flats 6; nut traps M3 with clearance 0.2, one nut at the centre. A keyway takes `key`
// when given, else the DIN 6885 key for its bore; its extent is the far corners of its floor.
// Sizes that make no shape are clamped: a D-flat's flat no further than 95 % of the radius
// beyond the centre or 99.9 % before it, double-D flats between 5 % and 99.9 % of the radius
// from the centre, a key no wider than 95 % of the bore, a keyway no shallower than the bore,
// a nut count within 1 to 24. The shape is turned by `angle` about the centre (nut traps: the
// first nut stands at that polar angle). Never throws.
HoleShape holeShape(const document::Hole& hole, std::optional<KeySize> key = std::nullopt);

// The room a part offers its holes. mm.
struct HoleLimits {
    // Every hole stays within this radius. Absent: no limit. Zero or less: nothing fits, and
    // every hole asked for is left out.
    std::optional<double> rMax{};
    double rMin = 0;    // rim holes: screw holes stay outside this radius plus the wall
    double wall = 0.8;  // least material between two holes; not positive counts as 0.8
    friend bool operator==(const HoleLimits&, const HoleLimits&) = default;
};

// What a hole set left out because it did not fit.
enum class Dropped {
    CentreHole,  // the centre hole, whole (a nut trap's centre bore and all its nuts with it)
    Screws,      // every screw hole of the bolt circle
};
std::string_view droppedName(Dropped dropped);  // "hole", "screws"

// The radial band a bolt circle occupies. mm.
struct ScrewBand {
    double rIn = 0;   // bolt circle radius less half the hole diameter
    double rOut = 0;  // bolt circle radius plus half the hole diameter
    friend bool operator==(const ScrewBand&, const ScrewBand&) = default;
};

struct HoleSet {
    std::vector<Loop> loops{};  // the centre hole's loops when kept, then the screw holes
    double extent = 0;          // largest radius any kept hole reaches, mm
    double centre = 0;          // the kept centre hole's extent, mm; 0 when left out or none
    std::optional<ScrewBand> screwBand{};  // absent when no screw holes were made
    std::optional<KeySize> key{};          // the key of a kept keyway
    std::vector<Dropped> dropped{};        // in the order centre hole, screws
    friend bool operator==(const HoleSet&, const HoleSet&) = default;
};

// The centre hole and the bolt circle that fit within `limits`. Anything that does not fit is
// left out whole, never in part, and listed in `dropped`; what is kept lies within rMax and
// keeps the wall from every other kept hole. Nut traps on a bolt circle are judged like screw
// holes, each nut by its circumscribed circle: their spacing, their wall to the centre bore and
// their reach. Screw holes keep the wall from the centre hole and from rMin. A hole record of
// type "none" and a screw record with no count, radius or diameter ask for nothing and are
// never listed. Never throws.
HoleSet holeSet(const document::Hole& hole, const document::Screws& screws,
                const HoleLimits& limits, std::optional<KeySize> key = std::nullopt);

}  // namespace dentara::catalogues
