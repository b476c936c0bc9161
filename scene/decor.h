// The decoration record of one wheel — guide circles, first-tooth marker, engraved label and
// centre mark — shared by the 2-D stage, the 3-D view and the scene parts. decorFor
// (wheel_decor.h) fills it; labels.h writes and fits the label.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dentara::scene {

enum class GuideClass { Root, Base, Ref, Tip };

// "root", "base", "ref", "tip".
std::string_view guideClassName(GuideClass kind);

// A guide circle about the wheel's axis. A radius of 0 or less is not drawn.
struct Guide {
    GuideClass kind = GuideClass::Ref;
    double radius = 0;  // mm
    friend bool operator==(const Guide&, const Guide&) = default;
};

// The first-tooth marker: a filled dot that turns with the wheel. mm, in the wheel's frame.
struct Marker {
    double x = 0, y = 0, r = 0;
    friend bool operator==(const Marker&, const Marker&) = default;
};

// An engraved label, written along an arc centred at the top of the wheel's frame.
struct Label {
    std::string text{};
    double radius = 0;  // mm: where the glyphs' middle line lies
    double size = 0;    // mm per font unit
    friend bool operator==(const Label&, const Label&) = default;
};

// Everything drawn on one wheel besides its outline, in the wheel's own frame (origin on the
// axis, x along the wheel's angle 0), mm.
struct Decor {
    std::vector<Guide> guides{};
    Marker marker{};
    std::optional<Label> label{};  // none when the label does not fit
    double mark = 0;               // half-length of the centre mark's arms; the mark does not turn
    std::string member{};  // "body", "ring", "sun", "planet:" and the index from 0, "A" or "B"
    double hub = 0;        // 2-D only: a chain wheel's hub circle radius, 0 for none
    friend bool operator==(const Decor&, const Decor&) = default;
};

}  // namespace dentara::scene
