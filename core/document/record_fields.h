// The file form of the document's records, one table per record: its members in the order the
// file writes them, each with its key and the range (ranges.h) a stored value is held in. A
// record's defaults are its own member initialisers, so the tables do not restate them. The
// document file code (persist/) walks these tables to write, read and repair every record; the
// top level of the document, the saved view and the lists of drives and objects are spelled
// out there.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/document/enum_text.h"
#include "core/document/kinds.h"
#include "core/document/object.h"
#include "core/document/parameters.h"
#include "core/document/ranges.h"
#include "core/document/settings.h"

namespace dentara::document {

// ---- Kinds of entry --------------------------------------------------------------------------

// How an absent optional member is written: as null (read back as absent, "automatic"), or not
// at all.
enum class Absent { Null, Omitted };

// A member of Record stored under `key`. Its value is a number, a count (int), a flag, text, an
// enumeration's word, a typed id, a record with a table of its own, a fixed list of such
// records, or one of the single values made optional.
template <typename Record, typename Value>
struct MemberField {
    std::string_view key;
    Value Record::*member;
    // The range a stored number or count is held in. None where every value is kept, or where
    // the loader holds it knowing the rest of the design (an object's angle).
    std::optional<Field> range{};
    Absent absent = Absent::Null;  // optional members only
    // A stored value not above 0 means nothing and gives the record's default instead of the
    // least of the range (the scale, which lengths in px are divided by).
    bool positive = false;
};

// A value written from the record that the loader reads itself: an object's id comes from its
// key among the objects, and its type picks the record its parameters are read into.
template <typename Record, typename Value>
struct WrittenField {
    std::string_view key;
    Value (*get)(const Record&);
};

// The kind's parameters, held in a variant: the members of the held record's own table stand
// in this place among the members of Record.
template <typename Record, typename Variant>
struct InlineFields {
    Variant Record::*member;
};

template <typename Record, typename Value>
constexpr MemberField<Record, Value> fileField(std::string_view key, Value Record::*member,
                                               std::optional<Field> range = {},
                                               Absent absent = Absent::Null) {
    return {.key = key, .member = member, .range = range, .absent = absent};
}

// ---- The tables ------------------------------------------------------------------------------

// Specialise with `static constexpr auto fields = std::tuple{...}`: one entry per member the file
// holds, in the order of the file.
template <typename Record>
struct RecordFields;

template <typename Record>
concept TableRecord = requires {
    RecordFields<Record>::fields;
};

// Calls `f` with every entry of Record's table, in the order of the file.
template <TableRecord Record, typename F>
constexpr void forEachField(F&& f) {
    std::apply([&f](const auto&... entry) { (f(entry), ...); }, RecordFields<Record>::fields);
}

// The key `member` is stored under; empty for a member the table does not hold.
template <TableRecord Record, typename Value>
constexpr std::string_view keyOf(Value Record::*member) {
    std::string_view key;
    forEachField<Record>([&](const auto& entry) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(entry)>,
                                     MemberField<Record, Value>>)
            if (entry.member == member) key = entry.key;
    });
    return key;
}

// The kinds of value that the file code treats apart.
template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <typename T>
inline constexpr bool kIsRecordList = false;
template <TableRecord T, std::size_t N>
inline constexpr bool kIsRecordList<std::array<T, N>> = true;

template <typename T>
inline constexpr bool kIsTypedId = false;
template <typename Tag>
inline constexpr bool kIsTypedId<Id<Tag>> = true;

template <>
struct RecordFields<Hole> {
    static constexpr auto fields = std::tuple{
        fileField("type", &Hole::type),
        fileField("d", &Hole::d, Field::HoleLength),
        fileField("flat", &Hole::flat, Field::HoleLength, Absent::Omitted),
        fileField("af", &Hole::af, Field::HoleLength, Absent::Omitted),
        fileField("angle", &Hole::angle, {}, Absent::Omitted),
        fileField("size", &Hole::size, {}, Absent::Omitted),
        fileField("count", &Hole::count, Field::NutCount, Absent::Omitted),
        fileField("bcd", &Hole::bcd, Field::HoleLength, Absent::Omitted),
        fileField("bore", &Hole::bore, Field::HoleLength, Absent::Omitted),
        fileField("clearance", &Hole::clearance, Field::HoleLength, Absent::Omitted),
    };
};

