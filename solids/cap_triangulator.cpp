// The GLU tessellator does the work: odd winding, with an edge-flag callback so that it hands
// out separate triangles only. It needs no GL context. Whenever it would have to make a vertex
// of its own (the combine callback: an intersection, or two rings sharing a point) the face
// cannot be closed over the rings' vertices, and the cap is refused.
#include "solids/cap_triangulator.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace dentara::exports {

namespace {

struct TessState {
    std::vector<CapTriangle> triangles;
    GLenum primitive = GL_TRIANGLES;
    std::vector<int> pending;  // vertices of the current primitive
    bool failed = false;
};

// Ring points are passed to GLU as data pointers holding their index.
void* indexData(int index) {
    return reinterpret_cast<void*>(std::intptr_t(index));
}
int dataIndex(void* data) {
    return int(reinterpret_cast<std::intptr_t>(data));
}

void GLAPIENTRY onBegin(GLenum type, void* user) {
    auto* state = static_cast<TessState*>(user);
    state->primitive = type;
    state->pending.clear();
}

void GLAPIENTRY onVertex(void* data, void* user) {
    static_cast<TessState*>(user)->pending.push_back(dataIndex(data));
}

// Fans and strips never come while the edge-flag callback is set, but are split all the same.
void GLAPIENTRY onEnd(void* user) {
    auto* state = static_cast<TessState*>(user);
    const std::vector<int>& v = state->pending;
    const size_t n = v.size();
    switch (state->primitive) {
        case GL_TRIANGLES:
            for (size_t i = 0; i + 2 < n; i += 3)
                state->triangles.push_back({v[i], v[i + 1], v[i + 2]});
            break;
        case GL_TRIANGLE_FAN:
            for (size_t i = 1; i + 1 < n; ++i) state->triangles.push_back({v[0], v[i], v[i + 1]});
            break;
        case GL_TRIANGLE_STRIP:
            for (size_t i = 0; i + 2 < n; ++i) {
                if (i % 2 == 0)
                    state->triangles.push_back({v[i], v[i + 1], v[i + 2]});
                else
                    state->triangles.push_back({v[i + 1], v[i], v[i + 2]});
            }
            break;
        default:
            state->failed = true;
    }
    state->pending.clear();
}

void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY onCombine(GLdouble[3], void* [4], GLfloat[4], void** out, void* user) {
    static_cast<TessState*>(user)->failed = true;
    *out = nullptr;
}

void GLAPIENTRY onError(GLenum, void* user) {
    static_cast<TessState*>(user)->failed = true;
}

struct TessDeleter {
    void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

}  // namespace

std::optional<std::vector<CapTriangle>> triangulateCap(const Polyline& outer,
                                                       const std::vector<Polyline>& holes) {
    if (outer.size() < 3) return std::nullopt;
    const auto finite = [](const Polyline& ring) {
        for (const Point& p : ring)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        return true;
    };
    if (!finite(outer)) return std::nullopt;
    for (const Polyline& hole : holes)
        if (!finite(hole)) return std::nullopt;

    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess) return std::nullopt;
    using Callback = void(GLAPIENTRY*)();
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(onBegin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(onVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Callback>(onEnd));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess.get(), 0, 0, 1);

    // GLU keeps pointers to the coordinates until the polygon ends.
    size_t total = outer.size();
    for (const Polyline& hole : holes) total += hole.size();
    std::vector<std::array<GLdouble, 3>> coords;
    coords.reserve(total);

    TessState state;
    state.triangles.reserve(total + 2 * holes.size());
    gluTessBeginPolygon(tess.get(), &state);
    int index = 0;
    struct {
        int count = 0, points = 0;
    } rings;
    const auto contour = [&](const Polyline& ring) {
        if (ring.size() < 3) {
            index += int(ring.size());
            return;
        }
        ++rings.count;
        rings.points += int(ring.size());
        gluTessBeginContour(tess.get());
        for (const Point& p : ring) {
            coords.push_back({p.x, p.y, 0});
            gluTessVertex(tess.get(), coords.back().data(), indexData(index++));
        }
        gluTessEndContour(tess.get());
    };
    contour(outer);
    for (const Polyline& hole : holes) contour(hole);
    gluTessEndPolygon(tess.get());

    if (state.failed) return std::nullopt;
    // A face of n points with h holes, covered over its own points, has n + 2h − 2 triangles.
    // Any other count means a point was left out (a T-junction in the solid) or a ring lay
    // outside the face.
    if (int(state.triangles.size()) != rings.points + 2 * (rings.count - 1) - 2)
        return std::nullopt;
    return std::move(state.triangles);
}

}  // namespace dentara::exports
