/*
 * Keeps each part's solid and decorations on the card between frames, so a part is built and
 * uploaded only when its key is new. `mesh` and `decor` turn the part and tolerance into a string
 * key. On a hit they stamp the entry with the current frame. On a miss they build the geometry,
 * upload it into new vertex arrays and buffers, and store the entry. `prune` later deletes entries
 * whose stamp lags the current frame by more than `age`, and `clear` forgets them all. Every array
 * uses the four-float layout that `vertexAttributes` sets.
 */
#include "desktop/view3d/mesh_cache.h"

#include <cmath>
#include <cstdio>

#include "scene/view_3d_targets.h"
#include "solids/build_solid.h"
#include "solids/solid_extent.h"

namespace dentara::views {

namespace {

// The vertex layout, for the bound array buffer.
void vertexAttributes(QOpenGLFunctions_3_3_Core& gl) {
    // The stride is 4 floats of 4 bytes, so 16 bytes. Attribute 0 is the position (x, y, z) at
    // offset 0, and attribute 1 is the distance along the line at offset 12.
    const GLsizei stride = kVertexFloats * sizeof(float);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride,
                             reinterpret_cast<const void*>(3 * sizeof(float)));
}

}  // namespace

// Each call appends exactly `kVertexFloats` floats, so a vector's vertex count is always its size
// divided by `kVertexFloats`.
void pushVertex(std::vector<float>& out, double x, double y, double z, double along) {
    out.insert(out.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                           static_cast<float>(along)});
}

// A second call with the same names reuses them, and `glBufferData` replaces the buffer's whole
// store. Unbinding the array at the end keeps later binds from changing the state it recorded.
void uploadVertices(QOpenGLFunctions_3_3_Core& gl, GLuint& array, GLuint& buffer,
                    const std::vector<float>& vertices) {
    if (!array) gl.glGenVertexArrays(1, &array);
    if (!buffer) gl.glGenBuffers(1, &buffer);
    gl.glBindVertexArray(array);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                    vertices.data(), GL_STATIC_DRAW);
    vertexAttributes(gl);
    gl.glBindVertexArray(0);
}

// Tolerance first, then "w:" and the wheel record or "r:" and the rack record. Each number is
// printed with nine significant digits and a comma, so tolerance 0.01 starts the key as "0.01,". A
// part with neither record gets only the tolerance.
std::string decorKey(const scene::ScenePart& part, double tolerance) {
    std::string key;
    char buffer[64];
    auto add = [&](double v) {
        std::snprintf(buffer, sizeof buffer, "%.9g,", v);
        key += buffer;
    };
    add(tolerance);
    if (part.decor) {
        const scene::Decor& d = *part.decor;
        key += "w:";
        // The comma operator appends both the guide's kind and its radius for each guide.
        for (const scene::Guide& g : d.guides) add(static_cast<int>(g.kind)), add(g.radius);
        add(d.marker.x), add(d.marker.y), add(d.marker.r), add(d.mark);
        // The "|" ends the free label text, so the numbers that follow cannot run into it.
        if (d.label) key += d.label->text + "|", add(d.label->radius), add(d.label->size);
    } else if (part.rackDecor) {
        key += "r:";
        for (const scene::RackGuide& g : part.rackDecor->rack)
            add(static_cast<int>(g.kind)), add(g.y);
        add(part.rackDecor->x0), add(part.rackDecor->x1);
    }
    return key;
}

std::string meshKey(const scene::ScenePart& part, double tolerance) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "@%.9g", tolerance);
    return (part.key.empty() ? part.name : part.key) + buffer;
}

// Expands the index list into plain positions, three per triangle, in the order the face indices
// are drawn. A result of n triangles therefore has 3n entries.
std::vector<scene::Vec3> uploadOrder(const exports::Mesh& mesh) {
    std::vector<scene::Vec3> out;
    out.reserve(mesh.triangles.size() * 3);
    for (const exports::Triangle& t : mesh.triangles)
        for (const std::uint32_t i : t) {
            const exports::Point3& p = mesh.positions[i];
            out.push_back({p.x, p.y, p.z});
        }
    return out;
}

