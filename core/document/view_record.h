// The view a document carries: how the live views are written into it when it is saved, and
// when a stored one can be shown again. Which views exist and how they move is the views' part.
#pragma once

#include <optional>

#include "core/common/point.h"
#include "core/document/document.h"

namespace dentara::document {

// Saved views keep this many significant digits: enough for a pixel on a metre-wide stage, few
// enough that a view captured twice from the same screen is written the same way.
inline constexpr int kViewDigits = 7;

// `value` rounded to `digits` significant decimal digits, as the decimal text "%.{digits-1}e"
// would read back; values that are zero or not finite come back unchanged.
double roundSignificant(double value, int digits = kViewDigits);

// The view record of the live views: the mode, the 2-D stage's centre (mm, y up) and its
// millimetres per screen pixel, and the 3-D camera when there is one; every number rounded to
// kViewDigits significant digits.
View capturedView(ViewMode mode, Point centre, double mmPerPixel,
                  std::optional<View3d> camera = std::nullopt);

// Whether the saved 2-D view can be shown on a stage of `width` × `height` pixels: its scale
// is a positive finite number, its centre finite, and the stage more than 1 pixel each way.
bool canRestore(const View2d& view, double width, double height);

}  // namespace dentara::document
