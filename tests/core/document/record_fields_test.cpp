// The field tables: what the compiler cannot check about them (record_fields.h checks keys and
// members).
#include "core/document/record_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <variant>

namespace dentara::document {
namespace {

template <typename T>
inline constexpr bool kIsVariant = false;
template <typename... T>
inline constexpr bool kIsVariant<std::variant<T...>> = true;

// Calls f(entry, value) for every number of the record that has a range and a value, through
// nested records, wheel lists and the kind's parameters.
template <TableRecord R, typename F>
void forEachRanged(const R& record, F&& f) {
    forEachField<R>([&](const auto& entry) {
        if constexpr (requires { entry.member; }) {
            const auto& v = record.*entry.member;
            using V = std::remove_cvref_t<decltype(v)>;
            if constexpr (kIsVariant<V>) {
                std::visit([&f](const auto& params) { forEachRanged(params, f); }, v);
            } else if constexpr (TableRecord<V>) {
                forEachRanged(v, f);
            } else if constexpr (kIsRecordList<V>) {
                for (const auto& element : v) forEachRanged(element, f);
            } else if constexpr (std::is_same_v<V, double> || std::is_same_v<V, int>) {
                if (entry.range) f(entry.key, *entry.range, double(v));
            } else if constexpr (std::is_same_v<V, std::optional<double>> ||
                                 std::is_same_v<V, std::optional<int>>) {
                if (entry.range && v) f(entry.key, *entry.range, double(*v));
            }
        }
    });
}

// The loader holds every member of a record it reads in its range, stored or not: that leaves
// the members a file leaves out at their defaults only because the defaults lie in their
// ranges. The range table's own defaults are those of the first kind and the primary wheel
// (ranges_test); these are every kind's and every wheel's.
TEST(RecordFields, EveryDefaultLiesInItsRange) {
    const auto check = [](std::string_view key, Field field, double value) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(inRange(field, value)) << value;
    };
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(toString(kind));
        forEachRanged(newObject(kind, ObjectId{1}), check);
    }
    const Document doc = defaultDocument();
    forEachRanged(doc.settings, check);
    forEachRanged(doc.drives.at(0), check);
    forEachRanged(Drive{}, check);
}

}  // namespace
}  // namespace dentara::document
