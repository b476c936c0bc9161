// dentara-cli export: the SVG or DXF drawing of a design, or the STL or OBJ mesh of its selected
// object, written to a file through a temporary file renamed into place, or to standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"
#include "export/export_file.h"

namespace dentara::cli {

namespace {

// Largest object id --select accepts.
constexpr int kMaxId = 1'000'000'000;

// Writes `data` to a new temporary file beside `path`, then renames it onto `path`, so that
// `path` holds either its old content or all of the new. Gives the system's message on failure.
std::optional<std::string> writeWhole(const std::filesystem::path& path, const std::string& data) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string hidden(1, '.');
    hidden.append(path.filename().string()).append(".XXXXXX");
    std::string temp = (folder / hidden).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return std::strerror(errno);
    // mkstemp makes the file private; give it the mode a new file would have.
    const mode_t mask = umask(0);
    umask(mask);
    int error = fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    for (std::size_t done = 0; error == 0 && done < data.size();) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = errno;
        else
            done += static_cast<std::size_t>(n);
    }
    // The data reaches the disk before the rename, so that a crash cannot leave a renamed but
    // empty file in place of the earlier one. The flush is most of the command's time on a
    // slow disk (10 to 20 ms on a virtual one), and it is the price of that promise.
    if (error == 0 && fdatasync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        std::remove(temp.c_str());
        return std::strerror(error);
    }
    return std::nullopt;
}

// The file named by --output would be the design itself.
bool isDesign(const std::filesystem::path& output, const std::string& design) {
    std::error_code ec;
    return design != "-" && std::filesystem::equivalent(output, design, ec);
}

int runExport(Call& call) {
    const auto format = exports::formatNamed(call.value("format").value_or(""));
    if (!format) return call.usageError("--format: expected svg, dxf, stl or obj");
    const bool drawing = *format == exports::Format::Svg || *format == exports::Format::Dxf;
    OptionReader read(call);
    const std::string scopeName =
        read.choice("scope", {"all", "selected"}, drawing ? "all" : "selected");
    const int select = read.whole("select", 1, 1, kMaxId);
    const double time = read.number("time", 0, -kMaxTime, kMaxTime);
    if (!read.ok()) return call.usageError(read.error());
    if (scopeName == "all" && !drawing)
        return call.usageError("--scope: stl and obj export the selected object only");
    const exports::ExportScope scope =
        scopeName == "all" ? exports::ExportScope::All : exports::ExportScope::Selected;
    const std::string output = call.value("output").value_or("");
    if (call.has("output") && output.empty())
        return call.usageError("--output: expected a file name, or - for standard output");
    const std::string& designPath = call.positionals().front();
    if (call.has("output") && output != "-" && isDesign(output, designPath))
        return call.usageError(
            "--output: that is the design itself, which export never overwrites");

    auto design = call.loadDesign();
    if (!design) return kFailed;
    document::Document& doc = design->document;
    if (call.has("select")) {
        const ObjectId id{select};
        if (!document::findObject(doc, id))
            return call.usageError("--select: the design has no object " +
                                   std::to_string(id.value));
        doc.selectedId = id;
    }

    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    const std::vector<double> thetas = solver::driveAnglesAfter(kin, time);

    const exports::ExportOutcome result =
        exports::exportFile({.doc = doc, .geo = geo, .kin = kin, .thetas = thetas}, *format, scope);
    for (const std::string& warning : result.warnings) call.failure("warning: " + warning);
    if (!result.outcome.ok) return call.failure(result.outcome.reason);
    const std::string& data = result.result->data;
    if (output == "-") {
        call.out.write(data.data(), static_cast<std::streamsize>(data.size()));
        return kDone;  // the runner checks that it was written
    }
    const std::filesystem::path path = call.has("output") ? output : result.result->name;
    if (const auto failure = writeWhole(path, data))
        return call.failure(path.string() + ": " + *failure);
    call.out << path.string() << "\n";
    return kDone;
}

}  // namespace

const Command kExportCommand{
    .name = "export",
    .summary = "write the SVG or DXF drawing, or the STL or OBJ mesh, of a design to a file",
    .usage =
        "DESIGN --format svg|dxf|stl|obj [--scope all|selected]\n"
        "                          [--select ID] [--time SECONDS] [--output FILE]",
    .about =
        "Loads a design (a .dn file, or - for standard input) and writes its drawing: SVG at real\n"
        "size in mm or inches, or an R12 DXF with a layer per part; or the selected object's "
        "solids\n"
        "at rest, side by side on the build plate, as binary STL or Wavefront OBJ. Units, centre\n"
        "marks, labels, guide circles and the curve tolerance are the design's own settings. On\n"
        "success prints the path written. A part whose solid cannot be closed is left out of a\n"
        "mesh and named in a warning on standard error.\n"
        "\"Select an object first.\" and \"Nothing to export.\" exit with 1, as does a design "
        "that\n"
        "cannot be read or a file that cannot be written; bad options exit with 2.\n",
    .positionals = Positionals::Design,
    .options =
        {
            {.name = "format", .value = "F", .help = "svg, dxf, stl or obj"},
            {.name = "scope",
             .value = "S",
             .help = "all (every part; the default for svg and dxf) or selected (the selected "
                     "object only; always so for stl and obj)"},
            {.name = "select",
             .value = "ID",
             .help = "the object to take as selected instead of the design's own choice"},
            {.name = "time",
             .value = "SECONDS",
             .help = "pose the train that long after rest with every drive at full speed, as "
                     "solve --time does (default: at rest)"},
            {.name = "output",
             .value = "FILE",
             .help = "where to write; - writes the file to standard output. Without it the file "
                     "gets its proposed name (\"dn_gear N15 M2 PA20.svg\") in the current "
                     "folder. A file is written whole or not at all: an earlier file of that "
                     "name stays as it was when writing fails."},
        },
    .run = runExport,
};

}  // namespace dentara::cli
