// Composing the backdrop and copying it into a frame row by row.
#include "desktop/stage/stage_backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/grid.h"

namespace dentara::views {

namespace {

// The grid's lines at full width; the finer steps are fainter still (see composeBackdrop).
constexpr double kGridOpacity = 0.2;

}  // namespace

// The grid's vertical lines are laid into one row, which is copied down the image; the
// horizontal lines are then blended row by row. Drawn line by line, the vertical lines would
// walk the image across every row, a cache miss per pixel. Lines thinner than a pixel are
// one device pixel wide with their coverage as opacity.
QImage composeBackdrop(const scene::Viewport& view, qreal dpr, bool grid, bool metric,
                       const StageColours& colours) {
    const int w = std::max(1, static_cast<int>(std::lround(view.width * dpr)));
    const int h = std::max(1, static_cast<int>(std::lround(view.height * dpr)));
    QImage image(w, h, QImage::Format_RGB32);  // opaque: laid down by a plain copy
    image.fill(colours.background);
    image.setDevicePixelRatio(dpr);
    if (!grid) return image;
    const double px = scene::pxOf(view);
    const scene::Box box = scene::visibleWorld(view);
    const scene::GridLines lines = scene::gridLines(box, scene::gridSpacing(px, metric));
    const double widths[3] = {1, 0.5, 0.25};
    const int thickness = std::max(1, static_cast<int>(std::lround(dpr)));
    const auto deviceAt = [dpr](double logical) {
        return static_cast<int>(std::floor(logical) * dpr);
    };

    QImage row = image.copy(0, 0, w, 1);
    {
        QPainter rp(&row);
        for (std::size_t k = 0; k < 3; ++k) {
            QColor c = colours.grid;
            c.setAlphaF(static_cast<float>(kGridOpacity * widths[k]));
            for (const double x : lines.xs[k])
                rp.fillRect(deviceAt((x - box.x0) / px), 0, thickness, 1, c);
        }
    }
    const auto bytes = static_cast<std::size_t>(row.bytesPerLine());
    for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), row.constScanLine(0), bytes);

    image.setDevicePixelRatio(1);
    QPainter ip(&image);
    for (std::size_t k = 0; k < 3; ++k) {
        QColor c = colours.grid;
        c.setAlphaF(static_cast<float>(kGridOpacity * widths[k]));
        for (const double y : lines.ys[k])
            ip.fillRect(0, deviceAt((box.y1 - y) / px), w, thickness, c);
    }
    ip.end();
    image.setDevicePixelRatio(dpr);
    return image;
}

std::vector<int> firstAlikeRows(const QImage& image) {
    // Each row against the distinct rows met so far (a handful: the grid's line kinds).
    const auto bytes = static_cast<std::size_t>(image.bytesPerLine());
    std::vector<int> distinct;
    std::vector<int> rows(static_cast<std::size_t>(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const auto same = std::find_if(distinct.begin(), distinct.end(), [&](int d) {
            return std::memcmp(image.constScanLine(d), row, bytes) == 0;
        });
        const int first = same == distinct.end() ? y : *same;
        if (first == y) distinct.push_back(y);
        rows[static_cast<std::size_t>(y)] = first;
    }
    return rows;
}

QImage* backdropTarget(QPainter& painter, const QImage& backdrop) {
    QPaintDevice* device = painter.device();
    auto* image =
        device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // An opaque pixel is the same 0xffRRGGBB in both formats.
    const bool same = image && (image->format() == backdrop.format() ||
                                (backdrop.format() == QImage::Format_RGB32 &&
                                 image->format() == QImage::Format_ARGB32_Premultiplied));
    if (!same || image->size() != backdrop.size() ||
        painter.deviceTransform().type() > QTransform::TxScale || backdrop.depth() % 8 != 0)
        return nullptr;
    return image;
}

void copyBackdropPixels(QImage& image, const QImage& backdrop, std::span<const int> rows,
                        QRect pixels) {
    pixels &= image.rect();
    const int bytes = backdrop.depth() / 8;
    uchar* to = image.bits();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        std::memcpy(to + y * image.bytesPerLine() + pixels.x() * bytes,
                    backdrop.constScanLine(rows[static_cast<std::size_t>(y)]) + pixels.x() * bytes,
                    static_cast<std::size_t>(pixels.width() * bytes));
}

}  // namespace dentara::views
