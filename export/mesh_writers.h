// The mesh files for 3-D printing: every part's closed solid laid out side by side on the build
// plate, written as binary STL or as Wavefront OBJ text, in millimetres or inches.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "export/drawing.h"
#include "scene/scene_part.h"
#include "solids/mesh.h"

namespace dentara::exports {

// Mesh files never resolve finer than 5 µm: a printer cannot, and finer steps only add
// triangles.
inline constexpr double kFinestMeshTolerance = 0.005;
// Parts stand this far apart on the plate, mm.
inline constexpr double kPrintSpacing = 5;

// The tolerance the mesh files are built with, mm: max(0.005, tolerance), or 0.01 when the
// tolerance is not a positive number.
double meshTolerance(double tolerance);

// A part ready for the plate: its name and its solid, moved for printing.
struct PrintedPart {
    std::string name;
    Mesh mesh;
    friend bool operator==(const PrintedPart&, const PrintedPart&) = default;
};

struct PrintLayout {
    std::vector<PrintedPart> parts;     // every part that has a sound solid, in order
    std::vector<std::string> warnings;  // one whole sentence per part left out for a fault
    friend bool operator==(const PrintLayout&, const PrintLayout&) = default;
};

// Each part's solid (buildSolid with `tolerance`, mm) in its own frame, moved so that it starts
// at a running offset along +x, lies on y = 0 at its axis and rests on z = 0; the offset then
// advances by the part's x extent and 5 mm. A part without triangles is skipped; a part whose
// faces could not be closed is left out and named in `warnings`. Never throws.
PrintLayout layoutForPrint(const std::vector<scene::ScenePart>& parts, double tolerance);

// Binary STL, little-endian: an 80-byte header ("Dentara 3 STL", zeros), the triangle count,
// then per triangle its unit normal, its three corners (scaled to inches when the options ask)
// and a zero attribute word: exactly 84 + 50·n bytes.
void writeStl(std::ostream& out, const std::vector<PrintedPart>& parts,
              const ExportOptions& options);

// Wavefront OBJ: a comment naming the unit, then per part an object line (its name with white
// space runs as "_"), its vertices, one normal per triangle and the faces, numbered across the
// whole file. Numbers rounded to 5 decimals.
void writeObj(std::ostream& out, const std::vector<PrintedPart>& parts,
              const ExportOptions& options);

}  // namespace dentara::exports