template <>
struct RecordFields<Screws> {
    static constexpr auto fields = std::tuple{
        fileField("count", &Screws::count, Field::ScrewCount),
        fileField("r", &Screws::r, Field::ScrewLength),
        fileField("d", &Screws::d, Field::ScrewLength),
        fileField("angle", &Screws::angle),
    };
};

template <>
struct RecordFields<Hub> {
    static constexpr auto fields = std::tuple{
        fileField("side", &Hub::side),
        fileField("d", &Hub::d, Field::HubLength),
        fileField("w", &Hub::w, Field::HubLength),
    };
};

template <>
struct RecordFields<Helix> {
    static constexpr auto fields = std::tuple{
        fileField("form", &Helix::form),
        fileField("angle", &Helix::angle, Field::HelixAngle),
        fileField("hand", &Helix::hand),
        fileField("gap", &Helix::gap, Field::HelixGap),
    };
};

template <>
struct RecordFields<Roles> {
    static constexpr auto fields = std::tuple{
        fileField("sun", &Roles::sun),
        fileField("carrier", &Roles::carrier),
        fileField("ring", &Roles::ring),
    };
};

template <>
struct RecordFields<ChainWheel> {
    static constexpr auto fields = std::tuple{
        fileField("N", &ChainWheel::N, Field::ChainTeeth),
        fileField("hole", &ChainWheel::hole),
        fileField("screws", &ChainWheel::screws),
        fileField("hub", &ChainWheel::hub),
    };
};

template <>
struct RecordFields<BeltWheel> {
    static constexpr auto fields = std::tuple{
        fileField("N", &BeltWheel::N, Field::BeltTeeth),
        fileField("D", &BeltWheel::D, Field::FlatDiameter),
        fileField("hole", &BeltWheel::hole),
        fileField("screws", &BeltWheel::screws),
    };
};

template <>
struct RecordFields<GearParams> {
    static constexpr auto fields = std::tuple{
        fileField("N", &GearParams::N, Field::GearTeeth),
        fileField("module", &GearParams::module, Field::Module),
        fileField("pressureAngle", &GearParams::pressureAngle, Field::PressureAngle),
        fileField("shift", &GearParams::shift, Field::Shift),
        fileField("backlash", &GearParams::backlash, Field::Backlash),
        fileField("thickness", &GearParams::thickness, Field::Thickness),
        fileField("hole", &GearParams::hole),
        fileField("screws", &GearParams::screws),
        fileField("helix", &GearParams::helix),
    };
};

template <>
struct RecordFields<InternalParams> {
    static constexpr auto fields = std::tuple{
        fileField("N", &InternalParams::N, Field::InternalTeeth),
        fileField("module", &InternalParams::module, Field::Module),
        fileField("pressureAngle", &InternalParams::pressureAngle, Field::PressureAngle),
        fileField("shift", &InternalParams::shift, Field::Shift),
        fileField("backlash", &InternalParams::backlash, Field::Backlash),
        fileField("rim", &InternalParams::rim, Field::Rim),
        fileField("thickness", &InternalParams::thickness, Field::Thickness),
        fileField("screws", &InternalParams::screws),
        fileField("helix", &InternalParams::helix),
    };
};

// Older racks also carry `endless`, which the loader turns into the display.
template <>
struct RecordFields<RackParams> {
    static constexpr auto fields = std::tuple{
        fileField("teeth", &RackParams::teeth, Field::RackTeeth),
        fileField("module", &RackParams::module, Field::Module),
        fileField("pressureAngle", &RackParams::pressureAngle, Field::PressureAngle),
        fileField("bodyHeight", &RackParams::bodyHeight, Field::BodyHeight),
        fileField("thickness", &RackParams::thickness, Field::Thickness),
        fileField("display", &RackParams::display),
        fileField("endMargin", &RackParams::endMargin, Field::EndMargin),
        fileField("helix", &RackParams::helix),
    };
};

template <>
struct RecordFields<PlanetaryParams> {
    static constexpr auto fields = std::tuple{
        fileField("sunN", &PlanetaryParams::sunN, Field::SunTeeth),
        fileField("planetN", &PlanetaryParams::planetN, Field::PlanetTeeth),
        fileField("ringN", &PlanetaryParams::ringN, Field::RingTeeth),
        fileField("planets", &PlanetaryParams::planets, Field::Planets),
        fileField("module", &PlanetaryParams::module, Field::Module),
        fileField("pressureAngle", &PlanetaryParams::pressureAngle, Field::PressureAngle),
        fileField("backlash", &PlanetaryParams::backlash, Field::Backlash),
        fileField("autoShift", &PlanetaryParams::autoShift),
        fileField("rim", &PlanetaryParams::rim, Field::Rim),
        fileField("thickness", &PlanetaryParams::thickness, Field::Thickness),
        fileField("roles", &PlanetaryParams::roles),
        fileField("sunHole", &PlanetaryParams::sunHole),
        fileField("planetHole", &PlanetaryParams::planetHole),
        fileField("ringScrews", &PlanetaryParams::ringScrews),
        fileField("helix", &PlanetaryParams::helix),
    };
};

