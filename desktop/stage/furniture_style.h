// The style sheet of what sits over the stage (the tool row, the info box and the manual
// panel) in one theme, in the theme table's colours.
#pragma once

#include <QString>

#include "core/document/settings.h"

namespace dentara::ui {

QString furnitureStyle(document::Theme theme);

}  // namespace dentara::ui
