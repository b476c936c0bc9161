#include "core/document/view_record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dentara::document {

double roundSignificant(double value, int digits) {
    if (value == 0 || !std::isfinite(value) || digits < 1) return value;
    // Decimal text and back: the same rounding as printing the number with that precision, so
    // the stored value is exactly the shortest decimal of the rounded number.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    return std::strtod(text, nullptr);
}

View capturedView(ViewMode mode, Point centre, double mmPerPixel, std::optional<View3d> camera) {
    View view{.mode = mode,
              .v2 = {.c = {roundSignificant(centre.x), roundSignificant(centre.y)},
                     .k = roundSignificant(mmPerPixel)}};
    if (camera) {
        View3d v3 = *camera;
        for (double& t : v3.t) t = roundSignificant(t);
        v3.y = roundSignificant(v3.y);
        v3.p = roundSignificant(v3.p);
        v3.d = roundSignificant(v3.d);
        view.v3 = v3;
    }
    return view;
}

bool canRestore(const View2d& v, double width, double height) {
    return std::isfinite(v.k) && v.k > 0 && std::isfinite(v.c.x) && std::isfinite(v.c.y) &&
           width > 1 && height > 1;
}

}  // namespace dentara::document
