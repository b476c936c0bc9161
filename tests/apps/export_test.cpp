// dentara-cli export: a drawing of every fixture in both formats, opened by the real consumers;
// one-line refusals that leave no file behind; standard output; the proposed name in the
// current folder; and a failed write that leaves the earlier file as it was. Meshes of every
// fixture checked by admesh, and the parts left out of them named on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/document/document.h"
#include "core/document/object.h"
#include "persist/document_file.h"
#include "support/admesh_check.h"
#include "support/cli_run.h"
#include "support/consumers.h"

namespace dentara::cli {
namespace {

namespace fs = std::filesystem;
using testing::readWhole;
using testing::runCli;

const std::string kData = DENTARA_TEST_DATA;

// A fresh, empty folder for one test.
fs::path freshFolder(const std::string& name) {
    // The folder is emptied first, so files from an earlier run cannot appear in filesIn and
    // satisfy or break its checks.
    const fs::path folder = fs::path(::testing::TempDir()) / ("export_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The names are sorted so comparisons do not depend on the order of directory iteration.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Saves `doc` as document text in binary mode and returns the path. This lets a test export a
// design built in code.
std::string writeDesign(const fs::path& folder, const std::string& name,
                        const document::Document& doc) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << persist::documentText(doc);
    return path;
}

// Every .dn fixture is exported in both formats to the same two names, so each fixture replaces
// the previous one. A success prints the output path on standard output. The SVG is checked for
// rendering at its stated size and the DXF for passing an audit, both by helpers in the test
// support code.
TEST(ExportCommand, WritesEveryFixtureInBothFormats) {
    const fs::path folder = freshFolder("fixtures");
    for (const auto& entry : fs::directory_iterator(kData)) {
        if (entry.path().extension() != ".dn") continue;
        for (const std::string format : {"svg", "dxf"}) {
            SCOPED_TRACE(entry.path().filename().string() + " " + format);
            const std::string out = (folder / ("drawing." + format)).string();
            const testing::CliResult r =
                runCli({"export", entry.path().string(), "--format", format, "--output", out});
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, out + "\n");
            const std::string data = readWhole(out);
            if (format == "svg")
                EXPECT_TRUE(testing::rendersAtStatedSize(data));
            else
                EXPECT_TRUE(testing::passesDxfAudit(data));
        }
    }
    // Nothing but the two drawings: no temporary file is left behind.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"drawing.dxf", "drawing.svg"}));
}

// The unselected design works as a design but has no selected object. So the selected scope and
// the mesh formats (stl, obj) fail with exit 1, while option errors fail with exit 2. When a
// message's text varies, the expected line ends in "…" and only its start is compared.
TEST(ExportCommand, RefusesWithOneLineAndLeavesNoFile) {
    const fs::path folder = freshFolder("refusals");
    const std::string garbage = (folder / "garbage.dn").string();
    std::ofstream(garbage) << "this is no design";
    document::Document unselected = document::defaultDocument();
    unselected.selectedId.reset();
    const std::string noSelection = writeDesign(folder, "unselected.dn", unselected);
    const std::string good = kData + "/default.dn";
    const std::string out = (folder / "out").string();

    struct Case {
        Args args;
        int code;
        std::string err;  // the whole line, or its start when it ends in "…"
    };
    const Case cases[] = {
        {{"export", garbage, "--format", "svg", "--output", out},
         1,
         "dentara-cli export: " + garbage +
             ": This file could not be read as a Dentara 3 or Dentara 2 document. …"},
        {{"export", (folder / "missing.dn").string(), "--format", "svg", "--output", out},
         1,
         "dentara-cli export: " + (folder / "missing.dn").string() + ": …"},
        {{"export", noSelection, "--format", "dxf", "--scope", "selected", "--output", out},
         1,
         "dentara-cli export: Select an object first.\n"},
        {{"export", noSelection, "--format", "stl", "--output", out},
         1,
         "dentara-cli export: Select an object first.\n"},
        {{"export", noSelection, "--format", "obj", "--output", out},
         1,
         "dentara-cli export: Select an object first.\n"},
        {{"export", good, "--format", "png", "--output", out},
         2,
         "dentara-cli export: --format: expected svg, dxf, stl or obj\n"},
        {{"export", good, "--output", out},
         2,
         "dentara-cli export: --format: expected svg, dxf, stl or obj\n"},
        {{"export", good, "--format", "svg", "--scope", "some", "--output", out},
         2,
         "dentara-cli export: --scope: expected all or selected (got \"some\")\n"},
        {{"export", good, "--format", "stl", "--scope", "all", "--output", out},
         2,
         "dentara-cli export: --scope: stl and obj export the selected object only\n"},
        {{"export", good, "--format", "svg", "--select", "7", "--output", out},
         2,
         "dentara-cli export: --select: the design has no object 7\n"},
        {{"export", good, "--format", "svg", "--select", "x", "--output", out},
         2,
         "dentara-cli export: --select: …"},
        {{"export", good, "--format", "svg", "--time", "soon", "--output", out},
         2,
         "dentara-cli export: --time: …"},
        {{"export", good, "--format", "svg", "--output", ""},
         2,
         "dentara-cli export: --output: expected a file name, or - for standard output\n"},
        {{"export", "--format", "svg", "--output", out},
         2,
         "dentara-cli export: expected one DESIGN (a file, or - for standard input)\n"},
        {{"export", good, "--format", "svg", "--colour", "red"},
         2,
         "dentara-cli export: unknown option --colour (see --help)\n"},
        // The design itself is never written over.
        {{"export", noSelection, "--format", "svg", "--output", noSelection},
         2,
         "dentara-cli export: --output: that is the design itself, which export never "
         "overwrites\n"},
    };
    const std::string before = readWhole(noSelection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const testing::CliResult r = runCli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        if (c.err.ends_with("…")) {
            // "…" takes three bytes in UTF-8, so size − 3 strips exactly that character.
            EXPECT_TRUE(r.err.starts_with(c.err.substr(0, c.err.size() - 3))) << r.err;
            // The error must still be exactly one line, ending in its newline.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(r.err.ends_with("\n"));
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        // No case creates the output file, not even the ones that fail only after the design has
        // been read.
        EXPECT_FALSE(fs::exists(out));
    }
    // The design named as its own output is byte-identical afterwards, and only the two inputs
    // remain in the folder.
    EXPECT_EQ(readWhole(noSelection), before);
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"garbage.dn", "unselected.dn"}));
}

