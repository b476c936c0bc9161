// The 3-D view's programs and passes.
#include "desktop/view3d/render_3d.h"

#include <QFile>
#include <cmath>

#include "desktop/stage/stage_theme.h"
#include "scene/view_3d_targets.h"

// Resources compiled into the static library are registered by name, outside any namespace.
static void registerShaders() {
    // A static library's Qt resources are registered only through this macro. `initialize` calls
    // it before opening the ":/shaders/…" files.
    Q_INIT_RESOURCE(shaders);
}

namespace dentara::views {

namespace {

// Hidden edges and decorations show through the solids at this fraction of their alpha.
constexpr float kHiddenAlpha = 0.16f;
// Edges in the stroke colour at full alpha where they are seen.
constexpr float kEdgeAlpha = 1;

// The doubles are narrowed in stored order. `glUniformMatrix4fv` with `GL_FALSE` reads them column
// by column, which matches `placeAt` putting the move at indices 12 to 14.
std::array<float, 16> toFloats(const scene::Mat4& m) {
    std::array<float, 16> out{};
    for (std::size_t i = 0; i < 16; ++i) out[i] = static_cast<float>(m[i]);
    return out;
}

// A turn by `rot` about z, then the move to (x, y, z).
scene::Mat4 placeAt(double x, double y, double z, double rot) {
    // The first two columns are the turned x and y axes. With rot = π/2, c = 0 and s = 1, so x
    // maps to (0, 1).
    const double c = std::cos(rot), s = std::sin(rot);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Index 14 is the z of the move, so the lift is applied after the matrix's own transform.
scene::Mat4 raised(scene::Mat4 m, double z) {
    m[14] += z;
    return m;
}

}  // namespace

Colours3d colours3d(document::Theme theme) {
    const scene::SolidPalette& c = scene::themeColours(theme).solids;
    return {.background = toVector(c.background),
            .fill = toVector(c.fill),
            .sel = toVector(c.selected),
            .stroke = toVector(c.stroke),
            .grid = toVector(c.grid),
            .accent = toVector(c.accent),
            .belt = toVector(c.belt)};
}

// ---- Programs ----------------------------------------------------------------------------------

GLuint Renderer3d::build(const QByteArray& vertex, const QByteArray& fragment, std::string& error,
                         bool feedback) {
    // On failure the lambda records up to 2047 characters of the compiler log, deletes the shader
    // and returns 0.
    auto compile = [&](GLenum type, const QByteArray& source) -> GLuint {
        const char* text = source.constData();
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string(type == GL_VERTEX_SHADER ? "The vertex" : "The fragment") +
                    " shader did not compile: " + log;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    // The vertex shader is deleted here too, so a failed fragment compile leaves no shader behind.
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // The captured output must be named before linking, because it only takes effect at link.
    // `capturePositions` reads this output.
    if (feedback) {
        const char* varyings[] = {"vWorld"};
        glTransformFeedbackVaryings(prog, 1, varyings, GL_INTERLEAVED_ATTRIBS);
    }
    glLinkProgram(prog);
    // A linked program keeps its code, so the shader objects are no longer needed once linking is
    // done.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        error = std::string("The shading program did not link: ") + log;
        glDeleteProgram(prog);
        return 0;
    }
    return prog;
}

// Both sources are read from the given resource paths. A missing file sets an error naming its
// path and returns 0 before anything is compiled.
GLuint Renderer3d::program(const char* vertex, const char* fragment, std::string& error,
                           bool feedback) {
    QByteArray sources[2];
    const char* paths[2] = {vertex, fragment};
    for (int i = 0; i < 2; ++i) {
        QFile file(paths[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            error = std::string("The shader ") + paths[i] + " is missing.";
            return 0;
        }
        sources[i] = file.readAll();
    }
    return build(sources[0], sources[1], error, feedback);
}

std::optional<std::string> Renderer3d::checkProgram(const QByteArray& vertex,
                                                    const QByteArray& fragment) {
    // Compiles and links the given sources only to report whether they build, then deletes the
    // program.
    if (!initializeOpenGLFunctions()) return "OpenGL 3.3 core functions are missing.";
    std::string error;
    const GLuint prog = build(vertex, fragment, error, false);
    if (!prog) return error;
    glDeleteProgram(prog);
    return std::nullopt;
}

std::optional<std::string> Renderer3d::initialize() {
    registerShaders();
    if (!initializeOpenGLFunctions() || !cache_.initialize())
        return "OpenGL 3.3 core functions are missing.";
    std::string error;
    // Each program is built only if the one before it succeeded, so `error` holds the first
    // failure. The depth program reuses the part vertex shader, and only the part program captures
    // output.
    part_ = program(":/shaders/part.vert", ":/shaders/part.frag", error, true);
    if (part_) depth_ = program(":/shaders/part.vert", ":/shaders/depth.frag", error, false);
    if (depth_) grid_ = program(":/shaders/grid.vert", ":/shaders/grid.frag", error, false);
    if (!part_ || !depth_ || !grid_) return error;
    // Uniform locations are looked up once per program. `setPart` chooses between the two tables
    // by the program in use.
    partPlacing_ = placingIn(part_);
    depthPlacing_ = placingIn(depth_);
    colour_ = glGetUniformLocation(part_, "uColour");
    // The grid's array has no buffer: `drawGrid` draws its four strip vertices with no attribute
    // enabled.
    glGenVertexArrays(1, &gridArray_);
    std::vector<float> disk;
    // A unit disk around the origin. `drawOnTop` scales it to each contact dot's radius.
    for (const Point& p : scene::diskTriangles({}, 1, scene::kContactTriangles))
        pushVertex(disk, p.x, p.y, 0);
    uploadVertices(*this, disk_, diskBuffer_, disk);
    // The contact line array is laid out once, over an empty buffer. `drawOnTop` refills the
    // buffer each frame without setting the layout again.
    uploadVertices(*this, lines_, linesBuffer_, {});
    ready_ = true;
    return std::nullopt;
}

void Renderer3d::release(bool contextAlive) {
    // GL objects are deleted only when the context is still alive and `initialize` finished.
    // Otherwise the names are just forgotten. Clearing `ready_` makes `draw` only clear the frame
    // and `capturePositions` return nothing.
    const bool freeObjects = contextAlive && ready_;
    cache_.clear(freeObjects);
    if (freeObjects) {
        const GLuint arrays[] = {gridArray_, lines_, disk_},
                     buffers[] = {linesBuffer_, diskBuffer_};
        glDeleteVertexArrays(3, arrays);
        glDeleteBuffers(2, buffers);
        for (const GLuint p : {part_, depth_, grid_}) glDeleteProgram(p);
    }
    ready_ = false;
}

// ---- Drawing -----------------------------------------------------------------------------------

void Renderer3d::setColour(QVector4D c) {
    // `colour_` is the part program's location, and `glUniform` writes to the program in use, so
    // this is called while `part_` is current.
    glUniform4f(colour_, c.x(), c.y(), c.z(), c.w());
}

Renderer3d::Placing Renderer3d::placingIn(GLuint program) {
    return {.model = glGetUniformLocation(program, "uModel"),
            .bend = glGetUniformLocation(program, "uBend"),
            .path = glGetUniformLocation(program, "uPath"),
            .s0 = glGetUniformLocation(program, "uS0")};
}

// Non-belt parts and unbent belts set `uBend` to 0 and return, leaving the path uniforms as they
// were. A bent belt passes its drive path as 12 floats plus its start `s0`.
void Renderer3d::setPart(const scene::Mat4& model, const scene::ScenePart* belt) {
    const Placing& u = current_ == depth_ ? depthPlacing_ : partPlacing_;
    const auto m = toFloats(model);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, m.data());
    const bool bend = belt && belt->pose.bend;
    glUniform1i(u.bend, bend ? 1 : 0);
    if (!bend) return;
    const solver::DrivePath& p = belt->pose.bend->path;
    const float path[12] = {float(p.RA),   float(p.RB),   float(p.p),  float(p.d),
                            float(p.beta), float(p.phiT), float(p.uA), float(p.uB),
                            float(p.WA),   float(p.WB),   float(p.L),  float(p.total)};
    glUniform1fv(u.path, 12, path);
    glUniform1f(u.s0, static_cast<float>(belt->pose.bend->s0));
}

// `current_` records the program so that `setPart` picks the right locations and `drawGrid` can
// switch back afterwards.
void Renderer3d::use(GLuint program, const scene::Mat4& viewProjection) {
    current_ = program;
    glUseProgram(program);
    const auto vp = toFloats(viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, vp.data());
}

// Every solid is closed with its faces wound outwards, so the nearest face at a pixel always
// faces the eye: the faces turned away are culled before they cost any fill. A belt bent on the
// card is drawn whole (the bend turns its strip's winding over).
void Renderer3d::drawFaces(const std::vector<Placed>& placed, bool coloured, bool cull,
                           FrameStats& stats) {
    // Only the coloured pass sets `uShade`. The depth pass draws with whatever shading state the
    // depth program has.
    if (coloured) glUniform1i(glGetUniformLocation(part_, "uShade"), 1);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    for (const Placed& p : placed) {
        if (coloured) setColour(p.colour);
        setPart(p.model, p.shown->part);
        // Culling is chosen for each part: a bent belt is always drawn with both sides.
        if (!cull || p.shown->part->pose.bend)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glBindVertexArray(p.mesh->faces);
        glDrawElements(GL_TRIANGLES, p.mesh->faceVertices, GL_UNSIGNED_INT, nullptr);
        // Face counts are indices, so three of them make one triangle.
        stats.triangles += p.mesh->faceVertices / 3;
    }
    glDisable(GL_CULL_FACE);
}

// Edges are drawn in the colour `linePass` set. `uDash` is (0, 0), the value `drawDecor` also
// leaves behind.
void Renderer3d::drawEdges(const std::vector<Placed>& placed, FrameStats& stats) {
    glUniform1i(glGetUniformLocation(part_, "uShade"), 0);
    glUniform2f(glGetUniformLocation(part_, "uDash"), 0, 0);
    for (const Placed& p : placed) {
        if (!p.mesh->edgeVertices) continue;
        setPart(p.model, p.shown->part);
        glBindVertexArray(p.mesh->edges);
        glDrawElements(GL_LINES, p.mesh->edgeVertices, GL_UNSIGNED_INT, nullptr);
        stats.lines += p.mesh->edgeVertices / 2;
    }
}

// Each range is drawn only while its kind is shown. Its alpha is scaled by `scale`: 1 where seen,
// `kHiddenAlpha` where hidden. A range of alpha 0.5 drawn hidden gets 0.08.
void Renderer3d::drawDecor(const std::vector<Placed>& placed, const Frame3d& frame, float scale,
                           FrameStats& stats) {
    glUniform1i(glGetUniformLocation(part_, "uShade"), 0);
    const QVector4D stroke = frame.colours.stroke;
    for (const Placed& p : placed) {
        if (!p.decor) continue;
        glBindVertexArray(p.decor->array);
        for (const DecorRange& r : p.decor->ranges) {
            const bool on = r.kind == scene::DecorKind::Guides  ? frame.guides
                            : r.kind == scene::DecorKind::Marks ? frame.marks
                                                                : frame.labels;
            if (!on) continue;
            // Spin-framed ranges turn with the part, while the others keep the unturned placement
            // at its top face. No belt is passed, so decorations are never bent.
            setPart(r.frame == scene::DecorFrame::Spin ? p.spin : p.pos, nullptr);
            setColour({stroke.x(), stroke.y(), stroke.z(), r.alpha * scale});
            glUniform2f(glGetUniformLocation(part_, "uDash"), r.dashOn, r.dashOff);
            glDrawArrays(r.mode, r.first, r.count);
            if (r.mode == GL_LINES)
                stats.lines += r.count / 2;
            else
                stats.triangles += r.count / 3;
        }
    }
    glUniform2f(glGetUniformLocation(part_, "uDash"), 0, 0);
}

void Renderer3d::drawGrid(const Frame3d& frame, double lowestZ, const scene::Mat4& viewProjection) {
    // `std::max(1, …)` keeps a zero-height frame from dividing by zero.
    const double aspect = double(frame.width) / std::max(1, frame.height);
    const scene::GroundGrid g =
        scene::groundGrid(frame.cam, aspect, lowestZ, frame.height / frame.ratio, frame.metric);
    glUseProgram(grid_);
    const auto vp = toFloats(viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(grid_, "uViewProjection"), 1, GL_FALSE, vp.data());
    glUniform2f(glGetUniformLocation(grid_, "uCentre"), float(g.centre.x), float(g.centre.y));
    glUniform1f(glGetUniformLocation(grid_, "uHalf"), float(g.half));
    glUniform1f(glGetUniformLocation(grid_, "uZ"), float(g.z));
    glUniform1f(glGetUniformLocation(grid_, "uMajor"), float(g.major));
    glUniform1i(glGetUniformLocation(grid_, "uSubdivisions"), g.subdivisions);
    glUniform1f(glGetUniformLocation(grid_, "uRatio"), float(frame.ratio));
    const QVector4D c = frame.colours.grid;
    glUniform4f(glGetUniformLocation(grid_, "uColour"), c.x(), c.y(), c.z(), c.w());
    glBindVertexArray(gridArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The grid is drawn between passes of the part program, so that program is restored for the
    // draws that follow.
    glUseProgram(current_);
}

void Renderer3d::drawOnTop(const Frame3d& frame, FrameStats& stats) {
    // With no contacts, no program state is touched and nothing is uploaded.
    if (frame.contacts.empty()) return;
    glUniform1i(glGetUniformLocation(part_, "uShade"), 0);
    glUniform2f(glGetUniformLocation(part_, "uDash"), 0, 0);
    setColour(frame.colours.accent);
    std::vector<float> lines;
    for (const Contact3d& c : frame.contacts) {
        pushVertex(lines, c.from.x, c.from.y, c.z);
        pushVertex(lines, c.to.x, c.to.y, c.z);
    }
    // The lines are streamed into `linesBuffer_` again each frame. The array's layout was set once
    // in `initialize`.
    glBindVertexArray(lines_);
    glBindBuffer(GL_ARRAY_BUFFER, linesBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(float)),
                 lines.data(), GL_STREAM_DRAW);
    // Contact coordinates are already in world space, so the model matrix is the identity.
    setPart(scene::identityMatrix(), nullptr);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() / kVertexFloats));
    stats.lines += static_cast<long long>(lines.size() / kVertexFloats / 2);
    // Contact dots four screen pixels in radius.
    const double r =
        scene::kContactRadiusPx * scene::pixelSize(frame.cam, frame.height / frame.ratio);
    glBindVertexArray(disk_);
    for (const Contact3d& c : frame.contacts)
        for (const Point& p : c.points) {
            scene::Mat4 m = placeAt(p.x, p.y, c.z, 0);
            // With rot 0 the turn part of the matrix is the identity, so setting its diagonal
            // scales the unit disk by r in x and y.
            m[0] = m[5] = r;
            setPart(m, nullptr);
            glDrawArrays(GL_TRIANGLES, 0, scene::kContactTriangles * 3);
            stats.triangles += scene::kContactTriangles;
        }
}

