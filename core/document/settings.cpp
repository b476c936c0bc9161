// Copying the view settings from one settings record into another.
#include "core/document/settings.h"

#include <algorithm>

#include "core/document/record_fields.h"

namespace dentara::document {

// Every member of the settings table that kViewSettingKeys names; record_fields.h checks that
// each of those keys is in the table.
Settings copyViewSettings(Settings target, const Settings& source) {
    forEachField<Settings>([&](const auto& f) {
        if (std::ranges::find(kViewSettingKeys, f.key) != kViewSettingKeys.end())
            target.*f.member = source.*f.member;
    });
    return target;
}

}  // namespace dentara::document
