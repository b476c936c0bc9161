// The answer of an operation that may be refused: ok, or a reason shown to the user unchanged.
#pragma once

#include <string>
#include <utility>

namespace dentara {

struct Outcome {
    bool ok = true;
    std::string reason;  // one whole sentence, shown to the user as written
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline Outcome refuse(std::string reason) {
    return {false, std::move(reason)};
}

}  // namespace dentara
