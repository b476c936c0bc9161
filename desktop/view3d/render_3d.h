// The 3-D view's OpenGL 3.3 side: the shading programs and the passes that draw one frame of
// translucent solids over the ground grid with hidden lines faint and the line of action on top.
// What is drawn where is decided by scene/ (camera_3d, view_3d_scene); the meshes on the card
// are mesh_cache.h's; this only draws. Every call needs the widget's context current.
#pragma once

#include <QOpenGLFunctions_3_3_Core>
#include <QVector4D>
#include <optional>
#include <string>
#include <vector>

#include "core/common/ids.h"
#include "core/document/settings.h"
#include "desktop/view3d/mesh_cache.h"
#include "scene/camera_3d.h"
#include "scene/scene_part.h"

namespace dentara::views {

// The view's colours (red, green, blue, alpha in 0 … 1), from the theme table's solids.
struct Colours3d {
    QVector4D background;
    QVector4D fill;
    QVector4D sel;
    QVector4D stroke;
    QVector4D grid;
    QVector4D accent;
    QVector4D belt;
};

Colours3d colours3d(document::Theme theme);

// One shown part: its scene record and where it stands.
struct Shown3d {
    const scene::ScenePart* part = nullptr;
    bool selected = false;
};

// The line of action and contact points of one mesh, at the height of the lower top face.
struct Contact3d {
    Point from{}, to{};
    std::vector<Point> points{};
    double z = 0;
};

// What one frame reads.
struct Frame3d {
    std::vector<Shown3d> parts{};
    std::vector<Contact3d> contacts{};
    scene::Camera cam{};
    int width = 1, height = 1;  // device pixels
    double ratio = 1;           // device pixels per screen pixel
    double tolerance = 0.01;    // mm, the solids' preview tolerance
    bool grid = true, guides = true, marks = true, labels = true, metric = true;
    Colours3d colours = colours3d(document::Theme::Blueprint);
    int frame = 0;  // the frame counter, for the cache's ages
    // Faces turned away from the eye are culled: the same picture for closed solids, less fill.
    bool cullBackFaces = true;
};

// What the last frame drew.
struct FrameStats {
    long long triangles = 0;  // triangles rasterised, the depth pre-pass included
    long long lines = 0;      // line segments
    int parts = 0;
};

class Renderer3d : protected QOpenGLFunctions_3_3_Core {
public:
    Renderer3d() = default;
    Renderer3d(const Renderer3d&) = delete;
    Renderer3d& operator=(const Renderer3d&) = delete;

    // Compiles the programs in the current context. On failure the reason, with the compiler's
    // log, and the renderer stays unusable.
    std::optional<std::string> initialize();
    bool ready() const { return ready_; }
    // Builds a program from GLSL sources and frees it again: the reason with the compiler's
    // log when it cannot be built, nothing when it can.
    std::optional<std::string> checkProgram(const QByteArray& vertex, const QByteArray& fragment);
    // Frees every GL object (the context current, or lost: then only the records go).
    void release(bool contextAlive = true);

    // The part's mesh at `tolerance`, built and uploaded on first use.
    MeshEntry& mesh(const scene::ScenePart& part, double tolerance, int frame) {
        return cache_.mesh(part, tolerance, frame);
    }

    // Draws every pass into the bound framebuffer.
    FrameStats draw(const Frame3d& frame);

    // Frees cached meshes and decorations not used in the last `age` frames.
    void prune(int frame, int age) { cache_.prune(frame, age); }
    std::size_t cachedMeshes() const { return cache_.meshes(); }

    // The world positions the vertex program gives the faces of `part` at `model`, in upload
    // order (uploadOrder), read back by transform feedback (the belt's bend as the card does it).
    std::vector<scene::Vec3> capturePositions(const scene::ScenePart& part, double tolerance,
                                              const scene::Mat4& model);

private:
    struct Placed {
        const Shown3d* shown;
        MeshEntry* mesh;
        DecorEntry* decor;
        scene::Mat4 model, pos, spin;
        QVector4D colour;
    };
    // The frame's parts where they stand, and the lowest of their bottom faces (mm), where
    // the ground grid lies.
    struct Placement {
        std::vector<Placed> parts;
        double lowestZ = 0;
    };

    GLuint build(const QByteArray& vertex, const QByteArray& fragment, std::string& error,
                 bool feedback);
    // The program of two shader resources.
    GLuint program(const char* vertex, const char* fragment, std::string& error, bool feedback);
    void setPart(const scene::Mat4& model, const scene::ScenePart* belt);
    void setColour(QVector4D colour);
    // Makes `program` current with the frame's view and projection.
    void use(GLuint program, const scene::Mat4& viewProjection);

    // The passes of one frame, in the order draw() runs them.
    void clear(const Frame3d& frame);
    Placement place(const Frame3d& frame);
    void depthPass(const Placement& placement, const Frame3d& frame, const scene::Mat4& vp,
                   FrameStats& stats);
    void solidPasses(const Placement& placement, const Frame3d& frame, const scene::Mat4& vp,
                     FrameStats& stats);
    void linePass(const Placement& placement, const Frame3d& frame, bool seen, FrameStats& stats);
    void restoreDefaults();

    void drawFaces(const std::vector<Placed>& placed, bool coloured, bool cull, FrameStats& stats);
    void drawEdges(const std::vector<Placed>& placed, FrameStats& stats);
    void drawDecor(const std::vector<Placed>& placed, const Frame3d& frame, float scale,
                   FrameStats& stats);
    void drawGrid(const Frame3d& frame, double lowestZ, const scene::Mat4& viewProjection);
    void drawOnTop(const Frame3d& frame, FrameStats& stats);

    bool ready_ = false;
    // Where the placing uniforms of the vertex program sit in one program built from it.
    struct Placing {
        GLint model = -1, bend = -1, path = -1, s0 = -1;
    };
    Placing placingIn(GLuint program);

    GLuint part_ = 0, depth_ = 0, grid_ = 0, gridArray_ = 0;
    GLuint current_ = 0;  // the program the part uniforms go to
    Placing partPlacing_, depthPlacing_;
    GLint colour_ = -1;                   // part_'s uColour, set per part and pass
    GLuint lines_ = 0, linesBuffer_ = 0;  // the line of action, streamed per frame
    GLuint disk_ = 0, diskBuffer_ = 0;    // the unit disk of the contact dots
    MeshCache cache_;
};

}  // namespace dentara::views
