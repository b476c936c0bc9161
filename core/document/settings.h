// The document's settings: three design settings that travel with the design, and eleven view
// settings that describe how the user looks at it and survive undo, new documents and links.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "core/document/enum_text.h"
#include "core/document/unknown_members.h"

namespace dentara::document {

enum class UnitSystem { Metric, Imperial };
enum class Theme { Light, Blueprint, Dark };
// All objects, the selected object's layer only, or the selected object only.
enum class Visibility { All, Level, Object };
enum class Projection { Axonometric, Perspective };

template <>
struct EnumText<UnitSystem> {
    static constexpr std::array<std::pair<UnitSystem, std::string_view>, 2> names = {{
        {UnitSystem::Metric, "metric"},
        {UnitSystem::Imperial, "imperial"},
    }};
};

template <>
struct EnumText<Theme> {
    static constexpr std::array<std::pair<Theme, std::string_view>, 3> names = {{
        {Theme::Light, "light"},
        {Theme::Blueprint, "blueprint"},
        {Theme::Dark, "dark"},
    }};
};

template <>
struct EnumText<Visibility> {
    static constexpr std::array<std::pair<Visibility, std::string_view>, 3> names = {{
        {Visibility::All, "all"},
        {Visibility::Level, "level"},
        {Visibility::Object, "object"},
    }};
};

template <>
struct EnumText<Projection> {
    static constexpr std::array<std::pair<Projection, std::string_view>, 2> names = {{
        {Projection::Axonometric, "axonometric"},
        {Projection::Perspective, "perspective"},
    }};
};

// Field names are the keys of the document file. Design settings: unitSystem, scale,
// curveTolerance; every other field is a view setting (kViewSettingKeys).
struct Settings {
    UnitSystem unitSystem = UnitSystem::Metric;  // units shown and assumed in input fields
    double scale = 4;                            // pixels per mm for the unit px in expressions
    Theme theme = Theme::Blueprint;
    bool grid = true;           // 2-D grid
    bool guides = true;         // guide circles
    bool labels = true;         // object labels
    bool centerMarks = true;    // centre marks
    bool curveTypes = false;    // flank curve types coloured (2-D only)
    bool bezierNodes = false;   // curve nodes (2-D only)
    bool lineOfAction = false;  // line of action and contact points
    bool lostMotion = true;     // backlash simulated as lost motion
    Visibility visibility = Visibility::All;
    Projection projection = Projection::Axonometric;  // 3-D view
    double curveTolerance = 0.002;  // mm, largest distance of a fitted curve from the exact tooth
    // Members of a loaded file that this program does not know, kept in their order so that
    // saving writes them back unchanged.
    UnknownMembers extra{};
    friend bool operator==(const Settings&, const Settings&) = default;
};

// The keys of the view settings, in the order in which they are listed wherever they are
// treated apart.
inline constexpr std::array<std::string_view, 11> kViewSettingKeys = {
    "theme",      "visibility",  "grid",         "guides",     "labels",     "centerMarks",
    "curveTypes", "bezierNodes", "lineOfAction", "lostMotion", "projection",
};

// `target` with its eleven view settings taken from `source`; its design settings and its
// unknown members stay as they were.
Settings copyViewSettings(Settings target, const Settings& source);

}  // namespace dentara::document
