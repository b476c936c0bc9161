// The parameters of each kind of object and the small records they are built from (hole,
// screws, hub, helix, wheels, planetary roles). A default-constructed parameter record is the
// kind's default, so `kindDefaults` and `GearParams{}` agree by construction.
// Field names are the keys of the document file; lengths in mm, angles in radians.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/document/enum_text.h"
#include "core/document/kinds.h"
#include "core/units/conversions.h"

namespace dentara::document {

// Defaults are written in degrees, times kDegree (core/units/conversions.h), and stored in radians.
using units::kDegree;

// ---- Hole (bore) -----------------------------------------------------------------------------

enum class HoleType { None, Round, DFlat, DoubleD, Keyway, Hex, Square, NutTrap };

template <>
struct EnumText<HoleType> {
    static constexpr std::array<std::pair<HoleType, std::string_view>, 8> names = {{
        {HoleType::None, "none"},
        {HoleType::Round, "round"},
        {HoleType::DFlat, "dflat"},
        {HoleType::DoubleD, "doubleD"},
        {HoleType::Keyway, "keyway"},
        {HoleType::Hex, "hex"},
        {HoleType::Square, "square"},
        {HoleType::NutTrap, "nutTrap"},
    }};
};

// A bore. The optional fields are absent unless the user set them; the hole builders supply the
// stated fallback for an absent one, so that a file keeps only what the user chose.
struct Hole {
    HoleType type = HoleType::None;
    double d = 0;  // bore diameter, mm
    // dflat, doubleD: across the D or across the flats, mm (absent: 0.85·d, 0.7·d)
    std::optional<double> flat{};
    std::optional<double> af{};     // hex, square: across flats, mm (absent: 6)
    std::optional<double> angle{};  // rotation of the shape, rad (absent: 0)
    // nutTrap only, each with its value when absent:
    std::optional<std::string> size{};  // screw size key ("M3")
    std::optional<int> count{};         // nuts, 1 to 24 (1)
    std::optional<double> bcd{};        // bolt circle diameter, mm (0: one nut at the centre)
    std::optional<double> bore{};       // centre bore diameter, mm (0)
    std::optional<double> clearance{};  // around each nut, mm (0.2)
    friend bool operator==(const Hole&, const Hole&) = default;
};

// ---- Screws, hub, helix ----------------------------------------------------------------------

// Screw holes on a bolt circle; count 0 means none.
struct Screws {
    int count = 0;     // 0 to 24
    double r = 0;      // bolt circle radius, mm
    double d = 3;      // hole diameter, mm
    double angle = 0;  // rotation of the first hole, rad
    friend bool operator==(const Screws&, const Screws&) = default;
};

enum class HubSide { None, One, Both };

template <>
struct EnumText<HubSide> {
    static constexpr std::array<std::pair<HubSide, std::string_view>, 3> names = {{
        {HubSide::None, "none"},
        {HubSide::One, "one"},
        {HubSide::Both, "both"},
    }};
};

// The hub of a chain wheel.
struct Hub {
    HubSide side = HubSide::None;
    double d = 0;  // hub diameter, mm
    double w = 0;  // whole width of the wheel at the hub, mm
    friend bool operator==(const Hub&, const Hub&) = default;
};

enum class HelixForm { Spur, Helical, Double, Herringbone };

template <>
struct EnumText<HelixForm> {
    static constexpr std::array<std::pair<HelixForm, std::string_view>, 4> names = {{
        {HelixForm::Spur, "spur"},
        {HelixForm::Helical, "helical"},
        {HelixForm::Double, "double"},
        {HelixForm::Herringbone, "herringbone"},
    }};
};

enum class Hand { Right, Left };

template <>
struct EnumText<Hand> {
    static constexpr std::array<std::pair<Hand, std::string_view>, 2> names = {{
        {Hand::Right, "right"},
        {Hand::Left, "left"},
    }};
};

// Tooth helix. Every kind carries one; on a chain or belt wheel set the form stays spur.
// The angle is kept while the form is spur so that switching back restores it.
struct Helix {
    HelixForm form = HelixForm::Spur;
    double angle = 20 * kDegree;  // helix angle β, rad, 1° to 45°
    Hand hand = Hand::Right;
    std::optional<double> gap{};  // groove width of the double form, mm; absent = automatic
    friend bool operator==(const Helix&, const Helix&) = default;
};

// ---- Wheels of chain and belt sets -----------------------------------------------------------

struct ChainWheel {
    int N = 18;  // teeth, 6 to 200
    Hole hole{};
    Screws screws{};
    Hub hub{};
    friend bool operator==(const ChainWheel&, const ChainWheel&) = default;
};

struct BeltWheel {
    int N = 20;     // teeth, 8 to 300
    double D = 30;  // flat-belt pulley diameter, mm, at least 2
    Hole hole{};
    Screws screws{};
    friend bool operator==(const BeltWheel&, const BeltWheel&) = default;
};

// ---- Planetary roles -------------------------------------------------------------------------

// Input2 is a second drive on that member (shown as "Drive"); each Input2 member has its own
// entry in the document's drive list.
enum class Role { Input, Output, Fixed, Input2 };

template <>
struct EnumText<Role> {
    static constexpr std::array<std::pair<Role, std::string_view>, 4> names = {{
        {Role::Input, "input"},
        {Role::Output, "output"},
        {Role::Fixed, "fixed"},
        {Role::Input2, "input2"},
    }};
};

struct Roles {
    Role sun = Role::Input;
    Role carrier = Role::Output;
    Role ring = Role::Fixed;
    friend bool operator==(const Roles&, const Roles&) = default;
};

Role roleOf(const Roles& roles, Member member);
Role& roleOf(Roles& roles, Member member);

// ---- Kind parameters -------------------------------------------------------------------------

// Spur, helical and herringbone external gear. Module, pressure angle and shift are normal
// values; transverseValues (object.h) gives the transverse ones that geometry uses.
struct GearParams {
    int N = 15;                           // teeth, 4 to 400
    double module = 2;                    // mm
    double pressureAngle = 20 * kDegree;  // rad
    double shift = 0;                     // profile shift coefficient, × module
    double backlash = 0;                  // circumferential thinning of the teeth, mm
    double thickness = 6;                 // face width, mm
    Hole hole = {.type = HoleType::Round, .d = 5};
    Screws screws{};
    Helix helix{};
    friend bool operator==(const GearParams&, const GearParams&) = default;
};

// Ring gear with teeth on the inside.
struct InternalParams {
    int N = 30;                           // teeth, 12 to 400
    double module = 2;                    // mm
    double pressureAngle = 20 * kDegree;  // rad
    double shift = 0;                     // × module
    double backlash = 0;                  // mm
    double rim = 6;                       // material outside the tooth roots, mm
    double thickness = 6;                 // face width, mm
    Screws screws{};
    Helix helix{};
    friend bool operator==(const InternalParams&, const InternalParams&) = default;
};

enum class RackDisplay { Fade, Cut, Length };

template <>
struct EnumText<RackDisplay> {
    static constexpr std::array<std::pair<RackDisplay, std::string_view>, 3> names = {{
        {RackDisplay::Fade, "fade"},
        {RackDisplay::Cut, "cut"},
        {RackDisplay::Length, "length"},
    }};
};

struct RackParams {
    int teeth = 16;                       // rack length in teeth (the "length" display), 1 to 1000
    double module = 2;                    // mm
    double pressureAngle = 20 * kDegree;  // rad
    double bodyHeight = 6;                // material below the tooth roots, mm
    double thickness = 6;                 // face width, mm
    RackDisplay display = RackDisplay::Fade;
    // How far the rack reaches past the outermost contact point, mm; absent = automatic.
    std::optional<double> endMargin{};
    Helix helix{};
    friend bool operator==(const RackParams&, const RackParams&) = default;
};

struct PlanetaryParams {
    int sunN = 12;                        // 4 to 300
    int planetN = 9;                      // 4 to 300
    int ringN = 30;                       // 12 to 400
    int planets = 3;                      // 1 to 12
    double module = 2;                    // mm
    double pressureAngle = 20 * kDegree;  // rad
    double backlash = 0;                  // mm, shared by both meshes
    bool autoShift = true;                // apply the automatic profile shifts
    double rim = 6;                       // ring material outside the tooth roots, mm
    double thickness = 6;                 // face width of every wheel, mm
    Roles roles{};
    Hole sunHole = {.type = HoleType::Round, .d = 4};
    Hole planetHole = {.type = HoleType::Round, .d = 3};
    Screws ringScrews{};
    Helix helix{};
    friend bool operator==(const PlanetaryParams&, const PlanetaryParams&) = default;
};

struct ChainParams {
    std::string chain = "04C";  // key of the chain catalogue
    // Primary wheel first, secondary second.
    std::array<ChainWheel, 2> wheels = {
        ChainWheel{.N = 18, .hole = {.type = HoleType::Round, .d = 5}},
        ChainWheel{.N = 12, .hole = {.type = HoleType::Round, .d = 4}},
    };
    double distanceTarget = 70;  // wanted wheel distance, mm; the real one is snapped
    // Tooth chamfer of the sprockets, rad, 0 to 45°; absent = automatic (10°).
    std::optional<double> chamfer = 10 * kDegree;
    Helix helix{};  // form always spur
    friend bool operator==(const ChainParams&, const ChainParams&) = default;
};

struct BeltParams {
    std::string belt = "HTD5M";  // key of the belt catalogue; "FLAT" is the flat belt
    // Primary wheel first, secondary second.
    std::array<BeltWheel, 2> wheels = {
        BeltWheel{.N = 20, .D = 30, .hole = {.type = HoleType::Round, .d = 6}},
        BeltWheel{.N = 32, .D = 50, .hole = {.type = HoleType::Round, .d = 8}},
    };
    double distanceTarget = 90;  // wanted wheel distance, mm; the real one is snapped
    double thickness = 8;        // face width of both wheels, mm
    Helix helix{};               // form always spur
    friend bool operator==(const BeltParams&, const BeltParams&) = default;
};

// The parameters of one object; the alternative held is the object's kind. Changing the kind
// replaces the whole alternative.
using KindParams =
    std::variant<GearParams, InternalParams, RackParams, PlanetaryParams, ChainParams, BeltParams>;

// The alternatives stand in the order of Kind, so that kindOf can read the kind off the index.
template <Kind K, typename P>
inline constexpr bool kHoldsAt =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(K), KindParams>, P>;
static_assert(kHoldsAt<Kind::Gear, GearParams> && kHoldsAt<Kind::Internal, InternalParams> &&
              kHoldsAt<Kind::Rack, RackParams> && kHoldsAt<Kind::Planetary, PlanetaryParams> &&
              kHoldsAt<Kind::Chain, ChainParams> && kHoldsAt<Kind::Belt, BeltParams>);

// The kind whose parameters `params` holds.
Kind kindOf(const KindParams& params);

// The parameters a new object of `kind` receives: a fresh value, shared with nothing.
KindParams kindDefaults(Kind kind);

}  // namespace dentara::document
