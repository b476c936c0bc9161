/*
 * Snapshots the application state into the menu's marks. Undo, redo, selection and view mode come
 * from the state's own queries. The display switches, theme and unit system come from its
 * settings, and the info mark from `infoOpen`.
 */
#include "desktop/state/menu_state.h"

#include "desktop/state/app_state.h"

namespace dentara::ui {

MenuState menuState(const AppState& state) {
    const document::Settings& s = state.settings();
    return {.canUndo = state.canUndo(),
            .canRedo = state.canRedo(),
            .hasSelection = state.hasSelection(),
            .viewMode = state.viewMode(),
            .grid = s.grid,
            .guides = s.guides,
            .labels = s.labels,
            .centerMarks = s.centerMarks,
            .curveTypes = s.curveTypes,
            .bezierNodes = s.bezierNodes,
            .lineOfAction = s.lineOfAction,
            .lostMotion = s.lostMotion,
            .theme = s.theme,
            .unitSystem = s.unitSystem,
            .info = state.infoOpen()};
}

}  // namespace dentara::ui
