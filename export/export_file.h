// One export: which parts go into the file and in what pose, which settings travel with it,
// what the file is proposed to be called and its MIME type, and the two refusals. The writers
// are svg_writer.h and dxf_writer.h; saving the bytes is the caller's business.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/outcome.h"
#include "core/document/document.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"

namespace dentara::exports {

enum class Format { Svg, Dxf, Stl, Obj };

// "svg", "dxf", "stl", "obj": also the file extension.
std::string_view formatName(Format format);
std::optional<Format> formatNamed(std::string_view name);
// "image/svg+xml", "application/dxf", "model/stl", "text/plain".
std::string_view mimeType(Format format);

// Every object in the solver's order, or the selected object only.
enum class ExportScope { All, Selected };

struct ExportResult {
    std::string name;  // proposed file name: a plain name, never a path
    std::string data;  // the file's bytes
    std::string type;  // MIME type
    // Parts a mesh file left out because their solid could not be closed, one whole sentence
    // each; the rest of the file is sound.
    std::vector<std::string> warnings{};
    friend bool operator==(const ExportResult&, const ExportResult&) = default;
};

// What an export reads: the document (its settings are the export options), its geometry and
// kinematic solution, and the drive angles the simulation shows now (rad, in drive order).
struct ExportInput {
    const document::Document& doc;
    const pass::GeometryResult& geo;
    const solver::Kinematics& kin;
    std::span<const double> thetas{};
};

inline constexpr const char* kSelectFirst = "Select an object first.";
inline constexpr const char* kNothingToExport = "Nothing to export.";

// The file for `scope`: SVG and DXF of the scope's parts at the current pose, without chain
// links, belts or rack decorations; parts with nothing to draw are left out. STL and OBJ of the
// selected object's parts at the rest pose (drive angles all 0), whatever the scope, each part
// as its closed solid laid out for printing; parts without a solid are skipped, parts whose
// solid could not be closed are left out and named in `warnings`. Nothing when no part is
// left.
std::optional<ExportResult> buildExport(const ExportInput& input, Format format, ExportScope scope);

// The proposed name: "dn_gearset.svg" for everything (or with nothing selected), else named
// after the selected object's kind and key figures ("dn_gear N15 M2 PA20.svg"). Characters of
// a chain or belt key that could change the file's folder are replaced, so the name is always
// a plain file name.
std::string exportName(const ExportInput& input, ExportScope scope, std::string_view extension);

struct ExportOutcome {
    Outcome outcome;                     // refused with kSelectFirst or kNothingToExport
    std::optional<ExportResult> result;  // set exactly when outcome.ok
    // The parts left out of a mesh file, also when nothing was left to export.
    std::vector<std::string> warnings{};
};

// The export command: refuses a selected-only export with nothing selected, and an export with
// nothing in it; otherwise the file.
ExportOutcome exportFile(const ExportInput& input, Format format, ExportScope scope);

}  // namespace dentara::exports
