// The document loader. Every stored value is checked for its type before it is read, so that a
// crafted document can only ever fall back to defaults; ranges are those of the property panel.
#include "persist/loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/document/drives.h"
#include "core/document/ranges.h"
#include "persist/unknown_members.h"

namespace dentara::persist {

using Json = nlohmann::ordered_json;
using namespace document;

namespace {

// Stored angles at a limit of the panel may differ from our own degrees-to-radians product in
// the last bit; values this close outside a limit (rad) are left alone rather than moved by it.
constexpr double kAngleSlack = 1e-9;

// ---- Reading single values -------------------------------------------------------------------

const Json* find(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> finiteNumber(const Json* v) {
    if (v == nullptr || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A positive whole number no larger than kMaxId.
std::optional<int> wholeId(const Json* v) {
    const auto d = finiteNumber(v);
    if (!d || *d != std::floor(*d) || *d < 1 || *d > kMaxId) return std::nullopt;
    return static_cast<int>(*d);
}

// A key of `objects`: decimal digits only (leading zeros allowed, as "01" reads as 1), 1 to
// kMaxId.
std::optional<int> keyId(const std::string& key) {
    if (key.empty()) return std::nullopt;
    long long value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > kMaxId) return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return static_cast<int>(value);
}

void readNumber(const Json& o, const char* key, double& field) {
    if (const auto d = finiteNumber(find(o, key))) field = *d;
}

// Counts are whole: a stored 15.4 becomes 15. The value is held well inside int first; the
// range of each count is applied afterwards.
void readCount(const Json& o, const char* key, int& field) {
    if (const auto d = finiteNumber(find(o, key)))
        field = static_cast<int>(std::lround(std::clamp(*d, -1e9, 1e9)));
}

// A field where null means "automatic": null clears it, a finite number sets it, anything else
// keeps what it was.
void readNullable(const Json& o, const char* key, std::optional<double>& field) {
    const Json* v = find(o, key);
    if (v == nullptr) return;
    if (v->is_null())
        field.reset();
    else if (const auto d = finiteNumber(v))
        field = *d;
}

void readBool(const Json& o, const char* key, bool& field) {
    const Json* v = find(o, key);
    if (v != nullptr && v->is_boolean()) field = v->get<bool>();
}

void readString(const Json& o, const char* key, std::string& field) {
    const Json* v = find(o, key);
    if (v != nullptr && v->is_string()) field = v->get<std::string>();
}

template <TextEnum E>
void readWord(const Json& o, const char* key, E& field) {
    const Json* v = find(o, key);
    if (v == nullptr || !v->is_string()) return;
    if (const auto e = fromString<E>(v->get_ref<const std::string&>())) field = *e;
}

// A word or null: null clears the field, a known word sets it, anything else keeps it.
template <TextEnum E>
void readNullableWord(const Json& o, const char* key, std::optional<E>& field) {
    const Json* v = find(o, key);
    if (v == nullptr) return;
    if (v->is_null()) {
        field.reset();
    } else if (v->is_string()) {
        if (const auto e = fromString<E>(v->get_ref<const std::string&>())) field = *e;
    }
}

// JavaScript's truthiness, for the old `endless` flag.
bool truthy(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return false;
        case Json::value_t::boolean:
            return v.get<bool>();
        case Json::value_t::string:
            return !v.get_ref<const std::string&>().empty();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: {
            const double d = v.get<double>();
            return d != 0 && !std::isnan(d);
        }
        default:
            return true;
    }
}

// ---- Unknown members -------------------------------------------------------------------------

// The members of `stored` whose keys are not in `known`, in their order.
template <size_t N>
UnknownMembers unknownMembers(const Json& stored, const std::array<std::string_view, N>& known) {
    UnknownMembers extra;
    if (!stored.is_object()) return extra;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            extra.push_back(keepUnknown(it.key(), it.value()));
    return extra;
}

// ---- Ranges ----------------------------------------------------------------------------------

// The stored value held in the field's range (ranges.h). A stored angle at a limit of the panel
// may differ from our own degrees-to-radians product in the last bit: within kAngleSlack outside
// a limit it is left alone rather than moved by it.
void keep(double& v, Field field) {
    const ParameterRange& r = rangeOf(field);
    if (r.quantity == units::Quantity::Angle && v >= r.min - kAngleSlack &&
        v <= r.max + kAngleSlack)
        return;
    v = keepInRange(field, v);
}

void keep(int& v, Field field) {
    v = static_cast<int>(keepInRange(field, v));
}

template <typename T>
void keep(std::optional<T>& v, Field field) {
    if (v) keep(*v, field);
}

// ---- Records ---------------------------------------------------------------------------------

void readHole(const Json* stored, Hole& h) {
    if (stored != nullptr && stored->is_object()) {
        const Json& o = *stored;
        readWord(o, "type", h.type);
        readNumber(o, "d", h.d);
        readNullable(o, "flat", h.flat);
        readNullable(o, "af", h.af);
        readNullable(o, "angle", h.angle);
        if (const Json* size = find(o, "size")) {
            if (size->is_string())
                h.size = size->get<std::string>();
            else if (size->is_null())
                h.size.reset();
        }
        if (const Json* count = find(o, "count")) {
            if (count->is_null()) {
                h.count.reset();
            } else if (finiteNumber(count)) {
                int n = 1;
                readCount(o, "count", n);
                h.count = n;
            }
        }
        readNullable(o, "bcd", h.bcd);
        readNullable(o, "bore", h.bore);
        readNullable(o, "clearance", h.clearance);
    }
    keep(h.d, Field::HoleLength);
    keep(h.flat, Field::HoleLength);
    keep(h.af, Field::HoleLength);
    keep(h.bcd, Field::HoleLength);
    keep(h.bore, Field::HoleLength);
    keep(h.clearance, Field::HoleLength);
    keep(h.count, Field::NutCount);
}

void readScrews(const Json* stored, Screws& s) {
    if (stored != nullptr && stored->is_object()) {
        readCount(*stored, "count", s.count);
        readNumber(*stored, "r", s.r);
        readNumber(*stored, "d", s.d);
        readNumber(*stored, "angle", s.angle);
    }
    keep(s.count, Field::ScrewCount);
    keep(s.r, Field::ScrewLength);
    keep(s.d, Field::ScrewLength);
}

void readHub(const Json* stored, Hub& h) {
    if (stored != nullptr && stored->is_object()) {
        readWord(*stored, "side", h.side);
        readNumber(*stored, "d", h.d);
        readNumber(*stored, "w", h.w);
    }
    keep(h.d, Field::HubLength);
    keep(h.w, Field::HubLength);
}

void readHelix(const Json* stored, Helix& h) {
    if (stored != nullptr && stored->is_object()) {
        readWord(*stored, "form", h.form);
        readNumber(*stored, "angle", h.angle);
        readWord(*stored, "hand", h.hand);
        readNullable(*stored, "gap", h.gap);
    }
    keep(h.angle, Field::HelixAngle);
    keep(h.gap, Field::HelixGap);
}

void readRoles(const Json* stored, Roles& r) {
    if (stored == nullptr || !stored->is_object()) return;
    readWord(*stored, "sun", r.sun);
    readWord(*stored, "carrier", r.carrier);
    readWord(*stored, "ring", r.ring);
}

// Module and pressure angle, shared by the four toothed kinds.
void readTooth(const Json& o, double& module, double& pressureAngle) {
    readNumber(o, "module", module);
    readNumber(o, "pressureAngle", pressureAngle);
    keep(module, Field::Module);
    keep(pressureAngle, Field::PressureAngle);
}

constexpr std::array<std::string_view, 9> kCommonKeys = {
    "id", "type", "name", "parentId", "connection", "angle", "loadShare", "x", "y"};

void readParams(const Json& o, GearParams& p) {
    readCount(o, "N", p.N);
    readTooth(o, p.module, p.pressureAngle);
    readNumber(o, "shift", p.shift);
    readNumber(o, "backlash", p.backlash);
    readNumber(o, "thickness", p.thickness);
    readHole(find(o, "hole"), p.hole);
    readScrews(find(o, "screws"), p.screws);
    readHelix(find(o, "helix"), p.helix);
    keep(p.N, Field::GearTeeth);
    keep(p.shift, Field::Shift);
    keep(p.backlash, Field::Backlash);
    keep(p.thickness, Field::Thickness);
}

void readParams(const Json& o, InternalParams& p) {
    readCount(o, "N", p.N);
    readTooth(o, p.module, p.pressureAngle);
    readNumber(o, "shift", p.shift);
    readNumber(o, "backlash", p.backlash);
    readNumber(o, "rim", p.rim);
    readNumber(o, "thickness", p.thickness);
    readScrews(find(o, "screws"), p.screws);
    readHelix(find(o, "helix"), p.helix);
    keep(p.N, Field::InternalTeeth);
    keep(p.shift, Field::Shift);
    keep(p.backlash, Field::Backlash);
    keep(p.rim, Field::Rim);
    keep(p.thickness, Field::Thickness);
}

void readParams(const Json& o, RackParams& p) {
    readCount(o, "teeth", p.teeth);
    readTooth(o, p.module, p.pressureAngle);
    readNumber(o, "bodyHeight", p.bodyHeight);
    readNumber(o, "thickness", p.thickness);
    readWord(o, "display", p.display);
    readNullable(o, "endMargin", p.endMargin);
    readHelix(find(o, "helix"), p.helix);
    // Older racks carry `endless` instead of `display`: an endless rack was drawn fading out
    // at both ends, a finite one at its length. A stored display wins.
    if (const Json* endless = find(o, "endless")) {
        const Json* display = find(o, "display");
        if (display == nullptr || display->is_null())
            p.display = truthy(*endless) ? RackDisplay::Fade : RackDisplay::Length;
    }
    keep(p.teeth, Field::RackTeeth);
    keep(p.bodyHeight, Field::BodyHeight);
    keep(p.thickness, Field::Thickness);
    keep(p.endMargin, Field::EndMargin);
}

void readParams(const Json& o, PlanetaryParams& p) {
    readCount(o, "sunN", p.sunN);
    readCount(o, "planetN", p.planetN);
    readCount(o, "ringN", p.ringN);
    readCount(o, "planets", p.planets);
    readTooth(o, p.module, p.pressureAngle);
    readNumber(o, "backlash", p.backlash);
    readBool(o, "autoShift", p.autoShift);
    readNumber(o, "rim", p.rim);
    readNumber(o, "thickness", p.thickness);
    readRoles(find(o, "roles"), p.roles);
    readHole(find(o, "sunHole"), p.sunHole);
    readHole(find(o, "planetHole"), p.planetHole);
    readScrews(find(o, "ringScrews"), p.ringScrews);
    readHelix(find(o, "helix"), p.helix);
    keep(p.sunN, Field::SunTeeth);
    keep(p.planetN, Field::PlanetTeeth);
    keep(p.ringN, Field::RingTeeth);
    keep(p.planets, Field::Planets);
    keep(p.backlash, Field::Backlash);
    keep(p.rim, Field::Rim);
    keep(p.thickness, Field::Thickness);
}

// Wheel i of a chain or belt set is the default wheel i overlaid by the stored one.
const Json* storedWheel(const Json& o, size_t i) {
    const Json* wheels = find(o, "wheels");
    if (wheels == nullptr || !wheels->is_array() || i >= wheels->size()) return nullptr;
    return &(*wheels)[i];
}

void readParams(const Json& o, ChainParams& p) {
    readString(o, "chain", p.chain);
    for (size_t i = 0; i < p.wheels.size(); ++i) {
        ChainWheel& w = p.wheels[i];
        const Json* stored = storedWheel(o, i);
        if (stored != nullptr && stored->is_object()) readCount(*stored, "N", w.N);
        const bool isObject = stored != nullptr && stored->is_object();
        readHole(isObject ? find(*stored, "hole") : nullptr, w.hole);
        readScrews(isObject ? find(*stored, "screws") : nullptr, w.screws);
        readHub(isObject ? find(*stored, "hub") : nullptr, w.hub);
        keep(w.N, Field::ChainTeeth);
    }
    readNumber(o, "distanceTarget", p.distanceTarget);
    readNullable(o, "chamfer", p.chamfer);
    readHelix(find(o, "helix"), p.helix);
    p.helix.form = HelixForm::Spur;
    keep(p.distanceTarget, Field::DistanceTarget);
    keep(p.chamfer, Field::Chamfer);
}

void readParams(const Json& o, BeltParams& p) {
    readString(o, "belt", p.belt);
    for (size_t i = 0; i < p.wheels.size(); ++i) {
        BeltWheel& w = p.wheels[i];
        const Json* stored = storedWheel(o, i);
        const bool isObject = stored != nullptr && stored->is_object();
        if (isObject) {
            readCount(*stored, "N", w.N);
            readNumber(*stored, "D", w.D);
        }
        readHole(isObject ? find(*stored, "hole") : nullptr, w.hole);
        readScrews(isObject ? find(*stored, "screws") : nullptr, w.screws);
        keep(w.N, Field::BeltTeeth);
        keep(w.D, Field::FlatDiameter);
    }
    readNumber(o, "distanceTarget", p.distanceTarget);
    readNumber(o, "thickness", p.thickness);
    readHelix(find(o, "helix"), p.helix);
    p.helix.form = HelixForm::Spur;
    keep(p.distanceTarget, Field::DistanceTarget);
    keep(p.thickness, Field::Thickness);
}

// Keys each kind reads itself; everything else of a stored object is an unknown member. A
// rack's old `endless` flag is read and not kept.
std::vector<std::string_view> kindKeys(Kind kind) {
    switch (kind) {
        case Kind::Gear:
            return {"N",         "module", "pressureAngle", "shift", "backlash",
                    "thickness", "hole",   "screws",        "helix"};
        case Kind::Internal:
            return {"N",   "module",    "pressureAngle", "shift", "backlash",
                    "rim", "thickness", "screws",        "helix"};
        case Kind::Rack:
            return {"teeth",   "module",    "pressureAngle", "bodyHeight", "thickness",
                    "display", "endMargin", "helix",         "endless"};
        case Kind::Planetary:
            return {"sunN",          "planetN",  "ringN",      "planets",    "module",
                    "pressureAngle", "backlash", "autoShift",  "rim",        "thickness",
                    "roles",         "sunHole",  "planetHole", "ringScrews", "helix"};
        case Kind::Chain:
            return {"chain", "wheels", "distanceTarget", "chamfer", "helix"};
        case Kind::Belt:
            return {"belt", "wheels", "distanceTarget", "thickness", "helix"};
    }
    return {};
}

// The object under key `id`, or nothing when it is not an object of one of the six kinds.
// Its parent is read as given; whether it names a kept object is decided with the whole tree.
std::optional<Object> rebuildObject(const Json& stored, ObjectId id) {
    if (!stored.is_object()) return std::nullopt;
    const Json* type = find(stored, "type");
    if (type == nullptr || !type->is_string()) return std::nullopt;
    const auto kind = fromString<Kind>(type->get_ref<const std::string&>());
    if (!kind) return std::nullopt;

    Object object = newObject(*kind, id);
    readString(stored, "name", object.name);
    if (const Json* parent = find(stored, "parentId")) {
        // A parent id that is no positive whole number names no object: such an object cannot
        // be reached from the root unless it is the root.
        if (const auto p = wholeId(parent)) object.parentId = ObjectId{*p};
    }
    readNullableWord(stored, "connection", object.connection);
    readNumber(stored, "angle", object.angle);
    readNullable(stored, "loadShare", object.loadShare);
    keep(object.loadShare, Field::LoadShare);
    if (const auto x = finiteNumber(find(stored, "x"))) object.x = *x;
    if (const auto y = finiteNumber(find(stored, "y"))) object.y = *y;
    keep(object.x, Field::Position);
    keep(object.y, Field::Position);
    std::visit([&stored](auto& p) { readParams(stored, p); }, object.params);

    const std::vector<std::string_view> known = kindKeys(*kind);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const std::string& key = it.key();
        const bool isKnown =
            std::find(kCommonKeys.begin(), kCommonKeys.end(), key) != kCommonKeys.end() ||
            std::find(known.begin(), known.end(), key) != known.end();
        if (!isKnown) object.extra.push_back(keepUnknown(key, it.value()));
    }
    return object;
}

constexpr std::array<std::string_view, 14> kSettingsKeys = {
    "unitSystem", "scale",       "theme",      "grid",          "guides",
    "labels",     "centerMarks", "curveTypes", "bezierNodes",   "lineOfAction",
    "lostMotion", "visibility",  "projection", "curveTolerance"};

Settings readSettings(const Json* stored) {
    Settings s;
    if (stored == nullptr || !stored->is_object()) return s;
    const Json& o = *stored;
    readWord(o, "unitSystem", s.unitSystem);
    readNumber(o, "scale", s.scale);
    readWord(o, "theme", s.theme);
    readBool(o, "grid", s.grid);
    readBool(o, "guides", s.guides);
    readBool(o, "labels", s.labels);
    readBool(o, "centerMarks", s.centerMarks);
    readBool(o, "curveTypes", s.curveTypes);
    readBool(o, "bezierNodes", s.bezierNodes);
    readBool(o, "lineOfAction", s.lineOfAction);
    readBool(o, "lostMotion", s.lostMotion);
    readWord(o, "visibility", s.visibility);
    readWord(o, "projection", s.projection);
    readNumber(o, "curveTolerance", s.curveTolerance);
    // Pixels per millimetre divides lengths in px: a value that is not above 0 means nothing,
    // and falls back to the default rather than to the least scale.
    if (!(s.scale > 0)) s.scale = Settings{}.scale;
    keep(s.scale, Field::Scale);
    keep(s.curveTolerance, Field::CurveTolerance);
    s.extra = unknownMembers(o, kSettingsKeys);
    return s;
}

constexpr std::array<std::string_view, 4> kDriveKeys = {"id", "target", "rpm", "load"};

// A stored drive; its id is 0 when the stored one is missing or not a positive whole number.
std::optional<Drive> readDrive(const Json& stored) {
    if (!stored.is_object()) return std::nullopt;
    Drive d;
    d.id = DriveId{wholeId(find(stored, "id")).value_or(0)};
    if (const Json* target = find(stored, "target"); target != nullptr && target->is_object()) {
        d.target.objectId = ObjectId{wholeId(find(*target, "objectId")).value_or(0)};
        readNullableWord(*target, "member", d.target.member);
    }
    readNumber(stored, "rpm", d.rpm);
    keep(d.rpm, Field::Rpm);
    if (const Json* load = find(stored, "load"); load != nullptr && load->is_object()) {
        readWord(*load, "mode", d.load.mode);
        readNumber(*load, "value", d.load.value);
    }
    keep(d.load.value, Field::LoadValue);
    d.extra = unknownMembers(stored, kDriveKeys);
    return d;
}

std::optional<View> readView(const Json* stored) {
    if (stored == nullptr || !stored->is_object()) return std::nullopt;
    const Json* v2 = find(*stored, "v2");
    if (v2 == nullptr || !v2->is_object()) return std::nullopt;
    View view;
    readWord(*stored, "mode", view.mode);
    if (const Json* c = find(*v2, "c"); c != nullptr && c->is_array() && c->size() == 2) {
        view.v2.c.x = finiteNumber(&(*c)[0]).value_or(0);
        view.v2.c.y = finiteNumber(&(*c)[1]).value_or(0);
    }
    readNumber(*v2, "k", view.v2.k);
    if (const Json* v3 = find(*stored, "v3"); v3 != nullptr && v3->is_object()) {
        View3d three;
        if (const Json* t = find(*v3, "t"); t != nullptr && t->is_array() && t->size() == 3)
            for (size_t i = 0; i < 3; ++i) three.t[i] = finiteNumber(&(*t)[i]).value_or(0);
        readNumber(*v3, "y", three.y);
        readNumber(*v3, "p", three.p);
        readNumber(*v3, "d", three.d);
        view.v3 = three;
    }
    return view;
}

constexpr std::array<std::string_view, 9> kTopKeys = {"version",     "settings",   "drives",
                                                      "objects",     "rootId",     "nextId",
                                                      "nextDriveId", "selectedId", "view"};

// Keeps the objects reachable from the root, walking children in ascending id. Each object has
// one parent, so the walk meets every kept object once; objects on a parent cycle that does not
// pass through the root are never met.
void dropUnreachable(Document& doc) {
    std::unordered_map<int, std::vector<ObjectId>> children;
    for (const auto& [id, object] : doc.objects)
        if (object.parentId) children[object.parentId->value].push_back(id);

    std::set<ObjectId> reached = {doc.rootId};
    std::vector<ObjectId> pending = {doc.rootId};
    while (!pending.empty()) {
        const ObjectId id = pending.back();
        pending.pop_back();
        const auto it = children.find(id.value);
        if (it == children.end()) continue;
        for (const ObjectId child : it->second)
            if (reached.insert(child).second) pending.push_back(child);
    }
    std::erase_if(doc.objects,
                  [&reached](const auto& entry) { return !reached.contains(entry.first); });
}

// A child of a rack stores its contact distance along the rack in `angle`, a length, held in
// its range. On every other object `angle` is a direction or a phase (or unused): a mesh
// child's direction on a gear or internal gear is wrapped into −π to π, where the panel shows
// it, and any angle beyond its range is wrapped too, which turns the part the same way.
void repairPlacements(Document& doc) {
    for (auto& [id, object] : doc.objects) {
        const Object* parent = parentOf(doc, id);
        const Kind parentKind = parent != nullptr ? kindOf(*parent) : Kind::Gear;
        if (parent != nullptr && parentKind == Kind::Rack) {
            keep(object.angle, Field::ContactDistance);
            continue;
        }
        const bool direction = object.connection == Connection::Mesh && parent != nullptr &&
                               (parentKind == Kind::Gear || parentKind == Kind::Internal);
        if ((direction && std::abs(object.angle) > std::numbers::pi) ||
            !inRange(Field::Angle, object.angle))
            object.angle = std::remainder(object.angle, 2 * std::numbers::pi);
    }
}

// A stored next id: whole (rounded up, so it stays above what it was above), 0 when missing,
// and never beyond kMaxId + 1.
int storedNextId(const Json* v) {
    const auto d = finiteNumber(v);
    if (!d) return 0;
    return static_cast<int>(std::clamp(std::ceil(*d), 0.0, double(kMaxId) + 1));
}

// Drives: drives that are not records are dropped; an empty list becomes the default one. Only
// drive 1 and the first drive for each planetary member can survive the rebuild from the roles,
// so the others are left out here, which keeps that rebuild short whatever the stored list.
// Drive ids that are missing or repeated are renewed from nextDriveId.
void readDrives(Document& doc, const Json& value) {
    std::vector<Drive> drives;
    int largest = 0;  // over every stored drive, kept or not
    if (const Json* stored = find(value, "drives"); stored != nullptr && stored->is_array()) {
        std::set<std::pair<int, int>> targets;
        for (const Json& entry : *stored) {
            auto drive = readDrive(entry);
            if (!drive) continue;
            largest = std::max(largest, drive->id.value);
            if (!drives.empty()) {
                if (!drive->target.member) continue;
                const Object* object = findObject(doc, drive->target.objectId);
                if (object == nullptr || kindOf(*object) != Kind::Planetary) continue;
                const auto key = std::pair(drive->target.objectId.value,
                                           static_cast<int>(*drive->target.member));
                if (!targets.insert(key).second) continue;
            }
            drives.push_back(std::move(*drive));
        }
    }
    if (drives.empty()) drives.push_back(defaultDrive());

    for (const Drive& d : drives) largest = std::max(largest, d.id.value);
    int next = std::max(storedNextId(find(value, "nextDriveId")), largest + 1);
    std::set<int> used;
    for (Drive& d : drives)
        if (d.id.value == 0 || !used.insert(d.id.value).second) d.id = DriveId{next++};
    doc.drives = std::move(drives);
    doc.nextDriveId = DriveId{next};
}

}  // namespace

std::optional<Document> loadDocument(const Json& value) {
    return loadDocumentExplained(value).value;
}

ReadResult<Document> loadDocumentExplained(const Json& value) {
    const auto reject = [](std::string reason) -> ReadResult<Document> {
        return readFailure(std::move(reason));
    };
    if (!value.is_object()) return reject("It is not a JSON object.");
    const Json* objects = find(value, "objects");
    if (objects == nullptr || !objects->is_object())
        return reject("It has no \"objects\" member holding the parts.");
    if (objects->size() > kMaxObjects)
        return reject("It holds more than " + std::to_string(kMaxObjects) + " objects.");
    const auto rootId = wholeId(find(value, "rootId"));
    if (!rootId) return reject("Its \"rootId\" is not a whole number from 1.");

    Document doc;
    doc.version = 1;
    doc.settings = readSettings(find(value, "settings"));
    doc.rootId = ObjectId{*rootId};

    std::set<int> keys;
    for (auto it = objects->begin(); it != objects->end(); ++it) {
        const auto id = keyId(it.key());
        if (!id) continue;
        if (!keys.insert(*id).second)  // "1" and "01": which one is #1?
            return reject("Two keys of \"objects\" name the part #" + std::to_string(*id) + ".");
        if (auto object = rebuildObject(it.value(), ObjectId{*id}))
            doc.objects.emplace(ObjectId{*id}, std::move(*object));
    }

    Object* root = findObject(doc, doc.rootId);
    if (root == nullptr)
        return reject("Its root id " + std::to_string(*rootId) + " names no part of a known type.");
    root->parentId.reset();
    root->connection.reset();
    dropUnreachable(doc);
    repairPlacements(doc);

    const int largestId = doc.objects.rbegin()->first.value;
    doc.nextId = ObjectId{std::max(storedNextId(find(value, "nextId")), largestId + 1)};

    doc.selectedId.reset();
    if (const Json* selected = find(value, "selectedId");
        selected != nullptr && !selected->is_null()) {
        const auto id = wholeId(selected);
        doc.selectedId = id && doc.objects.contains(ObjectId{*id}) ? ObjectId{*id} : doc.rootId;
    }

    readDrives(doc, value);
    normaliseDrives(doc);
    doc.view = readView(find(value, "view"));
    doc.extra = unknownMembers(value, kTopKeys);
    return readSuccess(std::move(doc));
}

}  // namespace dentara::persist