// The shared position buffer is bound before `vertexAttributes`, so the attributes point into it.
// The element buffer is bound while the array is bound, so the array records it. Faces and edges
// differ only in their indices.
void MeshCache::uploadIndexed(GLuint& array, GLuint vertices, GLuint& elements,
                              const std::vector<GLuint>& indices) {
    if (!array) glGenVertexArrays(1, &array);
    if (!elements) glGenBuffers(1, &elements);
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    vertexAttributes(*this);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// `glDelete*` ignores names that are 0, so an entry whose arrays or buffers were never made is
// freed without harm.
void MeshCache::free(MeshEntry& m) {
    const GLuint arrays[] = {m.faces, m.edges};
    const GLuint buffers[] = {m.vertices, m.faceIndices, m.edgeIndices};
    glDeleteVertexArrays(2, arrays);
    glDeleteBuffers(3, buffers);
}

void MeshCache::free(DecorEntry& d) {
    glDeleteVertexArrays(1, &d.array);
    glDeleteBuffers(1, &d.buffer);
}

// A hit only refreshes `lastUsed`. A miss builds the solid, copies its positions with `along` 0,
// and flattens its triangles into one index list.
MeshEntry& MeshCache::mesh(const scene::ScenePart& part, double tolerance, int frame) {
    const std::string key = meshKey(part, tolerance);
    if (auto found = meshes_.find(key); found != meshes_.end()) {
        found->second.lastUsed = frame;
        return found->second;
    }
    const exports::Mesh solid = exports::buildSolid(part, tolerance);
    MeshEntry entry;
    std::vector<float> vertices;
    vertices.reserve(solid.positions.size() * kVertexFloats);
    for (const exports::Point3& p : solid.positions) pushVertex(vertices, p.x, p.y, p.z);
    std::vector<GLuint> faces;
    faces.reserve(solid.triangles.size() * 3);
    for (const exports::Triangle& t : solid.triangles)
        faces.insert(faces.end(), t.begin(), t.end());
    std::vector<GLuint> edges;
    for (const exports::FeatureEdge& e : solid.edges) {
        const std::size_t n = e.ids.size();
        // An open line of n ids gives n − 1 segments. A closed one adds a segment back to the
        // start: with n = 4 this gives (0,1), (1,2), (2,3), (3,0).
        for (std::size_t i = 0; i + 1 < n + (e.closed ? 1 : 0); ++i)
            edges.insert(edges.end(), {e.ids[i], e.ids[(i + 1) % n]});
    }
    // The position buffer is made directly rather than through `uploadVertices`, because each
    // indexed array sets its own layout over it.
    glGenBuffers(1, &entry.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    uploadIndexed(entry.faces, entry.vertices, entry.faceIndices, faces);
    uploadIndexed(entry.edges, entry.vertices, entry.edgeIndices, edges);
    // These are index counts, as `glDrawElements` takes them, not triangle or line counts.
    entry.faceVertices = static_cast<GLsizei>(faces.size());
    entry.edgeVertices = static_cast<GLsizei>(edges.size());
    const scene::SolidExtent extent = exports::solidExtent(part, solid);
    entry.bounds = extent.bounds;
    entry.top = extent.top;
    entry.twist = solid.twistAt;
    entry.lastUsed = frame;
    // The entry is copied into the map. `std::map` keeps the returned reference valid until
    // `prune` or `clear` erases the entry.
    return meshes_.emplace(key, entry).first->second;
}

DecorEntry* MeshCache::decor(const scene::ScenePart& part, double tolerance, int frame) {
    // A part with both records is decorated from its wheel record only.
    if (!part.decor && !part.rackDecor) return nullptr;
    const std::string key = decorKey(part, tolerance);
    if (auto found = decors_.find(key); found != decors_.end()) {
        found->second.lastUsed = frame;
        return &found->second;
    }
    const std::vector<scene::DecorGroup> groups =
        part.decor ? scene::wheelDecorGroups(*part.decor, tolerance)
                   : scene::rackDecorGroups(*part.rackDecor);
    DecorEntry entry;
    std::vector<float> vertices;
    for (const scene::DecorGroup& g : groups) {
        // Each range starts at the vertex count before its group's vertices are pushed. Its
        // `count` is filled in after the push.
        auto range = [&](GLenum mode) {
            return DecorRange{g.kind,
                              g.frame,
                              static_cast<float>(g.alpha),
                              static_cast<float>(g.dashOn),
                              static_cast<float>(g.dashOff),
                              mode,
                              static_cast<GLint>(vertices.size() / kVertexFloats),
                              0};
        };
        if (!g.lines.empty()) {
            DecorRange r = range(GL_LINES);
            for (const Polyline& line : g.lines) {
                // Distance restarts at 0 for each polyline and runs on across its segments. For
                // points (0,0), (3,4), (3,10) the two segments span 0→5 and 5→11.
                double along = 0;
                for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                    const Point a = line[i], b = line[i + 1];
                    const double step = std::hypot(b.x - a.x, b.y - a.y);
                    // Each segment gets both of its ends, because `GL_LINES` draws independent
                    // pairs.
                    pushVertex(vertices, a.x, a.y, 0, along);
                    pushVertex(vertices, b.x, b.y, 0, along + step);
                    along += step;
                }
            }
            r.count = static_cast<GLsizei>(vertices.size() / kVertexFloats) - r.first;
            entry.ranges.push_back(r);
        }
        if (!g.triangles.empty()) {
            DecorRange r = range(GL_TRIANGLES);
            for (const Point& p : g.triangles) pushVertex(vertices, p.x, p.y, 0);
            r.count = static_cast<GLsizei>(vertices.size() / kVertexFloats) - r.first;
            entry.ranges.push_back(r);
        }
    }
    // The entry's names are 0 here, so `uploadVertices` makes a new array and buffer.
    uploadVertices(*this, entry.array, entry.buffer, vertices);
    entry.lastUsed = frame;
    return &decors_.emplace(key, std::move(entry)).first->second;
}

// An entry is kept while frame − `lastUsed` ≤ `age`. With frame 100 and age 30, one last used at
// 70 stays and one at 69 is freed. `erase` returns the next iterator, so the walk goes on.
void MeshCache::prune(int frame, int age) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame - it->second.lastUsed <= age) {
            ++it;
            continue;
        }
        free(it->second);
        it = meshes_.erase(it);
    }
    for (auto it = decors_.begin(); it != decors_.end();) {
        if (frame - it->second.lastUsed <= age) {
            ++it;
            continue;
        }
        free(it->second);
        it = decors_.erase(it);
    }
}

// Without `freeObjects` the names are only dropped and no GL object is deleted.
void MeshCache::clear(bool freeObjects) {
    if (freeObjects) {
        for (auto& [key, m] : meshes_) free(m);
        for (auto& [key, d] : decors_) free(d);
    }
    meshes_.clear();
    decors_.clear();
}

}  // namespace dentara::views
