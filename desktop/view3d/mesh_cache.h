// What the 3-D view keeps on the card between frames: each part's solid (faces and feature edges
// over shared positions) and its decorations, keyed by the records they were built from, and the
// vertex layout every array the view draws shares. The passes that draw them are render_3d.h's.
// Every call needs the view's context current.
#pragma once

#include <QOpenGLFunctions_3_3_Core>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scene/camera_3d.h"
#include "scene/pick_3d.h"
#include "scene/scene_part.h"
#include "scene/view_3d_scene.h"
#include "solids/mesh.h"

namespace dentara::views {

// Every vertex on the card: position (3), distance along its line (1). Faces are shaded by the
// normal of the plane their fragments lie in, so a solid's triangles share its positions.
inline constexpr int kVertexFloats = 4;

void pushVertex(std::vector<float>& out, double x, double y, double z, double along = 0);

// Uploads `vertices` to `buffer` and lays them out in `array`, making either first if it is 0.
void uploadVertices(QOpenGLFunctions_3_3_Core& gl, GLuint& array, GLuint& buffer,
                    const std::vector<float>& vertices);

// The keys of the cache. A mesh is known by the part's key (its name when it has none) and the
// tolerance; decorations by their whole record, so two records that write the same draw the
// same.
std::string meshKey(const scene::ScenePart& part, double tolerance);
std::string decorKey(const scene::ScenePart& part, double tolerance);

// The faces' positions in upload order, each triangle's three in turn (part's frame).
std::vector<scene::Vec3> uploadOrder(const exports::Mesh& mesh);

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

// A run of one decoration group's vertices, drawn in one call.
struct DecorRange {
    scene::DecorKind kind;
    scene::DecorFrame frame;
    float alpha;
    float dashOn, dashOff;
    GLenum mode;
    GLint first;
    GLsizei count;
};

// One part's guides, marks and labels on the card.
struct DecorEntry {
    GLuint array = 0, buffer = 0;
    std::vector<DecorRange> ranges;
    int lastUsed = 0;
};

class MeshCache : protected QOpenGLFunctions_3_3_Core {
public:
    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Resolves the GL functions in the current context; false where they are missing.
    bool initialize() { return initializeOpenGLFunctions(); }

    // The part's mesh at `tolerance`, built and uploaded on first use.
    MeshEntry& mesh(const scene::ScenePart& part, double tolerance, int frame);
    // The part's decorations at `tolerance`, built and uploaded on first use; null for a part
    // without any.
    DecorEntry* decor(const scene::ScenePart& part, double tolerance, int frame);

    // Frees entries not used in the last `age` frames.
    void prune(int frame, int age);
    // Forgets every entry, freeing its GL objects when `freeObjects` (the context current).
    void clear(bool freeObjects);
    std::size_t meshes() const { return meshes_.size(); }

private:
    // A vertex array drawing `indices` of the positions in `vertices`.
    void uploadIndexed(GLuint& array, GLuint vertices, GLuint& elements,
                       const std::vector<GLuint>& indices);
    void free(MeshEntry& mesh);
    void free(DecorEntry& decor);

    std::map<std::string, MeshEntry> meshes_;
    std::map<std::string, DecorEntry> decors_;
};

}  // namespace dentara::views
