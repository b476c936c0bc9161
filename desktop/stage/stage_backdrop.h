// The stage's backdrop: the background and its grid composed into one opaque image, and the
// plain row copies that lay it down under a frame. Keeping it between frames is the cache's job
// (stage_cache.h); when to lay it where is the frame's (stage_paint.cpp).
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <span>
#include <vector>

#include "desktop/stage/stage_theme.h"
#include "scene/viewport.h"

namespace dentara::views {

// The background of `view` at `dpr` device pixels a pixel, with the grid when `grid` is on (in
// metric or inch steps). Opaque (Format_RGB32), so that it is laid down by a plain copy.
QImage composeBackdrop(const scene::Viewport& view, qreal dpr, bool grid, bool metric,
                       const StageColours& colours);

// For each row of `image`, the first row with the same pixels.
std::vector<int> firstAlikeRows(const QImage& image);

// The device of `painter` when `backdrop` can be copied into it as it is: an image of the
// same size whose pixels an opaque backdrop's pixels can be copied into unchanged, under a
// transform no more than a scale; null otherwise.
QImage* backdropTarget(QPainter& painter, const QImage& backdrop);

// The backdrop's `pixels` (device pixels, cut to the image) copied into `image` row by row,
// each from the first row like it (`rows`, see firstAlikeRows).
void copyBackdropPixels(QImage& image, const QImage& backdrop, std::span<const int> rows,
                        QRect pixels);

}  // namespace dentara::views
