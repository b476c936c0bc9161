// The answer of a reader of outside text (share links, previous-version codes): the value read,
// or the reason it could not be read.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace dentara::persist {

template <typename T>
struct ReadResult {
    std::optional<T> value;  // nothing when the text could not be read
    std::string reason;      // why not: one whole sentence; empty when there is a value

    explicit operator bool() const { return value.has_value(); }
};

// A failed read of any type, for `return readFailure("…");`.
struct ReadFailure {
    std::string reason;
    template <typename T>
    operator ReadResult<T>() && {  // NOLINT: converts on purpose
        return ReadResult<T>{std::nullopt, std::move(reason)};
    }
};

inline ReadFailure readFailure(std::string reason) {
    return {std::move(reason)};
}

template <typename T>
ReadResult<T> readSuccess(T value) {
    return ReadResult<T>{std::move(value), {}};
}

}  // namespace dentara::persist
