// The check every cache key function must pass: a change to any field of its input record gives
// a key of its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dentara::testing {

template <typename Record>
using FieldChanges = std::vector<std::pair<std::string, std::function<void(Record&)>>>;

// Each change, applied to a copy of `base`, must give a key that neither the base nor any other
// change gives, so that no two inputs that build different shapes can share a cache entry.
template <typename Record, typename KeyOf>
void expectEveryChangeChangesTheKey(const Record& base, KeyOf keyOf,
                                    const FieldChanges<Record>& changes) {
    std::map<std::string, std::string> seen{{keyOf(base).text(), "the base"}};
    for (const auto& [name, change] : changes) {
        Record changed = base;
        change(changed);
        const std::string key = keyOf(changed).text();
        const auto [it, added] = seen.emplace(key, name);
        EXPECT_TRUE(added) << name << " gives the key of " << it->second << ": " << key;
    }
}

}  // namespace dentara::testing
