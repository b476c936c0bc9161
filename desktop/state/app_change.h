// What a change of the application state touched, sent with its one `changed` signal so that
// each listener redoes only its own part.
#pragma once

#include <QFlags>

namespace dentara::ui {

enum class Change : unsigned {
    Document = 1u << 0,   // the design: geometry, solution and loads were recomputed
    Settings = 1u << 1,   // a view setting (theme, switches, visibility) without an undo step
    Selection = 1u << 2,  // the selected object
    Motion = 1u << 3,     // one display frame: drive angles, a hand turn, lost motion
    ViewMode = 1u << 4,   // 2-D or 3-D
    View = 1u << 5,       // the 2-D view rectangle moved (pan, zoom, glide, restore)
    Ready = 1u << 6,      // start-up finished
    Panels = 1u << 7,     // the info box or the manual panel opened or closed
};

using ChangeSet = QFlags<Change>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ChangeSet)

}  // namespace dentara::ui
