// Records to JSON in the order of the file: every record's members from its field table
// (core/document/record_fields.h); the top level and the saved view spelled out here.
#include "persist/document_json.h"

#include <string>
#include <variant>

#include "core/document/record_fields.h"
#include "persist/json_value.h"
#include "persist/unknown_members.h"

namespace dentara::persist {

using Json = nlohmann::ordered_json;
using namespace document;

namespace {

// Writes an enum value as its text from toString, so the file holds words rather than numbers.
template <TextEnum E>
Json word(E value) {
    return std::string(toString(value));
}

// Each record's members from its table (core/document/record_fields.h), in the table's order.
template <TableRecord R>
void addFields(Json& j, const R& record);

// Picks the JSON form by the value's type at compile time: a table record becomes a nested object,
// a record list an array whose elements recurse through this same function, a typed id its bare
// value, and anything else is handed to the JSON library as it is.
template <typename V>
Json valueJson(const V& v) {
    if constexpr (TextEnum<V>) {
        return word(v);
    } else if constexpr (TableRecord<V>) {
        Json j = Json::object();
        addFields(j, v);
        return j;
    } else if constexpr (kIsRecordList<V>) {
        Json list = Json::array();
        for (const auto& element : v) list.push_back(valueJson(element));
        return list;
    } else if constexpr (kIsTypedId<V>) {
        return v.value;
    } else {
        return v;  // a number, a count, a flag or text
    }
}

template <typename R, typename V>
void addField(Json& j, const R& record, const MemberField<R, V>& f) {
    const V& v = record.*f.member;
    // An optional member that holds a value is written; one without a value is written as null
    // only when its field says Absent::Null, and otherwise the key is left out.
    if constexpr (kIsOptional<V>) {
        if (v)
            j[std::string(f.key)] = valueJson(*v);
        else if (f.absent == Absent::Null)
            j[std::string(f.key)] = nullptr;
    } else {
        j[std::string(f.key)] = valueJson(v);
    }
}

// The value comes from the field's getter instead of a stored member.
template <typename R, typename V>
void addField(Json& j, const R& record, const WrittenField<R, V>& f) {
    j[std::string(f.key)] = valueJson(f.get(record));
}

// Whichever alternative the variant holds, its fields land directly in `j` beside the record's own
// members, not in a nested object.
template <typename R, typename V>
void addField(Json& j, const R& record, const InlineFields<R, V>& f) {
    std::visit([&j](const auto& params) { addFields(j, params); }, record.*f.member);
}

template <TableRecord R>
void addFields(Json& j, const R& record) {
    // nlohmann::ordered_json keeps insertion order, so the order forEachField visits the fields is
    // the order of the members in the file.
    forEachField<R>([&](const auto& f) { addField(j, record, f); });
}

Json viewJson(const View& v) {
    Json j = Json::object();
    j["mode"] = word(v.mode);
    j["v2"] = Json::object();
    j["v2"]["c"] = Json::array({v.v2.c.x, v.v2.c.y});
    j["v2"]["k"] = v.v2.k;
    // The 3D part of the view is written only when the view holds one.
    if (v.v3) {
        Json v3 = Json::object();
        v3["t"] = Json::array({v.v3->t[0], v.v3->t[1], v.v3->t[2]});
        v3["y"] = v.v3->y;
        v3["p"] = v.v3->p;
        v3["d"] = v.v3->d;
        j["v3"] = std::move(v3);
    }
    return j;
}

// Known members first, then the unknown ones in their stored order.
template <TableRecord R>
Json recordJson(const R& record) {
    Json j = Json::object();
    addFields(j, record);
    appendUnknown(j, record.extra);
    return j;
}

}  // namespace

Json settingsJson(const Settings& s) {
    return recordJson(s);
}

Json driveJson(const Drive& d) {
    return recordJson(d);
}

Json objectJson(const Object& o) {
    return recordJson(o);
}

// Members are assigned in the file's order; with ordered_json, moving one of these lines moves
// that member in the written text.
Json documentJson(const Document& doc) {
    Json j = Json::object();
    j["version"] = doc.version;
    j["settings"] = settingsJson(doc.settings);
    Json drives = Json::array();
    for (const Drive& d : doc.drives) drives.push_back(driveJson(d));
    j["drives"] = std::move(drives);
    Json objects = Json::object();
    for (const auto& [id, object] : doc.objects)
        appendMember(objects, std::to_string(id.value), objectJson(object));
    j["objects"] = std::move(objects);
    j["rootId"] = doc.rootId.value;
    j["nextId"] = doc.nextId.value;
    j["nextDriveId"] = doc.nextDriveId.value;
    // With no selection the member is still written, as null.
    j["selectedId"] = doc.selectedId ? Json(doc.selectedId->value) : Json(nullptr);
    if (doc.view) j["view"] = viewJson(*doc.view);
    appendUnknown(j, doc.extra);
    return j;
}

}  // namespace dentara::persist
