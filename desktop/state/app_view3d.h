// What the application state asks of the 3-D view: fits for the zoom commands, the camera for
// the saved view and back, and whether it can draw at all. The 3-D view implements it; the
// state keeps a pointer to it, never to a widget.
#pragma once

#include <optional>

#include "core/document/document.h"

namespace dentara::ui {

// A widget with this property set true is one of the views: Tab there switches between the 2-D
// stage and the 3-D view.
inline constexpr const char* kStageProperty = "dentaraStage";

class Viewport3d {
public:
    virtual ~Viewport3d() = default;

    // False when this computer gives no OpenGL 3.3: the view shows a notice instead.
    virtual bool available() const = 0;
    // Frames the shown level, gliding when `glide` is set, at the next frame.
    virtual void fit(bool glide) = 0;
    // The camera as the saved view keeps it; nothing when the view is not available.
    virtual std::optional<document::View3d> camera() const = 0;
    // Takes a saved camera at once; any pending fit is dropped.
    virtual void setCamera(const document::View3d& saved, bool ortho) = 0;
};

}  // namespace dentara::ui
