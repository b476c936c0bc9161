// The 2-D stage widget, offscreen: pixels of its grabs (away from anti-aliased edges and never
// text), clicks, pans, wheel zoom, double click and the frames a train at rest costs.
#include "desktop/stage/stage_2d.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "scene/grid.h"
#include "tests/scene/stage_fixture.h"

namespace dentara::views {
namespace {

using dentara::testing::Train;
using document::Kind;

// Answers the stage as the application state would, on a test train.
class StubHost : public StageHost {
public:
    StubHost(Train& train, Stage2d& stage) : train_(train), stage_(stage) { stage.setHost(this); }

    void sync() { stage_.sync({&train_.doc, &train_.geo, &train_.kin, {}}, thetas); }

    void select(std::optional<ObjectId> id) override {
        train_.doc.selectedId = id;
        ++selections;
        sync();
    }
    bool startTurn(solver::DriveHand part, Point) override {
        turned = part;
        return !running;
    }
    void moveTurn(Point) override { ++turnMoves; }
    void endTurn() override { ++turnEnds; }
    bool isStopped() const override { return !running; }
    void wake() override { ++wakes; }
    void viewMoved() override { ++viewMoves; }

    std::vector<double> thetas{0};
    bool running = false;
    int selections = 0, turnMoves = 0, turnEnds = 0, wakes = 0, viewMoves = 0;
    std::optional<solver::DriveHand> turned;

private:
    Train& train_;
    Stage2d& stage_;
};

// A stage of 400 × 300 pixels showing the train fitted.
struct Fixture {
    explicit Fixture(std::function<void(Train&)> build = {}) : host(train, stage) {
        if (build) build(train);
        train.refresh();
        stage.resize(400, 300);
        host.sync();
        stage.zoom(scene::ZoomTarget::All, false);
    }

    // Runs display frames 16 ms apart until the view is still; returns the time reached.
    double settle(double now = 0) {
        for (int i = 0; i < 1000 && stage.frame(host.thetas, now); ++i) now += 16;
        return now;
    }

    QImage grab() { return stage.grab().toImage(); }

    QPointF pixelOf(Point world) const {
        const Point p = scene::worldToClient(stage.viewport(), world);
        return {p.x, p.y};
    }

    Point worldAt(QPointF pixel) const {
        return scene::clientToWorld(stage.viewport(), {pixel.x(), pixel.y()});
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(type, at, stage.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&stage, &event);
    }

    void wheel(QPointF at, int angle) {
        QWheelEvent event(at, stage.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&stage, &event);
    }

    // A world point near `around` whose pixel lies at least 2 pixels from every grid line and
    // passes `keep`, searched in a small spiral.
    QPoint clearPixel(Point around, const std::function<bool(Point)>& keep = {}) const {
        const scene::Viewport& v = stage.viewport();
        const scene::Box box = scene::visibleWorld(v);
        const double px = scene::pxOf(v);
        const scene::GridLines lines = scene::gridLines(box, scene::gridSpacing(px, true));
        const auto clear = [&](QPoint p) {
            for (const auto& xs : lines.xs)
                for (const double x : xs)
                    if (std::abs(std::floor((x - box.x0) / px) - p.x()) < 2) return false;
            for (const auto& ys : lines.ys)
                for (const double y : ys)
                    if (std::abs(std::floor((box.y1 - y) / px) - p.y()) < 2) return false;
            return true;
        };
        const QPointF start = pixelOf(around);
        for (int r = 0; r < 12; ++r)
            for (int dx = -r; dx <= r; ++dx)
                for (int dy = -r; dy <= r; ++dy) {
                    const QPoint p(static_cast<int>(start.x()) + dx,
                                   static_cast<int>(start.y()) + dy);
                    if (clear(p) && (!keep || keep(worldAt(p)))) return p;
                }
        ADD_FAILURE() << "no pixel clear of the grid near " << around.x << ", " << around.y;
        return start.toPoint();
    }