TEST(ExportCommand, WritesToStandardOutput) {
    const fs::path folder = freshFolder("stdout");
    const std::string design = kData + "/full_train.dn";
    const std::string file = (folder / "train.dxf").string();
    ASSERT_EQ(runCli({"export", design, "--format", "dxf", "--output", file}).code, 0);
    // "-" as the output writes the same bytes to standard output that the file export wrote to
    // disk.
    const testing::CliResult r = runCli({"export", design, "--format", "dxf", "--output", "-"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, readWhole(file));
}

TEST(ExportCommand, PosesTheTrainAndTakesTheChosenObject) {
    const std::string design = kData + "/default.dn";
    // Exports the default design as SVG to standard output, with any extra options appended, and
    // returns the drawing text.
    const auto svg = [&](Args extra) {
        Args args = {"export", design, "--format", "svg", "--output", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        const testing::CliResult r = runCli(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    const std::string rest = svg({});
    // An explicit --time 0 gives the same drawing as no --time at all.
    EXPECT_EQ(svg({"--time", "0"}), rest);
    // Drive 1 turns the gear at 6 rpm: after 2.5 s it has turned a quarter of a turn, after
    // 10 s a whole one, so the outlines are written differently.
    EXPECT_NE(svg({"--time", "2.5"}), rest);
    EXPECT_NE(svg({"--time", "10"}), svg({"--time", "2.5"}));

    const fs::path folder = freshFolder("select");
    const std::string out = (folder / "part.svg").string();
    // With --scope selected and --select 2, the drawing holds object 2's path under the id
    // "Spur_Gear_2". It also has as many lines as the default design's whole drawing.
    const testing::CliResult r = runCli({"export", kData + "/full_train.dn", "--format", "svg",
                                         "--scope", "selected", "--select", "2", "--output", out});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string data = readWhole(out);
    EXPECT_NE(data.find("<path id=\"Spur_Gear_2\""), std::string::npos);
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'),
              std::count(rest.begin(), rest.end(), '\n'));
}

TEST(ExportCommand, WithoutOutputWritesTheProposedNameInTheCurrentFolder) {
    const fs::path folder = freshFolder("cwd");
    const std::string design = kData + "/default.dn";
    // Runs the real executable through the shell after changing into the folder. Without --output,
    // the file is written in the current folder and its proposed name is printed.
    const auto run = [&](const std::string& options) {
        return testing::runTool("cd " + testing::quoted(folder.string()) + " && " +
                                testing::quoted(DENTARA_CLI_PATH) + " export " +
                                testing::quoted(design) + " " + options);
    };
    // Scope all proposes a name for the whole set. Scope selected takes the name from the selected
    // gear's label.
    const testing::ToolRun all = run("--format svg");
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(all.output, "dn_gearset.svg\n");
    const testing::ToolRun one = run("--format dxf --scope selected");
    EXPECT_EQ(one.code, 0);
    EXPECT_EQ(one.output, "dn_gear N15 M2 PA20.dxf\n");
    EXPECT_EQ(filesIn(folder),
              (std::vector<std::string>{"dn_gear N15 M2 PA20.dxf", "dn_gearset.svg"}));
    EXPECT_TRUE(testing::rendersAtStatedSize(readWhole((folder / "dn_gearset.svg").string())));
    EXPECT_TRUE(testing::passesDxfAudit(readWhole((folder / "dn_gear N15 M2 PA20.dxf").string())));
}

// Each failure is tried with a different target. The writes must not destroy what exists, must not
// create folders, and must not leave partial or temporary files.
TEST(ExportCommand, AFailedWriteLeavesTheEarlierFileAsItWas) {
    const fs::path folder = freshFolder("failed");
    const std::string design = kData + "/default.dn";
    // The target is a folder: the new file cannot be renamed onto it.
    const fs::path blocked = folder / "drawing.svg";
    fs::create_directory(blocked);
    std::ofstream(blocked / "inside.txt") << "kept";
    const testing::CliResult r =
        runCli({"export", design, "--format", "svg", "--output", blocked.string()});
    // The rename onto a folder fails with exit 1 and a message prefixed with the target path. The
    // folder and its contents stay as they were.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.starts_with("dentara-cli export: " + blocked.string() + ": ")) << r.err;
    EXPECT_EQ(readWhole((blocked / "inside.txt").string()), "kept");
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"drawing.svg"}));
    // A folder that does not exist: nothing is written anywhere.
    const fs::path nowhere = folder / "missing" / "drawing.svg";
    EXPECT_EQ(runCli({"export", design, "--format", "svg", "--output", nowhere.string()}).code, 1);
    // The missing parent folder is not created.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // An earlier file is replaced whole by a later export that succeeds.
    const fs::path earlier = folder / "earlier.svg";
    std::ofstream(earlier) << "old";
    ASSERT_EQ(runCli({"export", design, "--format", "svg", "--output", earlier.string()}).code, 0);
    // A successful export over an existing file replaces its contents whole: the new text starts
    // with the XML declaration, not "old".
    EXPECT_TRUE(readWhole(earlier.string()).starts_with("<?xml"));
    // It has the permissions any new file gets, not those of a private temporary file.
    const fs::path plain = folder / "plain.txt";
    std::ofstream(plain) << "new";
    // The replaced file's permissions are compared with those of a file created normally in the
    // same folder.
    EXPECT_EQ(fs::status(earlier).permissions(), fs::status(plain).permissions());
}

