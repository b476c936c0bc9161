/*
 * Builds each scene part's closed solid, lays the sound ones out side by side for a printer, and
 * writes them as binary STL or OBJ text. layoutForPrint drops empty meshes silently and faulty
 * ones with a warning, and its PrintedPart list is what both writers take. Both writers scale
 * positions by unitScale(options) but never normals. Both build the whole file in one string and
 * write it to the stream once.
 */
#include "export/mesh_writers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "export/number_format.h"
#include "solids/build_solid.h"

namespace dentara::exports {

namespace {

// OBJ coordinates and normals are rounded to this many decimals (10 nm).
constexpr int kObjDecimals = 5;
// A mesh tolerance that is not a positive number falls back to this, mm.
constexpr double kDefaultMeshTolerance = 0.01;

// STL sizes in bytes: a 50-byte record is twelve 4-byte floats (normal and three corners) plus the
// 2-byte attribute word.
constexpr std::size_t kStlHeader = 80;
constexpr std::size_t kStlTriangle = 50;  // normal, three corners, attribute word
constexpr const char* kStlTitle = "Dentara 3 STL";

// The face normal (b − a) × (c − a) over its length; the zero vector stays zero.
Point3 faceNormal(const Mesh& mesh, const Triangle& t) {
    // Example: a = (0,0,0), b = (1,0,0), c = (0,1,0) gives u × v = (0,0,1), so corners listed
    // anticlockwise seen from +z give a normal facing +z.
    const Point3 &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &c = mesh.positions[t[2]];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const Point3 n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const double d = len > 0 ? len : 1;
    return {n.x / d, n.y / d, n.z / d};
}

// Little-endian words at `at`, which advances.
void putUint32(char* out, std::size_t& at, std::uint32_t v) {
    // The caller must have sized `out` so that four bytes fit at `at`; the fallback writes the low
    // byte first, so both branches produce the same bytes.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out + at, &v, sizeof v);
    } else {
        for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xff);
    }
    at += 4;
}

void putFloat(char* out, std::size_t& at, double v) {
    // STL stores 32-bit floats, so the double is narrowed and its bit pattern passed through
    // putUint32 to get the byte order.
    const float f = float(v);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putUint32(out, at, bits);
}

void putNumbers(std::string& out, const char* tag, double x, double y, double z) {
    out += tag;
    for (const double v : {x, y, z}) {
        out += ' ';
        appendFixed(out, v, kObjDecimals);
    }
    out += '\n';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

double meshTolerance(double tolerance) {
    // Examples: 0.001 gives 0.005, 0.02 stays 0.02, and −1 or NaN give 0.01, since NaN fails
    // tolerance > 0.
    return std::max(kFinestMeshTolerance, tolerance > 0 ? tolerance : kDefaultMeshTolerance);
}

PrintLayout layoutForPrint(const std::vector<scene::ScenePart>& parts, double tolerance) {
    PrintLayout layout;
    double offset = 0;
    for (const scene::ScenePart& part : parts) {
        Mesh mesh = buildSolid(part, tolerance);
        // Nothing to print, and no extent to lay out: an empty mesh would move the offset by an
        // infinite width.
        if (mesh.triangles.empty() || mesh.positions.empty()) continue;
        // This check comes after the empty test, so an empty mesh is skipped without a warning
        // even if it carries a fault.
        if (!mesh.fault.empty()) {
            layout.warnings.push_back(part.name +
                                      " was left out: its outlines touch or cross, so its solid "
                                      "could not be closed.");
            continue;
        }
        double x0 = INFINITY, x1 = -INFINITY, z0 = INFINITY;
        for (const Point3& p : mesh.positions) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            z0 = std::min(z0, p.z);
        }
        // Example: a part spanning x −10…10 with offset 0 moves to 0…20 and the offset becomes 25,
        // so a next part spanning −3…3 lands on 25…31; y is left as built.
        for (Point3& p : mesh.positions) {
            p.x += offset - x0;
            p.z -= z0;
        }
        offset += (x1 - x0) + kPrintSpacing;
        layout.parts.push_back({part.name, std::move(mesh)});
    }
    return layout;
}

void writeStl(std::ostream& out, const std::vector<PrintedPart>& parts,
              const ExportOptions& options) {
    const double k = unitScale(options);
    std::size_t count = 0;
    for (const PrintedPart& part : parts) count += part.mesh.triangles.size();
    // One zero-filled buffer of the exact size, so the rest of the header and every attribute word
    // stay zero without being written. Two triangles give 80 + 4 + 100 = 184 bytes.
    std::string bytes(kStlHeader + 4 + kStlTriangle * count, '\0');
    std::memcpy(bytes.data(), kStlTitle, std::strlen(kStlTitle));
    std::size_t at = kStlHeader;
    putUint32(bytes.data(), at, std::uint32_t(count));
    for (const PrintedPart& part : parts) {
        const Mesh& mesh = part.mesh;
        for (const Triangle& t : mesh.triangles) {
            const Point3 n = faceNormal(mesh, t);
            putFloat(bytes.data(), at, n.x);
            putFloat(bytes.data(), at, n.y);
            putFloat(bytes.data(), at, n.z);
            for (const std::uint32_t v : t) {
                const Point3& p = mesh.positions[v];
                // Only the corners are scaled; the normal keeps its unit length in either unit
                // system.
                putFloat(bytes.data(), at, p.x * k);
                putFloat(bytes.data(), at, p.y * k);
                putFloat(bytes.data(), at, p.z * k);
            }
            at += 2;  // attribute byte count: 0
        }
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void writeObj(std::ostream& out, const std::vector<PrintedPart>& parts,
              const ExportOptions& options) {
    const double k = unitScale(options);
    std::string text = "# Dentara 3 OBJ (";
    text += options.unitSystem == document::UnitSystem::Imperial ? "inches" : "millimetres";
    text += ")\n";
    std::size_t vertices = 0, normals = 0;
    for (const PrintedPart& part : parts) {
        const Mesh& mesh = part.mesh;
        text += "o ";
        // Each run of white space becomes one '_', so " a\tb" is written as "_a_b".
        for (std::size_t i = 0; i < part.name.size(); ++i) {
            if (!isBlank(part.name[i]))
                text += part.name[i];
            else if (i == 0 || !isBlank(part.name[i - 1]))
                text += '_';
        }
        text += '\n';
        for (const Point3& p : mesh.positions) putNumbers(text, "v", p.x * k, p.y * k, p.z * k);
        for (const Triangle& t : mesh.triangles) {
            const Point3 n = faceNormal(mesh, t);
            putNumbers(text, "vn", n.x, n.y, n.z);
        }
        // OBJ indices are 1-based and count across parts. After a first part of 8 vertices and 12
        // triangles, the next part's vertex 0 is written as 9 and its first normal as 13. All
        // three corners of a face share their triangle's normal.
        for (std::size_t j = 0; j < mesh.triangles.size(); ++j) {
            const std::string normal = std::to_string(normals + j + 1);
            text += 'f';
            for (const std::uint32_t v : mesh.triangles[j]) {
                text += ' ';
                text += std::to_string(vertices + v + 1);
                text += "//";
                text += normal;
            }
            text += '\n';
        }
        vertices += mesh.positions.size();
        normals += mesh.triangles.size();
    }
    out << text;
}

}  // namespace dentara::exports
