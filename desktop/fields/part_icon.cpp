/*
 * Draws the kind-button pictures as vector outlines in icon pixels: gears and sprockets from
 * toothRing, chain and belt loops from hull, bores, rims and rollers as circles. partIconPath
 * stacks these shapes in one odd-even path, so each nested closed shape toggles the fill: a circle
 * inside a gear cuts a hole, and a second loop inside the first leaves a band. partIcon fills that
 * path once into a transparent pixmap sized for the device pixel ratio.
 */
#include "desktop/fields/part_icon.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace dentara::ui {

namespace {

constexpr double kPi = std::numbers::pi;

// A gear's outline about `c`: `teeth` teeth between the radii, the flanks straight.
QPolygonF toothRing(QPointF c, int teeth, double tip, double root) {
    // Each tooth adds four corners about its centre angle: root at ±0.30 pitch and tip at ±0.16
    // pitch. With 10 teeth the pitch is 36°, so tip corners lie at ±5.76° and root corners at
    // ±10.8°, leaving a gap of 0.40 pitch along the root between teeth.
    QPolygonF ring;
    const double pitch = 2 * kPi / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * pitch;
        const double corners[][2] = {{a - 0.30 * pitch, root},
                                     {a - 0.16 * pitch, tip},
                                     {a + 0.16 * pitch, tip},
                                     {a + 0.30 * pitch, root}};
        for (const auto& [angle, r] : corners)
            ring << c + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    // Repeating the first corner closes the outline.
    ring << ring.front();
    return ring;
}

void addCircle(QPainterPath& path, QPointF c, double r) {
    path.addEllipse(c, r, r);
}

// The belt loop around two circles on one line: their outer tangents and far arcs.
QPainterPath hull(QPointF a, double ra, QPointF b, double rb) {
    // Only the x distance counts, so the two centres must share a y with b to the right. phi is
    // where the outer tangents touch, measured from +x: cos phi = (ra − rb)/d; for the chain loop,
    // (9.5 − 7)/20 = 0.125 gives phi ≈ 82.8°. The clamp keeps acos defined when one circle holds
    // the other.
    const double d = b.x() - a.x();
    const double phi = std::acos(std::clamp((ra - rb) / d, -1.0, 1.0));
    QPainterPath loop;
    addCircle(loop, a, ra);
    QPainterPath second;
    addCircle(second, b, rb);
    QPolygonF band;
    // The quadrilateral between the four tangent points, upper pair first (y grows downward),
    // fills the straight runs between the circles.
    band << a + QPointF(ra * std::cos(phi), -ra * std::sin(phi))
         << b + QPointF(rb * std::cos(phi), -rb * std::sin(phi))
         << b + QPointF(rb * std::cos(phi), rb * std::sin(phi))
         << a + QPointF(ra * std::cos(phi), ra * std::sin(phi));
    QPainterPath quad;
    quad.addPolygon(band);
    // United into one outline, the overlaps of circles and band do not cancel under the odd-even
    // rule.
    return loop.united(second).united(quad);
}

}  // namespace

QPainterPath partIconPath(document::Kind kind) {
    using document::Kind;
    QPainterPath path;
    // Odd-even makes every nested shape a hole in the one around it.
    path.setFillRule(Qt::OddEvenFill);
    const QPointF centre(20, 16);
    switch (kind) {
        case Kind::Gear:
            // Ten teeth between radii 10.5 and 14.5 with a bore of radius 4.
            path.addPolygon(toothRing(centre, 10, 14.5, 10.5));
            addCircle(path, centre, 4);
            break;
        case Kind::Internal:
            addCircle(path, centre, 15.5);
            // A tip radius below the root radius turns the teeth inward: the area between the rim
            // circle and this ring fills, and the middle stays open.
            path.addPolygon(toothRing(centre, 14, 10, 13));
            break;
        case Kind::Rack: {
            // Starts at the bottom-left corner; five teeth 7 px apart rise from y 19 to 9, the
            // last ending at x 38, and the outline closes along the base at y 27.
            QPolygonF rack;
            rack << QPointF(2, 27);
            for (int i = 0; i < 5; ++i) {
                const double x = 3 + i * 7;
                rack << QPointF(x, 19) << QPointF(x + 2, 9) << QPointF(x + 5, 9)
                     << QPointF(x + 7, 19);
            }
            rack << QPointF(38, 27) << QPointF(2, 27);
            path.addPolygon(rack);
            break;
        }
        case Kind::Planetary:
            // Nested circles alternate fill: the band between radii 12.5 and 15.5 is the ring
            // gear, and the sun of radius 4.5 is solid.
            addCircle(path, centre, 15.5);
            addCircle(path, centre, 12.5);
            addCircle(path, centre, 4.5);
            for (int i = 0; i < 3; ++i) {
                // Three planets 120° apart, the first straight up (y down); at 8.5 from the centre
                // with radius 3.2 they span 5.3 to 11.7, clear of both sun and ring.
                const double a = -kPi / 2 + i * 2 * kPi / 3;
                addCircle(path, centre + QPointF(8.5 * std::cos(a), 8.5 * std::sin(a)), 3.2);
            }
            break;
        case Kind::Chain: {
            const QPointF a(11, 16), b(31, 16);
            // Sprockets of 9 and 7 teeth, each with its bore.
            path.addPolygon(toothRing(a, 9, 7.5, 5.5));
            addCircle(path, a, 2);
            path.addPolygon(toothRing(b, 7, 5, 3.5));
            addCircle(path, b, 1.5);
            // The rollers around the loop.
            const QPainterPath loop = hull(a, 9.5, b, 7);
            const double length = loop.length();
            for (int i = 0; i < 16; ++i)
                addCircle(path, loop.pointAtPercent(loop.percentAtLength(i * length / 16)), 1.3);
            break;
        }
        case Kind::Belt: {
            const QPointF a(11, 16), b(31, 16);
            // Outer and inner loops 2 px apart leave the belt as a band between them.
            path.addPath(hull(a, 10.5, b, 7.5));
            path.addPath(hull(a, 8.5, b, 5.5));
            // Pulley discs with their bores, inside the inner loop.
            addCircle(path, a, 7.5);
            addCircle(path, a, 2.2);
            addCircle(path, b, 4.5);
            addCircle(path, b, 1.6);
            break;
        }
    }
    return path;
}

QPixmap partIcon(document::Kind kind, const QColor& color, qreal devicePixelRatio) {
    // Rounded up so no edge is cut: a ratio of 1.5 gives 60 × 48, 1.25 gives 50 × 40.
    QPixmap pixmap(static_cast<int>(std::ceil(kPartIconWidth * devicePixelRatio)),
                   static_cast<int>(std::ceil(kPartIconHeight * devicePixelRatio)));
    // The painter keeps working in icon pixels at any ratio.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(partIconPath(kind), color);
    return pixmap;
}

}  // namespace dentara::ui
