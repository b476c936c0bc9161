// The 3-D view's OpenGL 3.3 side: the shading programs, the cache of uploaded meshes and
// decorations keyed by what they were built from, and the passes that draw one frame of
// translucent solids over the ground grid with hidden lines faint and the line of action on top.
// What is drawn where is decided by scene/ (camera_3d, view_3d_scene); this only uploads and
// draws. Every call needs the widget's context current.
#pragma once

#include <QOpenGLFunctions_3_3_Core>
#include <QVector4D>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/common/ids.h"
#include "core/document/settings.h"
#include "solids/mesh.h"
#include "scene/camera_3d.h"
#include "scene/pick_3d.h"
#include "scene/scene_part.h"
#include "scene/view_3d_scene.h"

namespace dentara::views {

// The view's colours (red, green, blue, alpha in 0 … 1).
struct Colours3d {
    QVector4D background{0, 0.443f, 0.722f, 1};
    QVector4D fill{0, 0.44f, 0.72f, 0.8f};
    QVector4D sel{0.2f, 0.55f, 0.8f, 0.85f};
    QVector4D stroke{1, 1, 1, 1};
    QVector4D grid{1, 1, 1, 0.2f};
    QVector4D accent{0.95f, 0.6f, 0.15f, 0.85f};
    QVector4D belt{0.2f, 0.2f, 0.2f, 0.55f};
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
    Colours3d colours{};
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

// One part's mesh on the card, with what the view reads of it.
struct MeshEntry {
    GLuint faces = 0, edges = 0;  // vertex arrays: triangles and feature lines
    GLuint vertices = 0, faceIndices = 0, edgeIndices = 0;  // the positions, shared; indices
    GLsizei faceVertices = 0, edgeVertices = 0;             // indices drawn
    scene::PartBounds bounds{};
    double top = 0;  // the helix twist at the top face, rad (0 without one)
    std::optional<exports::Twist> twist{};
    int lastUsed = 0;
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
    MeshEntry& mesh(const scene::ScenePart& part, double tolerance, int frame);

    // Draws every pass into the bound framebuffer.
    FrameStats draw(const Frame3d& frame);

    // Frees entries not used in the last `age` frames.
    void prune(int frame, int age);
    std::size_t cachedMeshes() const { return meshes_.size(); }

    // The world positions the vertex program gives the faces of `part` at `model`, in upload
    // order, read back by transform feedback (the belt's bend as the card does it).
    std::vector<scene::Vec3> capturePositions(const scene::ScenePart& part, double tolerance,
                                              const scene::Mat4& model);
    // The faces' positions in upload order, each triangle's three in turn (part's frame).
    static std::vector<scene::Vec3> uploadOrder(const exports::Mesh& mesh);

private:
    struct DecorRange {
        scene::DecorKind kind;
        scene::DecorFrame frame;
        float alpha;
        float dashOn, dashOff;
        GLenum mode;
        GLint first;
        GLsizei count;
    };
    struct DecorEntry {
        GLuint array = 0, buffer = 0;
        std::vector<DecorRange> ranges;
        int lastUsed = 0;
    };
    struct Placed {
        const Shown3d* shown;
        MeshEntry* mesh;
        DecorEntry* decor;
        scene::Mat4 model, pos, spin;
        QVector4D colour;
    };

    GLuint build(const QByteArray& vertex, const QByteArray& fragment, std::string& error,
                 bool feedback);
    // The program of two shader resources.
    GLuint program(const char* vertex, const char* fragment, std::string& error, bool feedback);
    void upload(GLuint& array, GLuint& buffer, const std::vector<float>& vertices);
    // The vertex layout, for the bound array buffer.
    void attributes();
    // A vertex array drawing `indices` of the positions in `vertices`.
    void uploadIndexed(GLuint& array, GLuint vertices, GLuint& elements,
                       const std::vector<GLuint>& indices);
    void free(MeshEntry& mesh);
    DecorEntry* decorFor(const scene::ScenePart& part, double tolerance, int frame);
    void setPart(const scene::Mat4& model, const scene::ScenePart* belt);
    void drawFaces(const std::vector<Placed>& placed, bool coloured, bool cull, FrameStats& stats);
    void drawEdges(const std::vector<Placed>& placed, FrameStats& stats);
    void drawDecor(const std::vector<Placed>& placed, const Frame3d& frame, float scale,
                   FrameStats& stats);
    void drawGrid(const Frame3d& frame, double lowestZ, const scene::Mat4& viewProjection);
    void drawOnTop(const Frame3d& frame, FrameStats& stats);
    void setColour(QVector4D colour);
    // Makes `program` current with the frame's view and projection.
    void use(GLuint program, const scene::Mat4& viewProjection);

    bool ready_ = false;
    // Where the placing uniforms of the vertex program sit in one program built from it.
    struct Placing {
        GLint model = -1, bend = -1, path = -1, s0 = -1;
    };
    Placing placingIn(GLuint program);

    GLuint part_ = 0, depth_ = 0, grid_ = 0, gridArray_ = 0;
    GLuint current_ = 0;  // the program the part uniforms go to
    Placing partPlacing_, depthPlacing_;
    GLint colour_ = -1;  // part_'s uColour, set per part and pass
    GLuint lines_ = 0, linesBuffer_ = 0;  // the line of action, streamed per frame
    GLuint disk_ = 0, diskBuffer_ = 0;    // the unit disk of the contact dots
    std::map<std::string, MeshEntry> meshes_;
    std::map<std::string, DecorEntry> decors_;
};

}  // namespace dentara::views