// The helix of a wheel set is read like any other and then made spur by the loader.
template <>
struct RecordFields<ChainParams> {
    static constexpr auto fields = std::tuple{
        fileField("chain", &ChainParams::chain),
        fileField("wheels", &ChainParams::wheels),
        fileField("distanceTarget", &ChainParams::distanceTarget, Field::DistanceTarget),
        fileField("chamfer", &ChainParams::chamfer, Field::Chamfer),
        fileField("helix", &ChainParams::helix),
    };
};

template <>
struct RecordFields<BeltParams> {
    static constexpr auto fields = std::tuple{
        fileField("belt", &BeltParams::belt),
        fileField("wheels", &BeltParams::wheels),
        fileField("distanceTarget", &BeltParams::distanceTarget, Field::DistanceTarget),
        fileField("thickness", &BeltParams::thickness, Field::Thickness),
        fileField("helix", &BeltParams::helix),
    };
};

// The angle is held by the loader once the whole tree is known: what it means depends on the
// parent. The root's position, x and y, is written only when it is set.
template <>
struct RecordFields<Object> {
    static constexpr auto fields = std::tuple{
        WrittenField<Object, ObjectId>{"id", [](const Object& o) { return o.id; }},
        WrittenField<Object, Kind>{"type", [](const Object& o) { return kindOf(o); }},
        fileField("name", &Object::name),
        fileField("parentId", &Object::parentId),
        fileField("connection", &Object::connection),
        fileField("angle", &Object::angle),
        fileField("loadShare", &Object::loadShare, Field::LoadShare),
        InlineFields<Object, KindParams>{&Object::params},
        fileField("x", &Object::x, Field::Position, Absent::Omitted),
        fileField("y", &Object::y, Field::Position, Absent::Omitted),
    };
};

template <>
struct RecordFields<Settings> {
    static constexpr auto fields = std::tuple{
        fileField("unitSystem", &Settings::unitSystem),
        MemberField<Settings, double>{
            .key = "scale", .member = &Settings::scale, .range = Field::Scale, .positive = true},
        fileField("theme", &Settings::theme),
        fileField("grid", &Settings::grid),
        fileField("guides", &Settings::guides),
        fileField("labels", &Settings::labels),
        fileField("centerMarks", &Settings::centerMarks),
        fileField("curveTypes", &Settings::curveTypes),
        fileField("bezierNodes", &Settings::bezierNodes),
        fileField("lineOfAction", &Settings::lineOfAction),
        fileField("lostMotion", &Settings::lostMotion),
        fileField("visibility", &Settings::visibility),
        fileField("projection", &Settings::projection),
        fileField("curveTolerance", &Settings::curveTolerance, Field::CurveTolerance),
    };
};

template <>
struct RecordFields<DriveTarget> {
    static constexpr auto fields = std::tuple{
        fileField("objectId", &DriveTarget::objectId),
        fileField("member", &DriveTarget::member),
    };
};

template <>
struct RecordFields<DriveLoad> {
    static constexpr auto fields = std::tuple{
        fileField("mode", &DriveLoad::mode),
        fileField("value", &DriveLoad::value, Field::LoadValue),
    };
};

template <>
struct RecordFields<Drive> {
    static constexpr auto fields = std::tuple{
        fileField("id", &Drive::id),
        fileField("target", &Drive::target),
        fileField("rpm", &Drive::rpm, Field::Rpm),
        fileField("load", &Drive::load),
    };
};

// ---- Checks ----------------------------------------------------------------------------------

