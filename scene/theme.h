// Every colour the program shows, in each of the three themes: the stage, the 3-D view, the
// furniture over the stage, the manual's page and the window's own widgets. Plain records; the
// desktop turns them into Qt colours and style sheets (desktop/stage/stage_theme.h).
#pragma once

#include <cstdint>

#include "core/document/settings.h"
#include "core/geometry/curves.h"

namespace dentara::scene {

// One colour: red, green and blue 0 … 255, alpha (opacity) 0 … 1.
struct Rgba {
    int r = 0, g = 0, b = 0;
    double a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A colour written as in a style sheet, 0xrrggbb, with an opacity.
constexpr Rgba hex(std::uint32_t rrggbb, double alpha = 1) {
    return {static_cast<int>(rrggbb >> 16 & 0xff), static_cast<int>(rrggbb >> 8 & 0xff),
            static_cast<int>(rrggbb & 0xff), alpha};
}

// The opacity as eight bits keep it (0 … 255), rounded to the nearest as Qt rounds it.
constexpr int alpha8(Rgba c) {
    return static_cast<int>(c.a * 255 + 0.5);
}

// The 2-D stage.
struct StagePalette {
    Rgba background;
    Rgba gearFill, gearSelected, gearHover;  // the bodies of wheels, racks and sprockets
    Rgba stroke;                             // outlines, guide circles, marks and labels
    Rgba grid;
    Rgba accent;  // the line of action, contact points, warnings
    Rgba belt;
    double beltOpacity = 1, beltOpacitySelected = 1;  // the belt's layer, drawn as one
    Rgba chainSelected;
    Rgba dimension;
    Rgba readout;  // the scale and the texts drawn on the stage
    friend bool operator==(const StagePalette&, const StagePalette&) = default;
};

// The 3-D view's translucent solids over the ground grid.
struct SolidPalette {
    Rgba background;
    Rgba fill, selected, belt;
    Rgba stroke;  // feature edges and decorations, at full alpha where they are seen
    Rgba grid;
    Rgba accent;  // the line of action and the contact dots
    friend bool operator==(const SolidPalette&, const SolidPalette&) = default;
};

// What sits over the stage: the tool row's buttons, the info box and the manual panel.
struct FurniturePalette {
    Rgba button, buttonText, border, hover;
    Rgba pressed, pressedText;  // a checked button
    Rgba disabledText;
    Rgba box, boxText;  // the info box and the manual panel's frame
    Rgba muted;         // the info box's labels and remarks
    Rgba panel;         // the manual panel's own background: opaque
    friend bool operator==(const FurniturePalette&, const FurniturePalette&) = default;
};

// The manual's page.
struct PagePalette {
    Rgba background, text, muted, link, heading;
    Rgba rule;   // table borders and rules
    Rgba shade;  // table heads, keys and code
    Rgba note;   // the background of tips and warnings
    friend bool operator==(const PagePalette&, const PagePalette&) = default;
};

struct ThemeColours {
    StagePalette stage;
    SolidPalette solids;
    FurniturePalette furniture;
    PagePalette page;
    friend bool operator==(const ThemeColours&, const ThemeColours&) = default;
};

const ThemeColours& themeColours(document::Theme theme);

// The window's own widgets (menus, dialogs, the property panel) in the dark look of the
// blueprint and dark themes; the light theme keeps the desktop's own colours.
struct WindowPalette {
    Rgba window, base, text;
    Rgba highlight, highlightedText;
    Rgba placeholder;
    Rgba disabledText;
    friend bool operator==(const WindowPalette&, const WindowPalette&) = default;
};

const WindowPalette& darkWindowPalette();

// Construction curves by type and Bézier control nodes: the same in every theme.
Rgba curveColour(geometry::CurveType type);
inline constexpr Rgba kNodeColour = hex(0x9b6bff);

}  // namespace dentara::scene
