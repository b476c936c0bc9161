// Geometry cache keys and the sweep of unused entries.
#include "core/geometry/cache.h"

#include <charconv>
#include <cmath>

namespace dentara::geometry {

CacheKey& CacheKey::add(double v, int decimals) {
    // Each part, the first included, is preceded by '|', so the tag never runs into the first
    // value.
    text_ += '|';
    // Non-finite values get fixed words, because scaling and rounding them would give no usable
    // digits.
    if (!std::isfinite(v)) {
        text_ += std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
        return *this;
    }
    // With v = 1.23456789 and 6 decimals, 1234567.89 rounds to 1234568, and dividing by 1e6 gives
    // 1.234568. to_chars then writes the shortest text that reads back to that double.
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(v * scale) / scale;
    if (rounded == 0) rounded = 0;  // -0 and 0 are one key
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    text_.append(buffer, result.ptr);
    return *this;
}

CacheKey& CacheKey::add(int v) {
    text_ += '|';
    text_ += std::to_string(v);
    return *this;
}

CacheKey& CacheKey::add(bool v) {
    text_ += v ? "|true" : "|false";
    return *this;
}

CacheKey& CacheKey::add(std::string_view v) {
    text_ += '|';
    text_ += v;
    return *this;
}

void GeometryCache::sweep() {
    // Keeps only the keys that cached() marked since beginBuild. Shapes already handed out as
    // shared_ptr stay alive after their entry is dropped.
    std::erase_if(entries_, [this](const auto& entry) { return !used_.count(entry.first); });
}

}  // namespace dentara::geometry
