// Typed ids, so an object id and a drive id can never be swapped by accident.
#pragma once

#include <compare>
#include <functional>

namespace dentara {

template <typename Tag>
struct Id {
    int value = 0;
    constexpr Id() = default;
    constexpr explicit Id(int v) : value(v) {}
    friend constexpr auto operator<=>(const Id&, const Id&) = default;
};

struct ObjectTag {};
struct DriveTag {};
using ObjectId = Id<ObjectTag>;
using DriveId = Id<DriveTag>;

}  // namespace dentara

template <typename Tag>
struct std::hash<dentara::Id<Tag>> {
    size_t operator()(const dentara::Id<Tag>& id) const noexcept {
        return std::hash<int>{}(id.value);
    }
};