// ---- The passes of one frame -------------------------------------------------------------------

void Renderer3d::clear(const Frame3d& frame) {
    const QVector4D bg = frame.colours.background;
    glViewport(0, 0, frame.width, frame.height);
    // A QPainter may have drawn over the last frame and left its own state.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glClearColor(bg.x(), bg.y(), bg.z(), 1);
    glClearDepth(1);
    // `glClear` obeys the write masks, so depth and colour writes are switched on before clearing.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// For each shown part this fetches the cached mesh and builds three matrices. The model matrix
// comes from the pose. Two placements at the top face are added: one unturned, and one turned by
// the pose plus the mesh's `top` twist.
Renderer3d::Placement Renderer3d::place(const Frame3d& frame) {
    Placement out;
    out.parts.reserve(frame.parts.size());
    // Decorations are built only while one of their kinds is shown.
    const bool decorated = frame.guides || frame.marks || frame.labels;
    for (const Shown3d& shown : frame.parts) {
        const scene::ScenePart& part = *shown.part;
        MeshEntry& m = cache_.mesh(part, frame.tolerance, frame.frame);
        const scene::Mat4 model = scene::modelMatrix(part.pose);
        const double top = scene::topFace(part);
        scene::Mat4 pos = placeAt(part.pose.x, part.pose.y, top, 0);
        scene::Mat4 spin = placeAt(part.pose.x, part.pose.y, top, part.pose.rot + m.top);
        // A rack's decorations follow the rack's own model, lifted to the top face. Its shift is
        // zeroed unless its decor slides, so unsliding marks stay put.
        if (part.pose.rack) {
            scene::Pose still = part.pose;
            if (!part.rackDecor || !part.rackDecor->slide) still.rack->shift = 0;
            pos = spin = raised(scene::modelMatrix(still), top);
        }
        const QVector4D colour = part.belt        ? frame.colours.belt
                                 : shown.selected ? frame.colours.sel
                                                  : frame.colours.fill;
        // The first part sets `lowestZ` from its bounds, and each later part can only lower it.
        // Bounds at −2 then −5 give −5.
        out.lowestZ = out.parts.empty() ? m.bounds.z0 : std::min(out.lowestZ, m.bounds.z0);
        // When no decoration kind is shown, decorations are neither built nor looked up.
        DecorEntry* decor = decorated ? cache_.decor(part, frame.tolerance, frame.frame) : nullptr;
        // These point into `frame.parts` and the cache's maps. Later insertions into the maps
        // leave them valid.
        out.parts.push_back({&shown, &m, decor, model, pos, spin, colour});
    }
    return out;
}

// The depth of the nearest faces, pushed back a little so that lines on them win.
void Renderer3d::depthPass(const Placement& placement, const Frame3d& frame, const scene::Mat4& vp,
                           FrameStats& stats) {
    // Colour writes are off: this pass only fills depth. It ends by switching to `part_` for the
    // passes that follow.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    use(depth_, vp);
    drawFaces(placement.parts, false, frame.cullBackFaces, stats);
    use(part_, vp);
}

// Colour on, depth read-only, blending: the grid where solids stand in front of it, one
// translucent layer per pixel (the front-most face), then the open grid.
void Renderer3d::solidPasses(const Placement& placement, const Frame3d& frame,
                             const scene::Mat4& vp, FrameStats& stats) {
    // The grid needs `lowestZ`, which is only set from a part, so it is skipped when no part is
    // placed.
    const bool grid = frame.grid && !placement.parts.empty();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (grid) {
        // `GL_GREATER` passes only where a solid's depth is nearer, so this grid shows behind the
        // solids. Depth writes are off, so the grid leaves the depth buffer as it is.
        glDepthFunc(GL_GREATER);
        drawGrid(frame, placement.lowestZ, vp);
    }
    // The same offset as the depth pass reproduces the stored depths exactly. `GL_EQUAL` then lets
    // only the front-most face at each pixel through. Without the offset, no face would match.
    glDepthFunc(GL_EQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    drawFaces(placement.parts, true, frame.cullBackFaces, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (grid) {
        // The second grid fills where no solid stands, or where it lies in front of one.
        glDepthFunc(GL_LEQUAL);
        drawGrid(frame, placement.lowestZ, vp);
    }
}

// Edges and decorations: where they are seen, or faint where the solids hide them.
void Renderer3d::linePass(const Placement& placement, const Frame3d& frame, bool seen,
                          FrameStats& stats) {
    // Hidden lines pass where a face is nearer, and seen lines pass where none is. `draw` runs the
    // hidden pass first, so seen lines blend over it.
    glDepthFunc(seen ? GL_LEQUAL : GL_GREATER);
    const QVector4D s = frame.colours.stroke;
    setColour({s.x(), s.y(), s.z(), seen ? kEdgeAlpha : kHiddenAlpha});
    drawEdges(placement.parts, stats);
    drawDecor(placement.parts, frame, seen ? 1 : kHiddenAlpha, stats);
}

void Renderer3d::restoreDefaults() {
    // Returns the depth function, depth writes, blending and bindings to their GL defaults after a
    // frame.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

FrameStats Renderer3d::draw(const Frame3d& frame) {
    FrameStats stats;
    clear(frame);
    // The background is cleared even when not ready, so the view still shows its colour.
    if (!ready_) return stats;

    const double aspect = double(frame.width) / std::max(1, frame.height);
    const scene::Mat4 vp =
        scene::multiply(scene::projectionMatrix(frame.cam, aspect), scene::viewMatrix(frame.cam));
    const Placement placement = place(frame);
    stats.parts = static_cast<int>(placement.parts.size());

    use(part_, vp);
    // `uBack` and `uPixel` are set once per frame for the part program. Culling then starts off
    // and depth testing on.
    const scene::Vec3 back = scene::cameraBasis(frame.cam).back;
    glUniform3f(glGetUniformLocation(part_, "uBack"), float(back.x), float(back.y), float(back.z));
    glUniform1f(glGetUniformLocation(part_, "uPixel"),
                float(scene::pixelSize(frame.cam, frame.height / frame.ratio)));
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);

    depthPass(placement, frame, vp, stats);
    solidPasses(placement, frame, vp, stats);
    linePass(placement, frame, false, stats);
    linePass(placement, frame, true, stats);
    // The line of action and contact dots over everything.
    glDepthFunc(GL_ALWAYS);
    drawOnTop(frame, stats);
    restoreDefaults();
    return stats;
}

// Runs the part's faces through the part program with an identity view-projection and
// rasterisation off. It captures `vWorld` for each drawn index, three floats each. 100 triangles
// give 300 indices, 900 floats and 300 positions, in the order `uploadOrder` gives.
std::vector<scene::Vec3> Renderer3d::capturePositions(const scene::ScenePart& part,
                                                      double tolerance, const scene::Mat4& model) {
    if (!ready_) return {};
    MeshEntry& m = mesh(part, tolerance, 0);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
    // The buffer holds three floats per face index.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(m.faceVertices) * 3 * sizeof(float);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, bytes, nullptr, GL_STATIC_READ);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
    use(part_, scene::identityMatrix());
    setPart(model, &part);
    glEnable(GL_RASTERIZER_DISCARD);
    glBindVertexArray(m.faces);
    // The capture primitive must match the drawn primitive, `GL_TRIANGLES`.
    glBeginTransformFeedback(GL_TRIANGLES);
    glDrawElements(GL_TRIANGLES, m.faceVertices, GL_UNSIGNED_INT, nullptr);
    glEndTransformFeedback();
    glDisable(GL_RASTERIZER_DISCARD);
    std::vector<float> floats(static_cast<std::size_t>(m.faceVertices) * 3);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, bytes, floats.data());
    glDeleteBuffers(1, &buffer);
    glBindVertexArray(0);
    glUseProgram(0);
    std::vector<scene::Vec3> out;
    out.reserve(floats.size() / 3);
    // The bound `i + 2 < size` stops the walk before a trailing partial triple.
    for (std::size_t i = 0; i + 2 < floats.size(); i += 3)
        out.push_back({floats[i], floats[i + 1], floats[i + 2]});
    return out;
}

}  // namespace dentara::views
