// What the application state asks of the 2-D view: the zoom commands, the saved view shown
// again and captured, and the view's own transitions on the program's frame clock. The stage
// implements it; the state keeps a pointer to it, never to a widget.
#pragma once

#include <optional>

#include "core/document/document.h"

namespace dentara::ui {

enum class ZoomTarget {
    All,         // every object
    Selection,   // the selected object (all when nothing is selected)
    Connection,  // the selected object, its parent and its children
    RealSize,    // 100 %: one millimetre as one millimetre at 96 pixels per inch
};

class Viewport2d {
public:
    virtual ~Viewport2d() = default;

    // Shows the target, gliding when `animate` is set.
    virtual void zoom(ZoomTarget target, bool animate) = 0;

    // Shows the saved 2-D view at once (its centre, at its millimetres per pixel), or fits
    // every object at once when there is none or it cannot be shown on this stage. A stage
    // that is not laid out yet does it when it first gets its size.
    virtual void showView(const std::optional<document::View2d>& saved) = 0;

    // The visible world's centre (mm, y up) and its millimetres per pixel; nothing while the
    // stage has no size.
    virtual std::optional<document::View2d> visibleView() const = 0;

    // Moves pan smoothing and glides on to `nowMs` (ms of a monotonic clock); true while one
    // of them still runs and needs further frames.
    virtual bool step(double nowMs) = 0;
};

}  // namespace dentara::ui