// ---- Meshes: the selected object's solids, checked by admesh -----------------------------------

int objectLines(const std::string& obj) {
    // Counts "o " lines that follow a newline. The OBJ output starts with a "#" comment line, so
    // every object line follows a newline and is counted.
    int n = 0;
    for (size_t at = obj.find("\no "); at != std::string::npos; at = obj.find("\no ", at + 1)) ++n;
    return n;
}

TEST(MeshExportCommand, WritesEveryFixtureAsCleanSolids) {
    const fs::path folder = freshFolder("mesh_fixtures");
    for (const auto& entry : fs::directory_iterator(kData)) {
        if (entry.path().extension() != ".dn") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string stl = (folder / "mesh.stl").string(),
                          obj = (folder / "mesh.obj").string();
        for (const std::string& out : {stl, obj}) {
            const testing::CliResult r = runCli({"export", entry.path().string(), "--format",
                                                 out.substr(out.size() - 3), "--output", out});
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, out + "\n");
        }
        // A binary STL has an 80-byte header, then a 4-byte little-endian triangle count, then 50
        // bytes per triangle.
        const std::string data = readWhole(stl);
        ASSERT_GE(data.size(), 84u);
        // Each byte is cast to uint8_t before shifting, so a negative char cannot sign-extend into
        // the count. The top byte is widened to uint32_t first, because a promoted int shifted by
        // 24 could reach the sign bit.
        const std::uint32_t n = std::uint8_t(data[80]) | std::uint8_t(data[81]) << 8 |
                                std::uint8_t(data[82]) << 16 |
                                std::uint32_t(std::uint8_t(data[83])) << 24;
        // For example, n = 2 gives a file of exactly 84 + 100 = 184 bytes, with nothing after the
        // triangles.
        EXPECT_EQ(data.size(), 84 + 50 * size_t(n));
        // admeshClean is told how many separate solids to expect, counted from the OBJ's object
        // lines.
        const int parts = objectLines(readWhole(obj));
        EXPECT_GE(parts, 1);
        EXPECT_TRUE(testing::admeshClean(data, parts));
    }
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"mesh.obj", "mesh.stl"}));
}

