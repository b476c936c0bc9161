// The geometry cache: built shapes keyed by their exact parameters, shared read-only between
// successive geometry results. Each build marks the keys it uses; the sweep at its end drops
// the rest, so the cache never holds more than one document state's shapes.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace dentara::geometry {

// A cache key: parts joined with "|". Numbers are rounded to a fixed count of decimals, so
// values equal to that precision share a shape.
class CacheKey {
public:
    explicit CacheKey(std::string_view tag) : text_(tag) {}
    CacheKey& add(double v, int decimals = 6);
    CacheKey& add(int v);
    CacheKey& add(bool v);
    CacheKey& add(std::string_view v);
    CacheKey& add(const char* v) { return add(std::string_view(v)); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class GeometryCache {
public:
    // Starts a build: nothing is marked used yet.
    void beginBuild() { used_.clear(); }

    // The record stored under `key`, or build()'s result stored there; marks the key used.
    // build() returns a T by value.
    template <typename T, typename Build>
    std::shared_ptr<const T> cached(const CacheKey& key, Build&& build) {
        used_.insert(key.text());
        if (const auto it = entries_.find(key.text()); it != entries_.end())
            return std::static_pointer_cast<const T>(it->second);
        auto value = std::make_shared<const T>(std::forward<Build>(build)());
        entries_.emplace(key.text(), value);
        ++misses_;
        return value;
    }

    // Ends a build: drops every entry the build did not use.
    void sweep();

    size_t size() const { return entries_.size(); }
    // How many records were built (not found) since the cache was made.
    size_t misses() const { return misses_; }

private:
    std::unordered_map<std::string, std::shared_ptr<const void>> entries_;
    std::unordered_set<std::string> used_;
    size_t misses_ = 0;
};

}  // namespace dentara::geometry
