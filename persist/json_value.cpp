// A SAX handler that builds the ordered value directly, with a sorted index of the keys of each
// object that is still open to find repeated keys. (A sorted index rather than a hash: crafted
// keys cannot make it slow.) An open object gathers its members in a list of its own whose keys
// are not const, so that growing it moves the members read so far instead of copying them whole;
// the object takes them when it closes.
#include "persist/json_value.h"

#include <map>
#include <utility>
#include <vector>

namespace dentara::persist {

using Json = nlohmann::ordered_json;

namespace {

class Builder {
public:
    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool v) { return put(v) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return put(v) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return put(v) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v) != nullptr; }
    bool string(Json::string_t& v) { return put(std::move(v)) != nullptr; }
    bool binary(Json::binary_t&) { return false; }  // JSON text has none

    bool start_object(std::size_t) {
        Json* node = put(Json::object());
        open_.push_back({node, {}, {}});
        return true;
    }
    bool key(Json::string_t& key) {
        Frame& frame = open_.back();
        const auto [it, added] = frame.keys.try_emplace(key, frame.members.size());
        if (added) frame.members.emplace_back(key, nullptr);
        pendingMember_ = &frame.members[it->second].second;
        return true;
    }
    bool end_object() {
        Frame& frame = open_.back();
        auto& members = frame.node->get_ref<Json::object_t&>();
        members.reserve(frame.members.size());
        for (auto& [key, value] : frame.members)
            members.emplace_back(std::move(key), std::move(value));
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        Json* node = put(Json::array());
        open_.push_back({node, {}, {}});
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    // `position` counts the characters read, the refused one included.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        errorAt_ = position > 0 ? position - 1 : 0;
        return false;
    }
    std::size_t errorAt() const { return errorAt_; }

    Json take() { return std::move(root_); }

private:
    struct Frame {
        Json* node;
        std::map<std::string, std::size_t> keys;  // objects only: key → index in `members`
        std::vector<std::pair<std::string, Json>> members;  // objects only, until they close
    };

    // Places a value where the text has it: the root, the next array element, or the member
    // whose key came last. The node stays valid while it is open: a container, or an object's
    // list of members, only grows while it is the innermost open one.
    Json* put(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json* parent = open_.back().node;
        if (parent->is_array()) {
            auto& elements = parent->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *pendingMember_ = std::move(value);
        return pendingMember_;
    }

    Json root_;
    std::vector<Frame> open_;
    Json* pendingMember_ = nullptr;
    std::size_t errorAt_ = 0;
};

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
    return parseJsonText(text).value;
}

ParsedJson parseJsonText(std::string_view text) {
    Builder builder;
    if (!Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true))
        return {.value = std::nullopt, .errorAt = builder.errorAt()};
    return {.value = builder.take(), .errorAt = 0};
}

void appendMember(Json& object, const std::string& key, Json value) {
    object.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

}  // namespace dentara::persist
