// The 3-D view's passes on a real OpenGL 3.3 context (Mesa's llvmpipe under Xvfb), read back
// from the framebuffer: the clear colour, one translucent layer, the grid behind and beside a
// solid, contact dots over everything, a helical gear's marker on its top face, and the belt
// bent on the card as the CPU bends it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <memory>
#include <numbers>

#include "core/document/editing.h"
#include "desktop/stage/stage_theme.h"
#include "desktop/view3d/render_3d.h"
#include "persist/document_file.h"
#include "scene/belt_bend.h"
#include "scene/compose.h"
#include "scene/view_3d_targets.h"
#include "solids/build_solid.h"
#include "tests/support/loop_checks.h"
#include "tests/support/solved_design.h"

namespace dentara::views {
namespace {

constexpr int kSize = 400;

// A point of solid material in the part's frame, `r` mm from its axis.
Point bodyPoint(const scene::ScenePart& part, double r) {
    for (int i = 0; i < 720; ++i) {
        const double a = i * std::numbers::pi / 360;
        const Point p{r * std::cos(a), r * std::sin(a)};
        if (testing::insideLoops(part.localLoops, p)) return p;
    }
    ADD_FAILURE() << "no material at radius " << r;
    return {};
}

QColor rgb(QVector4D c) {
    return QColor::fromRgbF(c.x(), c.y(), c.z());
}

// `over` with alpha `a` blended onto `under`, as 8-bit channels.
QColor blend(QVector4D over, float a, QColor under) {
    auto mix = [&](float o, int u) {
        return static_cast<int>(std::lround(o * 255 * a + u * (1 - a)));
    };
    return QColor(mix(over.x(), under.red()), mix(over.y(), under.green()),
                  mix(over.z(), under.blue()));
}

void expectNear(QColor seen, QColor expected, int within = 2) {
    EXPECT_LE(std::abs(seen.red() - expected.red()), within)
        << seen.name().toStdString() << " vs " << expected.name().toStdString();
    EXPECT_LE(std::abs(seen.green() - expected.green()), within);
    EXPECT_LE(std::abs(seen.blue() - expected.blue()), within);
}

class View3dGl : public ::testing::Test {
protected:
    void SetUp() override {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setDepthBufferSize(24);
        context_.setFormat(format);
        ASSERT_TRUE(context_.create()) << "no OpenGL context (run under xvfb-run)";
        surface_.setFormat(context_.format());
        surface_.create();
        ASSERT_TRUE(context_.makeCurrent(&surface_));
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(
            kSize, kSize, QOpenGLFramebufferObject::CombinedDepthStencil);
        ASSERT_TRUE(fbo_->bind());
        const auto error = renderer_.initialize();
        ASSERT_FALSE(error) << *error;
    }
    void TearDown() override {
        if (!context_.isValid()) return;
        renderer_.release();
        fbo_.reset();
        context_.doneCurrent();
    }

