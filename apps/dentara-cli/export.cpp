// dentara-cli export: the SVG or DXF drawing of a design, or the STL or OBJ mesh of its selected
// object, written to a file through a temporary file renamed into place, or to standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "export/export_file.h"

namespace dentara::cli {

namespace {

// Farthest time --time accepts, s: as for solve.
constexpr double kMaxTime = 1e9;
// Largest object id --select accepts.
constexpr double kMaxId = 1e9;

constexpr const char* kExportHelp =
    "Usage: dentara-cli export DESIGN --format svg|dxf|stl|obj [--scope all|selected]\n"
    "                          [--select ID] [--time SECONDS] [--output FILE]\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input) and writes its drawing: SVG at real\n"
    "size in mm or inches, or an R12 DXF with a layer per part; or the selected object's solids\n"
    "at rest, side by side on the build plate, as binary STL or Wavefront OBJ. Units, centre\n"
    "marks, labels, guide circles and the curve tolerance are the design's own settings. On\n"
    "success prints the path written. A part whose solid cannot be closed is left out of a\n"
    "mesh and named in a warning on standard error.\n"
    "\n"
    "Options:\n"
    "  --format F       svg, dxf, stl or obj\n"
    "  --scope S        all (every part; the default for svg and dxf) or selected (the\n"
    "                   selected object only; always so for stl and obj)\n"
    "  --select ID      the object to take as selected instead of the design's own choice\n"
    "  --time SECONDS   pose the train that long after rest with every drive at full speed,\n"
    "                   as solve --time does (default: at rest)\n"
    "  --output FILE    where to write; - writes the file to standard output. Without it the\n"
    "                   file gets its proposed name (\"dn_gear N15 M2 PA20.svg\") in the\n"
    "                   current folder. A file is written whole or not at all: an earlier\n"
    "                   file of that name stays as it was when writing fails.\n"
    "  --help           show this text\n"
    "\n"
    "\"Select an object first.\" and \"Nothing to export.\" exit with 1, as does a design that\n"
    "cannot be read or a file that cannot be written; bad options exit with 2.\n";

int badOption(std::ostream& err, const std::string& message) {
    err << "dentara-cli export: " << message << "\n";
    return 2;
}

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

}  // namespace

int runExport(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = parseOptions(args,
                                      {.valued = {"format", "scope", "select", "time", "output"},
                                       .flags = {"help"},
                                       .repeatable = {}},
                                      error);
    if (!options) return badOption(err, error);
    if (options->has("help")) {
        out << kExportHelp;
        return 0;
    }
    const auto value = [&](const char* name) {
        return options->has(name) ? options->values.at(name).front() : std::string();
    };
    const auto format = exports::formatNamed(value("format"));
    if (!format) return badOption(err, "--format: expected svg, dxf, stl or obj");
    const bool drawing = *format == exports::Format::Svg || *format == exports::Format::Dxf;
    exports::ExportScope scope =
        drawing ? exports::ExportScope::All : exports::ExportScope::Selected;
    if (options->has("scope")) {
        const std::string s = value("scope");
        if (s != "all" && s != "selected")
            return badOption(err, "--scope: expected all or selected (got \"" + s + "\")");
        if (s == "all" && !drawing)
            return badOption(err, "--scope: stl and obj export the selected object only");
        scope = s == "all" ? exports::ExportScope::All : exports::ExportScope::Selected;
    }
    const auto select = numberOption(*options, "select", 1, 1, kMaxId, true, error);
    if (!select) return badOption(err, error);
    const auto time = numberOption(*options, "time", 0, -kMaxTime, kMaxTime, false, error);
    if (!time) return badOption(err, error);
    if (options->has("output") && value("output").empty())
        return badOption(err, "--output: expected a file name, or - for standard output");
    if (options->positional.size() != 1)
        return badOption(err, "expected one DESIGN (a file, or - for standard input)");
    const std::string& designPath = options->positional.front();
    if (options->has("output") && value("output") != "-" && isDesign(value("output"), designPath))
        return badOption(err, "--output: that is the design itself, which export never overwrites");

    auto read = loadDesign("export", designPath, err);
    if (!read) return 1;
    document::Document& doc = read->document;
    if (options->has("select")) {
        const ObjectId id{static_cast<int>(*select)};
        if (!document::findObject(doc, id))
            return badOption(err, "--select: the design has no object " + std::to_string(id.value));
        doc.selectedId = id;
    }

    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    // At full speed from rest every drive has turned rpm·2π/60 per second.
    std::vector<double> thetas;
    for (const double rpm : kin.rpms) thetas.push_back(rpm * 2 * std::numbers::pi / 60 * *time);

    const exports::ExportOutcome result =
        exports::exportFile({.doc = doc, .geo = geo, .kin = kin, .thetas = thetas}, *format, scope);
    for (const std::string& warning : result.warnings)
        err << "dentara-cli export: warning: " << warning << "\n";
    if (!result.outcome.ok) {
        err << result.outcome.reason << "\n";
        return 1;
    }
    const std::string& data = result.result->data;
    if (value("output") == "-") {
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        return out ? 0 : 1;
    }
    const std::filesystem::path path =
        options->has("output") ? value("output") : result.result->name;
    if (const auto failure = writeWhole(path, data)) {
        err << "dentara-cli export: " << path.string() << ": " << *failure << "\n";
        return 1;
    }
    out << path.string() << "\n";
    return 0;
}

}  // namespace dentara::cli