TEST(MeshExportCommand, ProposedNameAndStandardOutput) {
    const std::string design = kData + "/default.dn";
    const testing::CliResult r = runCli({"export", design, "--format", "stl", "--output", "-"});
    ASSERT_EQ(r.code, 0);
    // The STL written to standard output begins with its header text.
    EXPECT_TRUE(r.out.starts_with("Dentara 3 STL"));
    const fs::path folder = freshFolder("mesh_cwd");
    const testing::ToolRun named = testing::runTool(
        "cd " + testing::quoted(folder.string()) + " && " + testing::quoted(DENTARA_CLI_PATH) +
        " export " + testing::quoted(design) + " --format obj");
    EXPECT_EQ(named.code, 0);
    EXPECT_EQ(named.output, "dn_gear N15 M2 PA20.obj\n");
    EXPECT_TRUE(readWhole((folder / "dn_gear N15 M2 PA20.obj").string())
                    .starts_with("# Dentara 3 OBJ (millimetres)\n"));
}

TEST(MeshExportCommand, PartsLeftOutAreNamedOnStandardError) {
    // A chain set whose wheel A carries screw holes under the edge of its hub.
    document::Document doc = document::defaultDocument();
    document::Object& root = doc.objects.at(doc.rootId);
    // The root is replaced by a new chain set that keeps the root's id, so doc.rootId still names
    // it.
    root = document::newObject(document::Kind::Chain, root.id);
    auto& wheels = std::get<document::ChainParams>(root.params).wheels;
    wheels[0].hub = {.side = document::HubSide::One, .d = 18, .w = 8};
    // The screw circle r = 9 is half the hub's d = 18, so each hole of d = 2 lies across the hub's
    // edge. This gives sprocket A outlines that touch or cross.
    wheels[0].screws = {.count = 4, .r = 9, .d = 2};
    const fs::path folder = freshFolder("mesh_warnings");
    const std::string design = (folder / "chain.dn").string();
    std::ofstream(design, std::ios::binary) << persist::documentText(doc);
    const std::string out = (folder / "chain.stl").string();
    const std::string warning =
        "dentara-cli export: warning: Chain Wheel Set 1 sprocket A was left out: its outlines "
        "touch or cross, so its solid could not be closed.\n";

    // The faulty sprocket is left out with a one-line warning, yet the export succeeds. The file
    // holds the one remaining solid.
    const testing::CliResult r = runCli({"export", design, "--format", "stl", "--output", out});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, warning);
    EXPECT_TRUE(testing::admeshClean(readWhole(out), 1));

    // Both wheels so: nothing is left, no file is written, and both are named.
    wheels[1] = wheels[0];
    std::ofstream(design, std::ios::binary) << persist::documentText(doc);
    // The old file is removed so the exists check below proves this run wrote nothing.
    fs::remove(out);
    const testing::CliResult none = runCli({"export", design, "--format", "obj", "--output", out});
    // With no solid left, both warnings come first, then "Nothing to export.", and the exit code
    // is 1.
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, warning +
                            "dentara-cli export: warning: Chain Wheel Set 1 sprocket B was left "
                            "out: its outlines touch or cross, so its solid could not be closed.\n"
                            "dentara-cli export: Nothing to export.\n");
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace dentara::cli
