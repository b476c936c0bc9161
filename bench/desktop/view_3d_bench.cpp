// The 3-D view on a real OpenGL 3.3 context (run it under xvfb-run: Mesa's llvmpipe on this
// machine): one frame of a 30-gear train at the default tolerance with every pass (grid,
// decorations, line of action), drawn alone and as the widget paints it, and the first upload
// of a 40-tooth herringbone gear (its solid built and sent to the card). The counters report
// the triangles and line segments drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QWindow>

#include "bench/support/trains.h"
#include "core/solver/readouts.h"
#include "desktop/state/app_state.h"
#include "desktop/view3d/render_3d.h"
#include "desktop/view3d/view_3d.h"
#include "persist/store.h"
#include "scene/compose.h"

namespace {

using namespace dentara;

// The program's main window leaves the view about this much room.
constexpr int kViewWidth = 1280, kViewHeight = 760;

// The 30-gear train with every gear meshing: all of it on the level the view shows.
document::Document meshedTrain() {
    document::Document doc = bench::gearTrain(30);
    for (auto& [id, object] : doc.objects)
        if (object.parentId) object.connection = document::Connection::Mesh;
    doc.settings.grid = doc.settings.guides = doc.settings.labels = true;
    doc.settings.centerMarks = doc.settings.lineOfAction = true;
    return doc;
}

// An OpenGL 3.3 core context current on an offscreen surface; false when there is none.
bool makeContext(QOpenGLContext& context, QOffscreenSurface& surface) {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    context.setFormat(format);
    if (!context.create()) return false;
    surface.setFormat(context.format());
    surface.create();
    return context.makeCurrent(&surface);
}

// The passes alone: the 30 gears, their decorations, the grid and every mesh's line of action
// drawn into a framebuffer of the view's size, finished on the card.
void BM_View3dDrawThirtyGears(benchmark::State& state) {
    const document::Document doc = meshedTrain();
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    QOpenGLContext context;
    QOffscreenSurface surface;
    if (!makeContext(context, surface)) {
        state.SkipWithError("no OpenGL 3.3 here: run under xvfb-run");
        return;
    }
    QOpenGLFramebufferObject fbo(kViewWidth, kViewHeight,
                                 QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo.bind();
    views::Renderer3d renderer;
    if (renderer.initialize()) {
        state.SkipWithError("the shaders did not build");
        return;
    }
    scene::RecordNumbers numbers;
    std::vector<double> thetas{0};
    views::Frame3d frame{.width = kViewWidth,
                         .height = kViewHeight,
                         .tolerance = scene::previewTolerance(doc.settings.curveTolerance),
                         .colours = views::colours3d(doc.settings.theme)};
    views::FrameStats stats;
    for (auto _ : state) {
        thetas[0] += 0.01;
        ++frame.frame;
        const auto parts =
            scene::composeScene({doc, geo, kin, {}}, {}, thetas,
                                {.light = true, .belts = true, .decor = true}, numbers);
        frame.parts.clear();
        for (const auto& part : parts) frame.parts.push_back({.part = &part});
        frame.contacts.clear();
        for (const auto& [child, pair] : geo.pairs)
            if (const auto c = solver::pairContacts(doc, geo, kin, child, thetas))
                frame.contacts.push_back({c->line.start, c->line.end, c->points, 2.5});
        if (frame.frame == 1) {  // framed as the view fits: the whole train in sight
            std::vector<Point> corners;
            for (const auto& part : parts) corners.push_back({part.pose.x, part.pose.y});
            const auto fit =
                scene::fitView(corners, 5, frame.cam.fov, double(kViewWidth) / kViewHeight);
            frame.cam.target = fit->target;
            frame.cam.dist = fit->dist * 1.2;
        }
        stats = renderer.draw(frame);
        context.functions()->glFinish();
    }
    state.counters["parts"] = stats.parts;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["lines"] = static_cast<double>(stats.lines);
    renderer.release();
}
BENCHMARK(BM_View3dDrawThirtyGears)->Unit(benchmark::kMillisecond);

// The whole widget: the frame above as the program paints it, with Qt's hand-over of the
// picture to the window (on a software X server a copy of every pixel).
void BM_View3dWidgetFrameThirtyGears(benchmark::State& state) {
    QTemporaryDir folder;
    persist::KeyValueStore store(folder.path().toStdString());
    ui::AppState app(store);
    app.replaceDocument(meshedTrain());
    views::View3d view;
    view.resize(kViewWidth, kViewHeight);
    view.setState(&app);
    app.setViewMode(document::ViewMode::ThreeD);
    view.show();
    // Until the window is on the screen and the first frame (which uploads the meshes) is drawn.
    QElapsedTimer waited;
    waited.start();
    const auto exposed = [&] { return view.windowHandle() && view.windowHandle()->isExposed(); };
    while (view.available() && (!exposed() || view.framesDrawn() == 0) && waited.elapsed() < 5000) {
        QApplication::processEvents();
        view.repaint();
    }
    if (!view.available() || view.framesDrawn() == 0) {
        state.SkipWithError("no OpenGL 3.3 here: run under xvfb-run");
        return;
    }
    const int before = view.framesDrawn();
    for (auto _ : state) {
        // As the program asks for a frame: an update, drawn when the event loop comes round.
        const int drawn = view.framesDrawn();
        view.update();
        while (view.framesDrawn() == drawn)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view.makeCurrent();
        view.context()->functions()->glFinish();
        view.doneCurrent();
    }
    if (view.framesDrawn() - before != static_cast<int>(state.iterations())) {
        state.SkipWithError("a repaint did not draw a frame");
        return;
    }
    state.counters["parts"] = view.lastStats().parts;
    state.counters["triangles"] = static_cast<double>(view.lastStats().triangles);
    state.counters["lines"] = static_cast<double>(view.lastStats().lines);
}
BENCHMARK(BM_View3dWidgetFrameThirtyGears)->Unit(benchmark::kMillisecond);

void BM_View3dFirstUploadHerringbone40(benchmark::State& state) {
    document::Document doc = bench::singleGear(40, 2);
    auto& gear = doc.objects.at(doc.rootId);
    document::helixOf(gear).form = document::HelixForm::Herringbone;
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    scene::RecordNumbers numbers;
    const auto parts = scene::composeScene({doc, geo, kin, {}}, {}, {}, {.light = true}, numbers);

    QOpenGLContext context;
    QOffscreenSurface surface;
    if (parts.size() != 1 || !makeContext(context, surface)) {
        state.SkipWithError("no OpenGL 3.3 here: run under xvfb-run");
        return;
    }
    views::Renderer3d renderer;
    const double tolerance = scene::previewTolerance(doc.settings.curveTolerance);
    GLsizei vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renderer.release();
        if (renderer.initialize()) {
            state.SkipWithError("the shaders did not build");
            break;
        }
        context.functions()->glFinish();
        state.ResumeTiming();
        vertices = renderer.mesh(parts[0], tolerance, 0).faceVertices;
        context.functions()->glFinish();
    }
    state.counters["triangles"] = vertices / 3;
    renderer.release();
    context.doneCurrent();
}
BENCHMARK(BM_View3dFirstUploadHerringbone40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