    QImage render(const Frame3d& frame) {
        fbo_->bind();
        stats_ = renderer_.draw(frame);
        return fbo_->toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A frame looking straight down on the ground at `dist` mm, nothing switched on.
    static Frame3d above(double dist) {
        return {.cam = {.yaw = 0, .pitch = std::numbers::pi / 2 - 1e-7, .dist = dist},
                .width = kSize,
                .height = kSize,
                .grid = false,
                .guides = false,
                .marks = false,
                .labels = false};
    }

    // Where a world point lands in the image.
    static QPoint pixel(const Frame3d& frame, scene::Vec3 p) {
        const auto clip = scene::transform(
            scene::multiply(scene::projectionMatrix(frame.cam, 1), scene::viewMatrix(frame.cam)),
            p);
        return {static_cast<int>(std::floor((clip[0] / clip[3] + 1) / 2 * kSize)),
                static_cast<int>(std::floor((1 - clip[1] / clip[3]) / 2 * kSize))};
    }

    QOpenGLContext context_;
    QOffscreenSurface surface_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    Renderer3d renderer_;
    FrameStats stats_{};
};

std::vector<scene::ScenePart> partsOf(const testing::SolvedDesign& design) {
    scene::RecordNumbers numbers;
    return scene::composeScene({design.doc, design.geo, design.kin, {}}, {}, {},
                               {.light = true, .belts = true, .decor = true}, numbers);
}

// The fixture with a part of every kind: gears, a ring, a rack, sprockets with their chain and a
// belt set.
document::Document fullTrain() {
    QFile file(DENTARA_TEST_DATA "/full_train.dn");
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "full_train.dn is missing";
    const auto read = persist::readDocumentText(file.readAll().toStdString());
    if (!read) ADD_FAILURE() << "full_train.dn does not read";
    return read ? read->document : document::Document{};
}

TEST_F(View3dGl, TheClearColourIsTheThemesStageBackground) {
    for (const auto theme :
         {document::Theme::Light, document::Theme::Blueprint, document::Theme::Dark}) {
        Frame3d frame = above(100);
        frame.colours = colours3d(theme);
        const QImage image = render(frame);
        const QColor expected = stageColours(theme).background;
        for (const QPoint at : {QPoint(0, 0), QPoint(kSize / 2, kSize / 2), QPoint(kSize - 1, 3)})
            expectNear(image.pixelColor(at), expected, 1);
    }
}

TEST_F(View3dGl, OneTranslucentLayerLiesOverTheBackground) {
    const testing::SolvedDesign gear(document::defaultDocument());
    const auto parts = partsOf(gear);
    ASSERT_EQ(parts.size(), 1u);
    for (const auto theme : {document::Theme::Light, document::Theme::Dark}) {
        SCOPED_TRACE(static_cast<int>(theme));
        Frame3d frame = above(60);
        frame.colours = colours3d(theme);
        frame.parts = {{.part = &parts[0]}};
        const QImage image = render(frame);
        const Point p = bodyPoint(parts[0], 9);
        const QColor background = rgb(frame.colours.background);
        // Face-on, the top face keeps its whole colour; back faces lie under it, unseen.
        expectNear(image.pixelColor(pixel(frame, {p.x, p.y, 2.5})),
                   blend(frame.colours.fill, frame.colours.fill.w(), background));
        // Two translucent faces lie over every body pixel, but only one layer is drawn.
        EXPECT_GT(stats_.triangles, 0);
    }
}

TEST_F(View3dGl, TheGridIsHiddenBehindASolidAndShownBesideIt) {
    const testing::SolvedDesign gear(document::defaultDocument());
    const auto parts = partsOf(gear);
    Frame3d frame = above(100);
    frame.grid = true;
    frame.colours = colours3d(document::Theme::Dark);
    frame.colours.fill.setW(1);  // an opaque solid hides what lies behind it
    frame.colours.grid.setW(1);
    frame.parts = {{.part = &parts[0]}};
    const QImage image = render(frame);
    if (qEnvironmentVariableIsSet("DENTARA_GL_IMAGES")) image.save("/tmp/gl_grid.png");
    const QColor background = rgb(frame.colours.background);
    // The grid line x = 0 runs through the gear's centre and on beside it.
    const Point body = bodyPoint(parts[0], 9);
    const QPoint behind = pixel(frame, {body.x, body.y, 2.5});
    const QColor face = image.pixelColor(behind);
    int beside = 0;
    ASSERT_TRUE(image.valid(pixel(frame, {0, 24, 0})));
    for (int dx = -3; dx <= 3; ++dx) {
        expectNear(image.pixelColor(pixel(frame, {0, 9, 2.5}) + QPoint(dx, 0)), face, 1);
        if (image.pixelColor(pixel(frame, {0, 24, 0}) + QPoint(dx, 0)) != background) ++beside;
    }
    EXPECT_GT(beside, 0) << "no grid line beside the gear";
}

TEST_F(View3dGl, ContactDotsDrawOverEverything) {
    const testing::SolvedDesign gear(document::defaultDocument());
    const auto parts = partsOf(gear);
    const Point p = bodyPoint(parts[0], 9);
    // Seen from below, the dot on the top face lies behind the bottom face.
    Frame3d frame = above(60);
    frame.cam.pitch = -(std::numbers::pi / 2 - 1e-7);
    frame.colours = colours3d(document::Theme::Light);
    frame.parts = {{.part = &parts[0]}};
    const QPoint at = pixel(frame, {p.x, p.y, 2.5});
    const QColor without = render(frame).pixelColor(at);
    frame.contacts = {{.from = p, .to = p, .points = {p}, .z = 2.5}};
    const QColor with = render(frame).pixelColor(at);
    expectNear(with, blend(frame.colours.accent, frame.colours.accent.w(), without));
}

TEST_F(View3dGl, AHelicalGearsMarkerLiesOnItsTopFaceTurnedByTheTwist) {
    document::Document doc = document::defaultDocument();
    document::Object& gear = doc.objects.begin()->second;
    document::helixOf(gear) = {.form = document::HelixForm::Helical,
                               .angle = 30 * std::numbers::pi / 180};
    const testing::SolvedDesign design(doc);
    const auto parts = partsOf(design);
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_TRUE(parts[0].decor);
    const scene::Marker marker = parts[0].decor->marker;
    ASSERT_GT(marker.r, 0);
    Frame3d frame = above(60);
    frame.marks = true;
    frame.colours = colours3d(document::Theme::Dark);
    frame.parts = {{.part = &parts[0]}};
    const QImage image = render(frame);
    const MeshEntry& mesh = renderer_.mesh(parts[0], frame.tolerance, 0);
    ASSERT_GT(std::abs(mesh.top), 0.05) << "a helical gear's top face is turned";
    const scene::Vec3 centre = scene::markerCentre(parts[0], mesh.top);
    EXPECT_DOUBLE_EQ(centre.z, scene::topFace(parts[0]));
    const double turn = parts[0].pose.rot + mesh.top;
    EXPECT_NEAR(centre.x, marker.x * std::cos(turn) - marker.y * std::sin(turn), 1e-9);
    // The marker's disk shows in the stroke colour where the twist puts it...
    expectNear(image.pixelColor(pixel(frame, centre)), rgb(frame.colours.stroke));
    // ...and not where it would be on an untwisted face.
    const double flat = parts[0].pose.rot;
    const scene::Vec3 untwisted{marker.x * std::cos(flat) - marker.y * std::sin(flat),
                                marker.x * std::sin(flat) + marker.y * std::cos(flat), centre.z};
    EXPECT_NE(image.pixelColor(pixel(frame, untwisted)), rgb(frame.colours.stroke));
}

TEST_F(View3dGl, AShaderThatDoesNotCompileIsReportedWithItsLog) {
    QFile vertex(":/shaders/part.vert"), fragment(":/shaders/part.frag");
    ASSERT_TRUE(vertex.open(QIODevice::ReadOnly) && fragment.open(QIODevice::ReadOnly));
    const QByteArray v = vertex.readAll(), f = fragment.readAll();
    EXPECT_FALSE(renderer_.checkProgram(v, f));
    const auto broken = renderer_.checkProgram(v, "#version 330 core\nvoid main() { nonsense; }\n");
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("fragment shader did not compile"), std::string::npos) << *broken;
    EXPECT_GT(broken->size(), std::string("The fragment shader did not compile: ").size())
        << "the compiler's log comes along";
}

TEST_F(View3dGl, TheBeltIsBentOnTheCardAsTheReferenceBendsIt) {
    const testing::SolvedDesign design(fullTrain());
    const auto parts = partsOf(design);
    const auto belt = std::find_if(parts.begin(), parts.end(),
                                   [](const scene::ScenePart& p) { return p.belt.has_value(); });
    ASSERT_NE(belt, parts.end());
    ASSERT_TRUE(belt->pose.bend);
    const exports::Mesh strip = exports::buildSolid(*belt, 0.01);
    const auto straight = uploadOrder(strip);
    const auto bent = renderer_.capturePositions(*belt, 0.01, scene::identityMatrix());
    ASSERT_EQ(bent.size(), straight.size());
    ASSERT_GT(bent.size(), 100u);
    double worst = 0;
    for (std::size_t i = 0; i < bent.size(); ++i)
        worst = std::max(
            worst,
            scene::length(bent[i] - scene::bendVertex(*belt->pose.bend, straight[i]).position));
    EXPECT_LT(worst, 2e-3) << "mm between the card's bend and the reference";
}

// Culling the faces turned away leaves the picture as it was: every solid is closed and wound
// outwards (wheels, rings, racks, sprockets, chain links, hubs; the bent belt is drawn whole),
// seen from above, from the side and from below, in both projections.
TEST_F(View3dGl, CullingTheFacesTurnedAwayChangesNothingSeen) {
    const testing::SolvedDesign design(fullTrain());
    const auto parts = partsOf(design);
    ASSERT_GT(parts.size(), 5u);
    std::vector<Point> corners;
    for (const scene::ScenePart& part : parts) corners.push_back({part.pose.x, part.pose.y});
    const auto fit = scene::fitView(corners, 10, scene::kCameraFov, 1);
    ASSERT_TRUE(fit);
    for (const bool ortho : {true, false})
        for (const double pitch : {1.2, 0.35, 0.02, -0.6}) {
            SCOPED_TRACE(std::to_string(pitch) + (ortho ? " orthographic" : " perspective"));
            Frame3d frame{.cam = {.target = fit->target,
                                  .yaw = 0.7,
                                  .pitch = pitch,
                                  .dist = fit->dist * 1.1,
                                  .ortho = ortho},
                          .width = kSize,
                          .height = kSize};
            frame.colours = colours3d(document::Theme::Dark);
            for (const scene::ScenePart& part : parts) frame.parts.push_back({.part = &part});
            frame.cullBackFaces = false;
            const QImage whole = render(frame);
            frame.cullBackFaces = true;
            const QImage culled = render(frame);
            int differ = 0, covered = 0;
            const QRgb background = rgb(frame.colours.background).rgb();
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    covered += whole.pixel(x, y) != background;
                    differ +=
                        std::abs(qRed(whole.pixel(x, y)) - qRed(culled.pixel(x, y))) > 2 ||
                        std::abs(qGreen(whole.pixel(x, y)) - qGreen(culled.pixel(x, y))) > 2 ||
                        std::abs(qBlue(whole.pixel(x, y)) - qBlue(culled.pixel(x, y))) > 2;
                }
            if (qEnvironmentVariableIsSet("DENTARA_GL_IMAGES")) {
                whole.save(QString("/tmp/cull_whole_%1_%2.png").arg(pitch).arg(ortho));
                culled.save(QString("/tmp/cull_culled_%1_%2.png").arg(pitch).arg(ortho));
            }
            EXPECT_GT(covered, kSize * kSize / 50) << "the train is in sight";
            // Single pixels along edges, where a front and a back face meet at one depth, may
            // round either way; a missing face would change thousands.
            EXPECT_LE(differ, covered / 200) << differ << " of " << covered << " pixels differ";
        }
}

}  // namespace
}  // namespace dentara::views