    Train train;
    Stage2d stage;
    StubHost host;
};

// `over` at opacity `alpha` over `under`, as 8-bit channels.
QColor blend(QColor over, double alpha, QColor under) {
    const auto mix = [alpha](int a, int b) {
        return static_cast<int>(std::lround(a * alpha + b * (1 - alpha)));
    };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

void expectColour(const QImage& image, QPoint at, QColor expected) {
    const QColor c = image.pixelColor(at);
    EXPECT_NEAR(c.red(), expected.red(), 2) << "at " << at.x() << ", " << at.y();
    EXPECT_NEAR(c.green(), expected.green(), 2) << "at " << at.x() << ", " << at.y();
    EXPECT_NEAR(c.blue(), expected.blue(), 2) << "at " << at.x() << ", " << at.y();
}

// In the default gear's bore, off the centre mark and the bore's edge.
bool inBore(Point p) {
    const double r = length(p);
    return r > 1.0 && r < 2.0 && std::abs(p.x) > 0.5 && std::abs(p.y) > 0.5;
}

TEST(Stage2d, ThemesColourTheBackgroundBoreAndBody) {
    Fixture f;
    ASSERT_EQ(f.train.doc.selectedId, ObjectId{1});
    struct Case {
        document::Theme theme;
        QColor background, selected;
        double alpha;
    };
    const Case cases[] = {
        {document::Theme::Blueprint, QColor(0x00, 0x71, 0xb8), QColor(51, 141, 204), 0.85},
        {document::Theme::Dark, QColor(0x1c, 0x1c, 0x1c), QColor(70, 130, 170), 0.55},
        {document::Theme::Light, QColor(0xf8, 0xf8, 0xf8), QColor(118, 202, 255), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(document::toString(c.theme));
        f.train.doc.settings.theme = c.theme;
        f.host.sync();
        const QImage image = f.grab();
        ASSERT_EQ(image.width(), 400);
        expectColour(image, f.clearPixel({-25, -19}), c.background);  // a corner of the stage
        expectColour(image, f.clearPixel({1.4, 1.4}, inBore), c.background);
        // The body between the bore and the label, below the centre.
        const QColor body = blend(c.selected, c.alpha, c.background);
        expectColour(image, f.clearPixel({0, -5}), body);
        EXPECT_NE(image.pixelColor(f.clearPixel({0, -5})),
                  image.pixelColor(f.clearPixel({-25, -19})));
    }
}

TEST(Stage2d, UnselectedBodyCoversTheGrid) {
    // Unselected on blueprint the fill is the background's own colour at 0.8: along a grid line
    // the body shows a fifth of the line that the bore shows whole.
    Fixture f;
    f.train.doc.selectedId.reset();
    f.host.sync();
    const QImage image = f.grab();
    const QColor background(0x00, 0x71, 0xb8);
    const QColor line = blend(QColor(0xff, 0xff, 0xff), 0.2, background);
    // The major line x = 0, in the bore beyond the centre mark and in the body, both between
    // the horizontal lines that lie a millimetre apart here.
    ASSERT_EQ(scene::gridSpacing(scene::pxOf(f.stage.viewport()), true),
              (scene::GridSpacing{10, 10}));
    const int x = static_cast<int>(std::floor(f.pixelOf({0, 0}).x()));
    expectColour(image, QPoint(x, static_cast<int>(f.pixelOf({0, 2.25}).y())), line);
    expectColour(image, QPoint(x, static_cast<int>(f.pixelOf({0, -4.5}).y())),
                 blend(background, 0.8, line));
}

TEST(Stage2d, ClickSelectsAndClickingTheSelectionClearsIt) {
    Fixture f([](Train& t) { t.add(ObjectId{1}, Kind::Gear); });
    const ObjectId second{2};
    f.train.doc.selectedId = ObjectId{1};
    f.host.sync();
    const solver::ObjectState& s = *solver::stateOf(f.train.kin, second);
    const QPointF onSecond = f.pixelOf({s.x, s.y - 6});
    f.mouse(QEvent::MouseButtonPress, onSecond);
    f.mouse(QEvent::MouseButtonRelease, onSecond, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.train.doc.selectedId, second);
    f.mouse(QEvent::MouseButtonPress, onSecond);
    f.mouse(QEvent::MouseButtonRelease, onSecond, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.train.doc.selectedId, std::nullopt);
    // Into the bore: nothing there, the selection clears.
    f.host.select(second);
    f.mouse(QEvent::MouseButtonPress, f.pixelOf({0, 0}));
    f.mouse(QEvent::MouseButtonRelease, f.pixelOf({0, 0}), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.train.doc.selectedId, std::nullopt);
    // The right button does nothing.
    f.mouse(QEvent::MouseButtonPress, onSecond, Qt::RightButton, Qt::RightButton);
    f.mouse(QEvent::MouseButtonRelease, onSecond, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(f.train.doc.selectedId, std::nullopt);
}

TEST(Stage2d, PanOfThreeTeethKeepsTheGrabbedPointUnderThePointer) {
    Fixture f;
    const QColor background(0x00, 0x71, 0xb8);
    const QColor body = blend(QColor(51, 141, 204), 0.85, background);
    // Grab the bore, drag three tooth pitches (3πm = 18.85 mm) to the right and a little down.
    const double pitch = std::numbers::pi * 2;
    const QPoint grabbed = f.clearPixel({1.4, 1.4}, inBore);
    const Point world = f.worldAt(grabbed);
    const QPointF shift(3 * pitch / scene::pxOf(f.stage.viewport()), 9);
    const QPointF to = QPointF(grabbed) + shift;
    const QPoint bodyBefore = f.clearPixel({0, -5});
    const QPoint bodyAfter = (QPointF(bodyBefore) + shift).toPoint();
    expectColour(f.grab(), bodyAfter, background);  // beyond the gear before the pan

    f.mouse(QEvent::MouseButtonPress, grabbed);
    for (int i = 1; i <= 6; ++i)  // the view catches up while the pointer still moves
        f.mouse(QEvent::MouseMove, QPointF(grabbed) + shift * (i / 6.0));
    f.stage.frame(f.host.thetas, 0);
    f.mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(f.host.wakes, 0);
    EXPECT_EQ(f.train.doc.selectedId, ObjectId{1});  // a drag is no click
    f.settle(16);
    const Point under = f.worldAt(to);
    EXPECT_NEAR(under.x, world.x, 1e-6);
    EXPECT_NEAR(under.y, world.y, 1e-6);
    // The gear moved with the pointer: the bore under it, the body where it was shifted to.
    const QImage image = f.grab();
    expectColour(image, to.toPoint(), background);
    expectColour(image, bodyAfter, body);
}

TEST(Stage2d, WheelZoomKeepsThePointUnderThePointer) {
    Fixture f;
    // The pointer on the first-tooth marker: a dot in the stroke colour.
    const scene::Viewport before = f.stage.viewport();
    const auto& decor = std::get<pass::GearGeometry>(f.train.geo.objects.at(ObjectId{1}));
    const double angle =
        solver::valueAt(*solver::stateOf(f.train.kin, ObjectId{1})->rot, f.host.thetas);
    const Point marker{decor.r * std::cos(angle), decor.r * std::sin(angle)};
    const QPointF pointer = f.pixelOf(marker);
    f.wheel(pointer, 240);  // towards the content: zoom in
    EXPECT_LT(scene::pxOf(f.stage.viewport()), scene::pxOf(before));
    const Point under = f.worldAt(pointer);
    EXPECT_NEAR(under.x, marker.x, 1e-9);
    EXPECT_NEAR(under.y, marker.y, 1e-9);
    expectColour(f.grab(), pointer.toPoint(), QColor(0xfe, 0xfe, 0xfe));
    f.wheel(pointer, -480);
    EXPECT_GT(scene::pxOf(f.stage.viewport()), scene::pxOf(before));
}

TEST(Stage2d, DoubleClickFitsAllAndKeepsTheSelection) {
    Fixture f([](Train& t) { t.add(ObjectId{1}, Kind::Gear); });
    f.host.select(ObjectId{1});
    const scene::Viewport fitted = f.stage.viewport();
    f.wheel({200, 150}, 600);  // somewhere else first
    ASSERT_NE(f.stage.viewport().rect, fitted.rect);
    // Double click on empty space: its first click would clear the selection.
    const QPointF empty = f.pixelOf({-60, 60});
    f.mouse(QEvent::MouseButtonPress, empty);
    f.mouse(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
    f.mouse(QEvent::MouseButtonDblClick, empty);
    f.mouse(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.train.doc.selectedId, ObjectId{1});
    f.settle(1000);
    EXPECT_EQ(f.stage.viewport().rect, fitted.rect);
}

TEST(Stage2d, MarkerTurnsTheTrainOnlyWhileStopped) {
    Fixture f;
    const auto& g = std::get<pass::GearGeometry>(f.train.geo.objects.at(ObjectId{1}));
    const double angle =
        solver::valueAt(*solver::stateOf(f.train.kin, ObjectId{1})->rot, f.host.thetas);
    const QPointF marker = f.pixelOf({g.r * std::cos(angle), g.r * std::sin(angle)});
    f.mouse(QEvent::MouseButtonPress, marker);
    ASSERT_TRUE(f.host.turned);
    EXPECT_EQ(*f.host.turned, (solver::DriveHand{ObjectId{1}, solver::HandMember::Whole}));
    f.mouse(QEvent::MouseMove, marker + QPointF(3, 0));  // within the click slop: nothing
    EXPECT_EQ(f.host.turnMoves, 0);
    f.mouse(QEvent::MouseMove, marker + QPointF(0, 30));
    EXPECT_EQ(f.host.turnMoves, 1);
    const scene::ViewRect still = f.stage.viewport().rect;
    f.mouse(QEvent::MouseButtonRelease, marker + QPointF(0, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.host.turnEnds, 1);
    f.settle();
    EXPECT_EQ(f.stage.viewport().rect, still);  // a turn is no pan

    // While the train runs the marker pans instead.
    f.host.turned.reset();
    f.host.running = true;
    f.mouse(QEvent::MouseButtonPress, marker);
    f.mouse(QEvent::MouseMove, marker + QPointF(0, 30));
    f.mouse(QEvent::MouseButtonRelease, marker + QPointF(0, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f.host.turned);
    EXPECT_EQ(f.host.turnEnds, 1);
    f.settle();
    EXPECT_NE(f.stage.viewport().rect, still);
}

// Two meshing gears and a gear on the second one's axle, with the line of action shown.
void meshingGears(Train& t) {
    const ObjectId second = t.add(ObjectId{1}, Kind::Gear);
    t.add(second, Kind::Gear);
    t.doc.settings.lineOfAction = true;
}

// The stage painted whole onto an opaque image, as a paint event for all of it paints it: on a
// thread of Qt's pool (from the GUI thread the raster engine splits gradient fills across the
// pool, which rounds their colours a little differently).
QImage wholePaint(Stage2d& stage) {
    QImage image(stage.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    stage.paintRegion(painter, stage.rect());
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

// Painted only where each frame's damage lies, a turning train ends up exactly as painted whole:
// the meshing gears with their labels, the gear on their axle, the line of action and the
// selection's dimension.
TEST(Stage2d, FramesPaintedWhereTheyChangedMatchAWholePaint) {
    Fixture f(meshingGears);
    f.stage.resize(900, 700);  // large enough for the labels
    f.stage.zoom(scene::ZoomTarget::All, false);
    f.stage.setStatus({"n1 = 10 rpm"}, "drag to turn");
    QImage shown(f.stage.size(), QImage::Format_RGB32);
    QPainter painter(&shown);
    f.stage.paintRegion(painter, f.stage.rect());
    const long long whole = static_cast<long long>(shown.width()) * shown.height();
    for (int i = 0; i < 8; ++i) {
        f.host.thetas[0] += 0.07;
        f.stage.motion(f.host.thetas);
        f.stage.setStatus({"n1 = " + std::to_string(11 + i) + " rpm"}, "drag to turn");
        const QRegion damage = f.stage.damage();
        long long damaged = 0;
        for (const QRect& r : damage) damaged += static_cast<long long>(r.width()) * r.height();
        EXPECT_GT(damaged, 0);
        EXPECT_LT(damaged, whole * 9 / 10) << "frame " << i;
        f.stage.paintRegion(painter, damage);
        EXPECT_TRUE(f.stage.damage().isEmpty());
    }
    painter.end();
    const QImage reference = wholePaint(f.stage);
    EXPECT_EQ(differingPixels(shown, reference), 0);
    // The frames did change the picture: the first frame, painted whole, differs.
    Fixture first(meshingGears);
    first.stage.resize(900, 700);
    first.stage.zoom(scene::ZoomTarget::All, false);
    first.stage.setStatus({"n1 = 18 rpm"}, "drag to turn");
    EXPECT_GT(differingPixels(wholePaint(first.stage), reference), 1000);
}

// Chains, belts and racks too: links and teeth move along their loops, racks slide.
TEST(Stage2d, ChainBeltAndRackFramesMatchAWholePaint) {
    Fixture f([](Train& t) {
        t.add(ObjectId{1}, Kind::Chain);
        t.add(ObjectId{1}, Kind::Belt);
        t.add(ObjectId{1}, Kind::Rack);
    });
    f.stage.resize(900, 700);
    f.stage.zoom(scene::ZoomTarget::All, false);
    QImage shown(f.stage.size(), QImage::Format_RGB32);
    QPainter painter(&shown);
    f.stage.paintRegion(painter, f.stage.rect());
    for (int i = 0; i < 6; ++i) {
        f.host.thetas[0] += 0.05;
        f.stage.motion(f.host.thetas);
        const QRegion damage = f.stage.damage();
        EXPECT_FALSE(damage.isEmpty());
        EXPECT_NE(damage, QRegion(f.stage.rect())) << "frame " << i;
        f.stage.paintRegion(painter, damage);
    }
    painter.end();
    EXPECT_EQ(differingPixels(shown, wholePaint(f.stage)), 0);
}

// A translucent belt inside a dimmed set opens a layer within a layer: the outer one stays the
// image it was while the inner one is made, and the belt's band is drawn.
TEST(Stage2d, ADimmedTranslucentBeltPaintsInALayerWithinALayer) {
    Fixture f([](Train& t) {
        t.add(ObjectId{1}, Kind::Belt);
        t.doc.settings.visibility = document::Visibility::Object;
        t.doc.settings.theme = document::Theme::Light;
        t.doc.selectedId = ObjectId{1};
    });
    ASSERT_LT(stageColours(document::Theme::Light).beltOpacity, 1);
    const QImage dimmed = wholePaint(f.stage);
    f.train.doc.settings.visibility = document::Visibility::All;
    f.host.sync();
    EXPECT_GT(differingPixels(dimmed, wholePaint(f.stage)), 100) << "the set was drawn dimmed";
}

// The stage painted in bands on several threads shows what one painter painting it whole shows,
// at whole and fractional device pixel ratios: a band left out, painted twice over or torn by
// two threads would differ by far more than the rounding of thin lines that cross a band's edge.
// The scene has gears, a chain, a rack and a translucent belt in a dimmed set (a layer in a
// layer, one set of buffers for each band).
TEST(Stage2d, PaintedInBandsTheStageIsAsPaintedInOnePiece) {
    Fixture f([](Train& t) {
        meshingGears(t);
        t.add(ObjectId{1}, Kind::Chain);
        t.add(ObjectId{1}, Kind::Rack);
        const ObjectId belt = t.add(ObjectId{1}, Kind::Belt);
        t.doc.settings.visibility = document::Visibility::Object;
        t.doc.settings.theme = document::Theme::Light;
        t.doc.selectedId = belt;
    });
    f.stage.resize(900, 700);
    f.stage.zoom(scene::ZoomTarget::All, false);
    for (const qreal dpr : {1.0, 1.5}) {
        SCOPED_TRACE(dpr);
        const QSize size = (QSizeF(f.stage.size()) * dpr).toSize();
        QImage banded(size, QImage::Format_RGB32), whole(size, QImage::Format_RGB32);
        banded.setDevicePixelRatio(dpr);
        whole.setDevicePixelRatio(dpr);
        {
            QPainter painter(&banded);
            f.stage.paintRegion(painter, f.stage.rect());
        }
        {
            QPainter painter(&whole);
            f.stage.paintTo(painter);
        }
        int far = 0, apart = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = banded.pixel(x, y), b = whole.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                if (d > 2) ++apart;
                if (d > 48) ++far;
            }
        EXPECT_EQ(far, 0);
        EXPECT_LT(apart, size.width() / 4);
    }
}

// Painted straight into its target, the stage changes only the pixels asked for, whatever
// reaches beyond them (over the rest lie other widgets that will not paint again), and those
// come out as in a whole paint: in either opaque image format, at whole and fractional device
// pixel ratios.
TEST(Stage2d, PaintedInPlaceOnlyTheAskedPixelsChange) {
    Fixture f(meshingGears);
    f.stage.resize(900, 700);
    f.stage.zoom(scene::ZoomTarget::All, false);
    // Pieces that cut through the gears, their teeth, guides and labels: one rectangle (painted
    // in place) and two (through the stage's frame).
    const QRegion one(200, 150, 300, 250);
    const QRegion two = one + QRegion(600, 400, 130, 90);
    const QRgb untouched = qRgb(255, 0, 255);
    const std::tuple<QImage::Format, qreal, QRegion> targets[] = {
        {QImage::Format_RGB32, 1, one},
        {QImage::Format_ARGB32_Premultiplied, 1, one},
        {QImage::Format_RGB32, 1.5, one},
        {QImage::Format_RGB32, 1, two},
        {QImage::Format_RGB32, 1.5, two}};
    for (const auto& [format, dpr, asked] : targets) {
        SCOPED_TRACE(::testing::Message() << "format " << format << ", ratio " << dpr << ", "
                                          << asked.rectCount() << " rectangles");
        const auto image = [&](const QRegion& region) {
            QImage target((QSizeF(f.stage.size()) * dpr).toSize(), format);
            target.setDevicePixelRatio(dpr);
            target.fill(untouched);
            QPainter painter(&target);
            f.stage.paintRegion(painter, region);
            return target;
        };
        const QImage whole = image(f.stage.rect()), part = image(asked);
        const QRegion changed = QTransform::fromScale(dpr, dpr).map(asked);
        int outside = 0, inside = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QRgb pixel = part.pixel(x, y);
                if (!changed.contains(QPoint(x, y)))
                    outside += pixel != untouched;
                else
                    inside += pixel != whole.pixel(x, y);
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(inside, 0);
    }
}

// A painter it cannot paint through in place (here one with a clip of its own) gets the stage
// through the stage's own frame image, the same picture.
TEST(Stage2d, PaintedThroughItsFrameTheStageIsAsPaintedInPlace) {
    Fixture f(meshingGears);
    f.stage.resize(900, 700);
    f.stage.zoom(scene::ZoomTarget::All, false);
    const QImage reference = wholePaint(f.stage);
    QImage image(f.stage.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setClipRect(f.stage.rect());
        f.stage.paintRegion(painter, f.stage.rect());
    }
    EXPECT_EQ(differingPixels(image, reference), 0);
    // And a frame later, the part that changed.
    f.host.thetas[0] += 0.07;
    f.stage.motion(f.host.thetas);
    const QRegion damage = f.stage.damage();
    ASSERT_FALSE(damage.isEmpty());
    {
        QPainter painter(&image);
        painter.setClipRect(f.stage.rect());
        f.stage.paintRegion(painter, damage);
    }
    EXPECT_EQ(differingPixels(image, wholePaint(f.stage)), 0);
}

// The same through the widget's own paint events: the window, read back from the screen after
// frames that repainted only their damage, shows what a whole paint shows.
TEST(Stage2d, ShownFramesMatchAWholePaint) {
    Fixture f(meshingGears);
    f.stage.resize(900, 700);
    f.stage.zoom(scene::ZoomTarget::All, false);
    f.stage.show();
    QApplication::processEvents();
    double now = f.settle();
    QApplication::processEvents();
    const int painted = f.stage.paintCount();
    for (int i = 0; i < 8; ++i, now += 16) {
        f.host.thetas[0] += 0.07;
        f.stage.frame(f.host.thetas, now);
        QApplication::processEvents();
    }
    ASSERT_GE(f.stage.paintCount(), painted + 8);
    const QImage shown = f.stage.screen()
                             ->grabWindow(f.stage.winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), f.stage.size());
    EXPECT_EQ(differingPixels(shown, wholePaint(f.stage)), 0);
}

TEST(Stage2d, TrainAtRestCostsNoFrames) {
    Fixture f([](Train& t) { t.add(ObjectId{1}, Kind::Gear); });
    f.stage.show();
    QApplication::processEvents();
    f.settle();
    QApplication::processEvents();
    const int painted = f.stage.paintCount();
    ASSERT_GT(painted, 0);
    double now = 0;
    for (int i = 0; i < 625; ++i, now += 16) {  // ten seconds of display frames
        f.stage.frame(f.host.thetas, now);
        QApplication::processEvents();
    }
    EXPECT_EQ(f.stage.paintCount(), painted);
    // The same frames with the train moving paint.
    for (int i = 0; i < 10; ++i, now += 16) {
        f.host.thetas[0] += 0.01;
        f.stage.frame(f.host.thetas, now);
        QApplication::processEvents();
    }
    EXPECT_GE(f.stage.paintCount(), painted + 5);
}

}  // namespace
}  // namespace dentara::views
