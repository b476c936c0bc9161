// The document loader. Every stored value is checked for its type before it is read, so that a
// crafted document can only ever fall back to defaults; ranges are those of the property panel.
// Each record is read and repaired by walking its field table (core/document/record_fields.h);
// the top level, the saved view and the lists of drives and objects are read here by name.
#include "persist/loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/document/drives.h"
#include "core/document/ranges.h"
#include "core/document/record_fields.h"
#include "persist/unknown_members.h"

namespace dentara::persist {

using Json = nlohmann::ordered_json;
using namespace document;

namespace {

// Stored angles at a limit of the panel may differ from our own degrees-to-radians product in
// the last bit; values this close outside a limit (rad) are left alone rather than moved by it.
constexpr double kAngleSlack = 1e-9;

// ---- Reading single values -------------------------------------------------------------------

const Json* find(const Json& object, std::string_view key) {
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

// ---- Reading the members of a record ---------------------------------------------------------

template <TableRecord R>
void readFields(const Json& o, R& record);

// The stored value `v` into `field` when it has the field's type; anything else keeps what the
// field held. Counts are whole: a stored 15.4 becomes 15 (their ranges are applied afterwards).
// A word must be one of the enumeration's, an id a positive whole number. A nested record and
// each record of a list overlay what the field held; null clears an optional field. Returns
// whether the value was taken.
template <typename V>
bool readValue(const Json& v, V& field) {
    if constexpr (std::is_same_v<V, double>) {
        const auto d = finiteNumber(&v);
        if (d) field = *d;
        return d.has_value();
    } else if constexpr (std::is_same_v<V, int>) {
        const auto d = finiteNumber(&v);
        if (d) field = wholeCount(*d);
        return d.has_value();
    } else if constexpr (std::is_same_v<V, bool>) {
        if (v.is_boolean()) field = v.get<bool>();
        return v.is_boolean();
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (v.is_string()) field = v.get<std::string>();
        return v.is_string();
    } else if constexpr (TextEnum<V>) {
        const auto e =
            v.is_string() ? fromString<V>(v.get_ref<const std::string&>()) : std::nullopt;
        if (e) field = *e;
        return e.has_value();
    } else if constexpr (kIsTypedId<V>) {
        const auto id = wholeId(&v);
        if (id) field = V{*id};
        return id.has_value();
    } else if constexpr (TableRecord<V>) {
        if (v.is_object()) readFields(v, field);
        return v.is_object();
    } else if constexpr (kIsRecordList<V>) {
        if (!v.is_array()) return false;
        for (std::size_t i = 0; i < field.size() && i < v.size(); ++i) readValue(v[i], field[i]);
        return true;
    } else {
        static_assert(kIsOptional<V>, "a kind of member the file does not hold");
        if (v.is_null()) {
            field.reset();
            return true;
        }
        auto value = field.value_or(typename V::value_type{});
        if (!readValue(v, value)) return false;
        field = std::move(value);
        return true;
    }
}

template <typename V>
void readMember(const Json& o, std::string_view key, V& field) {
    if (const Json* v = find(o, key)) readValue(*v, field);
}

template <typename R, typename V>
void readField(const Json& o, R& record, const MemberField<R, V>& f) {
    readMember(o, f.key, record.*f.member);
}

template <typename R, typename V>
void readField(const Json&, R&, const WrittenField<R, V>&) {}

template <typename R, typename V>
void readField(const Json& o, R& record, const InlineFields<R, V>& f) {
    std::visit([&o](auto& params) { readFields(o, params); }, record.*f.member);
}

template <TableRecord R>
void readFields(const Json& o, R& record) {
    forEachField<R>([&](const auto& f) { readField(o, record, f); });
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

// The members of `stored` whose keys `isKnown` does not accept, in their order.
template <typename IsKnown>
UnknownMembers unknownMembers(const Json& stored, IsKnown isKnown) {
    UnknownMembers extra;
    if (!stored.is_object()) return extra;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (!isKnown(std::string_view(it.key())))
            extra.push_back(keepUnknown(it.key(), it.value()));
    return extra;
}

// Whether `key` is in the record's table; for an object, its own keys and its kind's.
template <TableRecord R>
bool isKey(const R& record, std::string_view key) {
    bool found = false;
    forEachField<R>([&](const auto& f) {
        if constexpr (requires { f.key; })
            found = found || f.key == key;
        else
            found = found ||
                    std::visit([key](const auto& p) { return isKey(p, key); }, record.*f.member);
    });
    return found;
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

template <TableRecord R>
void repairFields(R& record);

template <typename V>
inline constexpr bool kIsNumber =
    std::is_same_v<V, double> || std::is_same_v<V, int> ||
    std::is_same_v<V, std::optional<double>> || std::is_same_v<V, std::optional<int>>;

// A number held in its range; the members of a nested record and of each record of a list in
// theirs.
template <typename R, typename V>
void repairField(R& record, const MemberField<R, V>& f) {
    V& v = record.*f.member;
    if constexpr (TableRecord<V>) {
        repairFields(v);
    } else if constexpr (kIsRecordList<V>) {
        for (auto& element : v) repairFields(element);
    } else if constexpr (kIsNumber<V>) {
        if (!f.range) return;
        if constexpr (std::is_same_v<V, double>)
            if (f.positive && !(v > 0)) v = R{}.*f.member;
        keep(v, *f.range);
    }
}

template <typename R, typename V>
void repairField(R&, const WrittenField<R, V>&) {}

template <typename R, typename V>
void repairField(R& record, const InlineFields<R, V>& f) {
    std::visit([](auto& params) { repairFields(params); }, record.*f.member);
}

template <TableRecord R>
void repairFields(R& record) {
    forEachField<R>([&record](const auto& f) { repairField(record, f); });
}

// The stored record over `record` (what is not a JSON object leaves it as it was), every number
// then held in its range, and the stored members the record does not know kept.
template <TableRecord R>
void readRecord(const Json* stored, R& record) {
    if (stored == nullptr || !stored->is_object()) return;
    readFields(*stored, record);
    repairFields(record);
    record.extra =
        unknownMembers(*stored, [&record](std::string_view key) { return isKey(record, key); });
}

// Racks of older versions carry `endless` instead of `display`: an endless rack was drawn
// fading out at both ends, a finite one at its length. A stored display wins. The flag is read
// and not kept; on any other kind it means nothing to us and is kept as it was.
constexpr std::string_view kEndlessKey = "endless";

void readEndless(const Json& stored, Object& object) {
    auto* rack = std::get_if<RackParams>(&object.params);
    if (rack == nullptr) return;
    if (const Json* endless = find(stored, kEndlessKey)) {
        const Json* display = find(stored, keyOf(&RackParams::display));
        if (display == nullptr || display->is_null())
            rack->display = truthy(*endless) ? RackDisplay::Fade : RackDisplay::Length;
    }
    eraseUnknown(object.extra, kEndlessKey);
}

// The object under key `id`, or nothing when it is not an object of one of the six kinds.
// Its parent is read as given; whether it names a kept object is decided with the whole tree.
// A parent id that is no positive whole number is not read, so such an object cannot be
// reached from the root unless it is the root.
std::optional<Object> rebuildObject(const Json& stored, ObjectId id) {
    if (!stored.is_object()) return std::nullopt;
    const Json* type = find(stored, "type");
    if (type == nullptr || !type->is_string()) return std::nullopt;
    const auto kind = fromString<Kind>(type->get_ref<const std::string&>());
    if (!kind) return std::nullopt;

    Object object = newObject(*kind, id);
    readRecord(&stored, object);
    if (isWheelSet(*kind)) helixOf(object).form = HelixForm::Spur;
    readEndless(stored, object);
    return object;
}

// A stored drive; its id is 0 when the stored one is missing or not a positive whole number.
std::optional<Drive> readDrive(const Json& stored) {
    if (!stored.is_object()) return std::nullopt;
    Drive d;
    readRecord(&stored, d);
    return d;
}

std::optional<View> readView(const Json* stored) {
    if (stored == nullptr || !stored->is_object()) return std::nullopt;
    const Json* v2 = find(*stored, "v2");
    if (v2 == nullptr || !v2->is_object()) return std::nullopt;
    View view;
    readMember(*stored, "mode", view.mode);
    if (const Json* c = find(*v2, "c"); c != nullptr && c->is_array() && c->size() == 2) {
        view.v2.c.x = finiteNumber(&(*c)[0]).value_or(0);
        view.v2.c.y = finiteNumber(&(*c)[1]).value_or(0);
    }
    readMember(*v2, "k", view.v2.k);
    if (const Json* v3 = find(*stored, "v3"); v3 != nullptr && v3->is_object()) {
        View3d three;
        if (const Json* t = find(*v3, "t"); t != nullptr && t->is_array() && t->size() == 3)
            for (size_t i = 0; i < 3; ++i) three.t[i] = finiteNumber(&(*t)[i]).value_or(0);
        readMember(*v3, "y", three.y);
        readMember(*v3, "p", three.p);
        readMember(*v3, "d", three.d);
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
    readRecord(find(value, "settings"), doc.settings);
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
    doc.extra = unknownMembers(value, [](std::string_view key) {
        return std::find(kTopKeys.begin(), kTopKeys.end(), key) != kTopKeys.end();
    });
    return readSuccess(std::move(doc));
}

}  // namespace dentara::persist