namespace detail {

// The keys of Record's table and of the tables of Inline..., the records whose members stand
// among Record's: no key twice.
template <TableRecord Record, TableRecord... Inline>
constexpr bool keysUnique() {
    std::array<std::string_view, 64> keys{};
    std::size_t count = 0;
    bool unique = true;
    const auto add = [&](const auto& entry) {
        if constexpr (requires { entry.key; }) {
            for (std::size_t i = 0; i < count; ++i) unique = unique && keys[i] != entry.key;
            if (count < keys.size()) keys[count++] = entry.key;
        }
    };
    forEachField<Record>(add);
    (forEachField<Inline>(add), ...);
    return unique && count < keys.size();
}

template <TableRecord Record, typename Variant>
struct KeysUniqueWithEach;
template <TableRecord Record, TableRecord... Kinds>
struct KeysUniqueWithEach<Record, std::variant<Kinds...>> {
    static constexpr bool value = (keysUnique<Record, Kinds>() && ...);
};

template <TableRecord Record>
constexpr bool hasKey(std::string_view key) {
    bool found = false;
    forEachField<Record>([&](const auto& entry) {
        if constexpr (requires { entry.key; }) found = found || entry.key == key;
    });
    return found;
}

// How many members the aggregate Record has: the most initialisers it takes. Each stands for a
// whole member, as it converts to any type, so none is spread into a nested record.
struct AnyMember {
    template <typename T>
    operator T() const;
};

template <typename Record, std::size_t... I>
constexpr bool takesInitialisers(std::index_sequence<I...>) {
    return requires {
        Record{(void(I), AnyMember{})...};
    };
}

template <typename Record, std::size_t N = 0>
constexpr std::size_t memberCount() {
    if constexpr (takesInitialisers<Record>(std::make_index_sequence<N + 1>{}))
        return memberCount<Record, N + 1>();
    else
        return N;
}

// The entries of Record's table that stand for one of its members.
template <TableRecord Record>
constexpr std::size_t tableMembers() {
    std::size_t count = 0;
    forEachField<Record>([&](const auto& entry) {
        if constexpr (requires { entry.member; }) ++count;
    });
    return count;
}

// Every member of Record is in its table, apart from `untabled` members that the file code
// handles itself.
template <TableRecord Record>
constexpr bool tableHoldsEveryMember(std::size_t untabled = 0) {
    return memberCount<Record>() == tableMembers<Record>() + untabled;
}

constexpr bool viewSettingsAreSettings() {
    for (std::string_view key : kViewSettingKeys)
        if (!hasKey<Settings>(key)) return false;
    return true;
}

}  // namespace detail

static_assert(detail::keysUnique<Hole>() && detail::keysUnique<Screws>() &&
                  detail::keysUnique<Hub>() && detail::keysUnique<Helix>() &&
                  detail::keysUnique<Roles>() && detail::keysUnique<ChainWheel>() &&
                  detail::keysUnique<BeltWheel>() && detail::keysUnique<Settings>() &&
                  detail::keysUnique<DriveTarget>() && detail::keysUnique<DriveLoad>() &&
                  detail::keysUnique<Drive>(),
              "a record's table names a key twice");
static_assert(detail::KeysUniqueWithEach<Object, KindParams>::value,
              "a kind's parameters take a key of the object itself, or name a key twice");
static_assert(detail::viewSettingsAreSettings(), "a view setting is no key of the settings");

// A member added to a record must be added to its table, or files would silently lose it. The
// unknown members (`extra`) are written after the known ones, and an object's id is its key
// among the objects.
static_assert(detail::tableHoldsEveryMember<Hole>() && detail::tableHoldsEveryMember<Screws>() &&
                  detail::tableHoldsEveryMember<Hub>() && detail::tableHoldsEveryMember<Helix>() &&
                  detail::tableHoldsEveryMember<Roles>() &&
                  detail::tableHoldsEveryMember<ChainWheel>() &&
                  detail::tableHoldsEveryMember<BeltWheel>() &&
                  detail::tableHoldsEveryMember<GearParams>() &&
                  detail::tableHoldsEveryMember<InternalParams>() &&
                  detail::tableHoldsEveryMember<RackParams>() &&
                  detail::tableHoldsEveryMember<PlanetaryParams>() &&
                  detail::tableHoldsEveryMember<ChainParams>() &&
                  detail::tableHoldsEveryMember<BeltParams>() &&
                  detail::tableHoldsEveryMember<DriveTarget>() &&
                  detail::tableHoldsEveryMember<DriveLoad>(),
              "a record has a member that its table does not hold");
static_assert(detail::tableHoldsEveryMember<Settings>(1) &&
                  detail::tableHoldsEveryMember<Drive>(1) &&
                  detail::tableHoldsEveryMember<Object>(2),
              "a record has a member that its table does not hold");

}  // namespace dentara::document
