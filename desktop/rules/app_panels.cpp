/*
 * Turns the stored corner flags into CornerPanels, then works out each switch as a pure function
 * that returns new flags. Turning either panel on clears the other's flag, and the manual's width
 * rule is checked through manualShown.
 */
#include "desktop/rules/app_panels.h"

namespace dentara::ui {

CornerPanels rememberedPanels(const std::optional<std::string>& info,
                              const std::optional<std::string>& help) {
    return {.info = info == "1", .helpWanted = help == "1"};
}

bool manualShown(const CornerPanels& panels, int windowWidth) {
    return panels.helpWanted && windowWidth >= kManualPanelMinWindowWidth;
}

CornerPanels switchedInfo(CornerPanels panels, std::optional<bool> state) {
    panels.info = state.value_or(!panels.info);
    if (panels.info) panels.helpWanted = false;
    return panels;
}

HelpSwitch switchedHelp(CornerPanels panels, std::optional<bool> state, int windowWidth) {
    // Without a state, the toggle inverts what is shown, not the stored flag. For example,
    // helpWanted true in an 800 px window shows nothing, so the press asks for the manual again.
    const bool wanted = state.value_or(!manualShown(panels, windowWidth));
    if (wanted && windowWidth < kManualPanelMinWindowWidth)
        return {.panels = panels, .ownWindow = true};
    panels.helpWanted = wanted;
    if (wanted) panels.info = false;
    return {.panels = panels};
}

}  // namespace dentara::ui
