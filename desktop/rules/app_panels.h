// The two panels in the stage's top-right corner (the info box and the manual panel): which one
// is shown, and what the remembered flags become when the user switches one. Plain C++, kept by
// the application state; the widgets only apply what these functions decide.
#pragma once

#include <optional>
#include <string>

namespace dentara::ui {

// The manual panel is shown only in a window at least this wide (px); a narrower window opens
// the manual in a window of its own instead.
inline constexpr int kManualPanelMinWindowWidth = 1000;

// The two remembered flags of the corner: whether the info box is shown, and whether the
// manual is wanted (shown while the window is wide enough).
struct CornerPanels {
    bool info = false;
    bool helpWanted = false;
    friend bool operator==(const CornerPanels&, const CornerPanels&) = default;
};

// The remembered flags from the stored values ("1" shown, anything else hidden).
CornerPanels rememberedPanels(const std::optional<std::string>& info,
                              const std::optional<std::string>& help);

// Whether the manual panel shows in a window `windowWidth` px wide.
bool manualShown(const CornerPanels& panels, int windowWidth);

// The info box switched on or off (flipped without a state); opening it closes the manual.
CornerPanels switchedInfo(CornerPanels panels, std::optional<bool> state);

struct HelpSwitch {
    CornerPanels panels;
    bool ownWindow = false;  // open the manual in a window of its own (the flags stay)
};

// The manual wanted or not (without a state: the opposite of what is shown now). Wanted in a
// window too narrow for the panel, it opens in its own window and nothing else changes;
// otherwise the flag follows and opening the manual closes the info box.
HelpSwitch switchedHelp(CornerPanels panels, std::optional<bool> state, int windowWidth);

}  // namespace dentara::ui
