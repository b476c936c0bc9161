// The menu's marks read from the application state.
#pragma once

#include "desktop/rules/menu_model.h"

namespace dentara::ui {

class AppState;

MenuState menuState(const AppState& state);

}  // namespace dentara::ui
