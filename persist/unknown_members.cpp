// Unknown members between JSON values and the text the document keeps. The text is the compact
// form of the cleaned value, so that two equal values always give equal text and documents
// compare equal exactly when their files would.
#include "persist/unknown_members.h"

#include <algorithm>
#include <cmath>

#include "persist/json_text.h"
#include "persist/json_value.h"
#include "persist/loader.h"
#include "persist/utf8.h"

namespace dentara::persist {

using Json = nlohmann::ordered_json;

namespace {

// Integers a JavaScript number holds exactly; beyond this a number is a double in any case.
constexpr double kSafeInteger = 9007199254740991.0;  // 2^53 − 1

// A copy of an unknown value holding what a JavaScript program would hold after reading it.
// Built node by node, never deeper than kMaxNesting.
Json cleanValue(const Json& v, int depth) {
    switch (v.type()) {
        case Json::value_t::object: {
            if (depth >= kMaxNesting) return nullptr;
            Json out = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it)
                appendMember(out, it.key(), cleanValue(it.value(), depth + 1));
            return out;
        }
        case Json::value_t::array: {
            if (depth >= kMaxNesting) return nullptr;
            Json out = Json::array();
            for (const Json& element : v) out.push_back(cleanValue(element, depth + 1));
            return out;
        }
        case Json::value_t::number_float:
            return std::isfinite(v.get<double>()) ? v : Json(nullptr);
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            const double d = v.get<double>();
            return std::abs(d) > kSafeInteger ? Json(d) : v;
        }
        case Json::value_t::binary:
        case Json::value_t::discarded:
            return nullptr;
        default:
            return v;
    }
}

}  // namespace

document::UnknownMember keepUnknown(const std::string& key, const Json& value) {
    return {.key = key, .json = jsonText(cleanValue(value, 1), JsonLayout::Compact)};
}

Json unknownValue(const document::UnknownMember& member) {
    const std::string& text = member.json;
    std::optional<Json> value = isValidUtf8(text) ? parseJson(text) : parseJson(repairUtf8(text));
    return value ? std::move(*value) : Json(nullptr);
}

void appendUnknown(Json& object, const document::UnknownMembers& members) {
    if (!object.is_object()) return;
    const auto known = static_cast<std::ptrdiff_t>(object.size());
    for (const document::UnknownMember& member : members) {
        const auto& stored = object.get_ref<const Json::object_t&>();
        const bool taken =
            std::any_of(stored.begin(), stored.begin() + known,
                        [&](const auto& entry) { return entry.first == member.key; });
        if (!taken) appendMember(object, member.key, unknownValue(member));
    }
}

Json unknownJson(const document::UnknownMembers& members) {
    Json object = Json::object();
    appendUnknown(object, members);
    return object;
}

}  // namespace dentara::persist
