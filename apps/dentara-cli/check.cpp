// dentara-cli check: loads a design, applies the loader's repairs and reports what it holds.
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/options.h"
#include "persist/fingerprint.h"
#include "persist/json_number.h"
#include "persist/json_text.h"

namespace dentara::cli {

namespace {

using document::Document;
using document::Drive;
using document::Object;

constexpr const char* kCheckHelp =
    "Usage: dentara-cli check [--json] DESIGN\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input), repairs what the loader repairs and\n"
    "prints a short report: the parts by id with kind, short label, parent and connection; the\n"
    "drives; the change fingerprint; and whether the design came from Dentara 2.\n"
    "Text that is no design exits with 1.\n"
    "\n"
    "Options:\n"
    "  --json   the report as JSON: objects, drives, fingerprint, dn2\n"
    "  --help   show this text\n";

void printDriveTarget(std::ostream& out, const Drive& d) {
    out << "#" << d.target.objectId.value;
    if (d.target.member) out << " " << document::memberName(*d.target.member);
}

void printText(std::ostream& out, const persist::ReadDocument& read) {
    const Document& doc = read.document;
    out << "Parts:\n";
    for (const auto& [id, object] : doc.objects) {
        out << "  #" << id.value << " " << document::typeName(document::kindOf(object));
        const std::string label = document::shortLabel(object);
        if (!label.empty()) out << " " << label;
        if (!object.name.empty()) out << " " << persist::jsonString(object.name);
        if (id == doc.rootId) {
            out << ", driver";
        } else if (object.parentId) {
            out << ", on #" << object.parentId->value;
            if (object.connection) out << " by " << document::toString(*object.connection);
        }
        out << "\n";
    }
    out << "Drives:\n";
    for (const Drive& d : doc.drives) {
        out << "  " << d.id.value << ": ";
        printDriveTarget(out, d);
        out << ", " << persist::jsonNumber(d.rpm) << " rpm, " << document::toString(d.load.mode)
            << " " << persist::jsonNumber(d.load.value)
            << (d.load.mode == document::LoadMode::Torque ? " N·m" : " W") << "\n";
    }
    out << "Fingerprint: " << persist::changeFingerprint(doc) << "\n";
    out << "From Dentara 2: " << (read.dn2 ? "yes" : "no") << "\n";
}

void printJson(std::ostream& out, const persist::ReadDocument& read) {
    using Json = nlohmann::ordered_json;
    const Document& doc = read.document;
    Json objects = Json::array();
    for (const auto& [id, object] : doc.objects) {
        Json o = Json::object();
        o["id"] = id.value;
        o["type"] = std::string(document::toString(document::kindOf(object)));
        o["label"] = document::shortLabel(object);
        o["name"] = object.name;
        o["parentId"] = object.parentId ? Json(object.parentId->value) : Json(nullptr);
        o["connection"] = object.connection
                              ? Json(std::string(document::toString(*object.connection)))
                              : Json(nullptr);
        o["root"] = id == doc.rootId;
        objects.push_back(std::move(o));
    }
    Json drives = Json::array();
    for (const Drive& d : doc.drives) {
        Json j = Json::object();
        j["id"] = d.id.value;
        j["objectId"] = d.target.objectId.value;
        j["member"] = d.target.member ? Json(std::string(document::toString(*d.target.member)))
                                      : Json(nullptr);
        j["rpm"] = d.rpm;
        j["load"] = {{"mode", std::string(document::toString(d.load.mode))},
                     {"value", d.load.value}};
        drives.push_back(std::move(j));
    }
    Json report = Json::object();
    report["objects"] = std::move(objects);
    report["drives"] = std::move(drives);
    report["fingerprint"] = persist::changeFingerprint(doc);
    report["dn2"] = read.dn2;
    out << persist::jsonText(report, persist::JsonLayout::Compact) << "\n";
}

}  // namespace

int runCheck(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options =
        parseOptions(args, {.valued = {}, .flags = {"json", "help"}, .repeatable = {}}, error);
    if (!options) {
        err << "dentara-cli check: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kCheckHelp;
        return 0;
    }
    if (options->positional.size() != 1) {
        err << "dentara-cli check: expected one DESIGN (a file, or - for standard input)\n";
        return 2;
    }
    const auto read = loadDesign("check", options->positional.front(), err);
    if (!read) return 1;
    if (options->has("json"))
        printJson(out, *read);
    else
        printText(out, *read);
    return 0;
}

}  // namespace dentara::cli
