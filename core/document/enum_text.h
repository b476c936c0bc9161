// Text form of the document's enumerations: the words written in document files and used as
// field values by the panel. Each enumeration lists its words next to its own declaration.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace dentara::document {

// Specialise with `static constexpr std::array<std::pair<E, std::string_view>, n> names`,
// one entry per enumerator.
template <typename E>
struct EnumText;

template <typename E>
concept TextEnum = requires {
    EnumText<E>::names;
};

// The file word of `value` ("gear", "nutTrap", "input2"); empty only for a value outside the
// enumeration, which our own code never makes.
template <TextEnum E>
constexpr std::string_view toString(E value) {
    for (const auto& [e, text] : EnumText<E>::names)
        if (e == value) return text;
    return {};
}

// The enumerator whose word is exactly `text` (case matters); nothing for any other text.
template <TextEnum E>
constexpr std::optional<E> fromString(std::string_view text) {
    for (const auto& [e, word] : EnumText<E>::names)
        if (word == text) return e;
    return std::nullopt;
}

}  // namespace dentara::document
