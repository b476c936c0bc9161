// dentara-cli check: loads a design, applies the loader's repairs and reports what it holds.
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "persist/fingerprint.h"
#include "persist/json_number.h"
#include "persist/json_text.h"

namespace dentara::cli {

namespace {

using document::Document;
using document::Drive;
using document::Object;

// Writes the target as "#ID". A blank and the member's name follow only when the drive targets a
// member of the object.
void printDriveTarget(std::ostream& out, const Drive& d) {
    out << "#" << d.target.objectId.value;
    if (d.target.member) out << " " << document::memberName(*d.target.member);
}

// The text report: one line per object in the order doc.objects iterates, then one line per drive,
// then the change fingerprint and whether the loader saw a Dentara 2 design.
void printText(std::ostream& out, const persist::ReadDocument& read) {
    const Document& doc = read.document;
    out << "Parts:\n";
    for (const auto& [id, object] : doc.objects) {
        out << "  #" << id.value << " " << document::typeName(document::kindOf(object));
        const std::string label = document::shortLabel(object);
        if (!label.empty()) out << " " << label;
        // The name goes through jsonString, so it is printed quoted and its quotes and control
        // characters are escaped, which keeps each part on one line.
        if (!object.name.empty()) out << " " << persist::jsonString(object.name);
        // The root is tested first: it is labelled driver, and its parent or connection, if it has
        // any, is not printed.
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
        // The unit follows the load mode. Torque prints N·m and any other mode prints W, so a
        // value of 5 in torque mode reads "5 N·m".
        out << ", " << persist::jsonNumber(d.rpm) << " rpm, " << document::toString(d.load.mode)
            << " " << persist::jsonNumber(d.load.value)
            << (d.load.mode == document::LoadMode::Torque ? " N·m" : " W") << "\n";
    }
    out << "Fingerprint: " << persist::changeFingerprint(doc) << "\n";
    out << "From Dentara 2: " << (read.dn2 ? "yes" : "no") << "\n";
}

// Holds the same content as printText under machine-readable names. It uses toString of the kind
// where the text uses typeName, and it passes parent, connection and member as an empty optional
// or null when they are absent.
void printJson(std::ostream& out, const persist::ReadDocument& read) {
    const Document& doc = read.document;
    JsonWriter json(out);
    json.beginObject();
    json.key("objects");
    json.beginArray();
    for (const auto& [id, object] : doc.objects) {
        json.beginObject();
        json.member("id", id.value);
        json.member("type", document::toString(document::kindOf(object)));
        json.member("label", document::shortLabel(object));
        json.member("name", object.name);
        json.member("parentId",
                    object.parentId ? std::optional<int>(object.parentId->value) : std::nullopt);
        // Key and value are written apart because the value is either a string or null.
        json.key("connection");
        if (object.connection)
            json.write(document::toString(*object.connection));
        else
            json.write(nullptr);
        json.member("root", id == doc.rootId);
        json.endObject();
    }
    json.endArray();
    json.key("drives");
    json.beginArray();
    for (const Drive& d : doc.drives) {
        json.beginObject();
        json.member("id", d.id.value);
        json.member("objectId", d.target.objectId.value);
        json.key("member");
        if (d.target.member)
            json.write(document::toString(*d.target.member));
        else
            json.write(nullptr);
        json.member("rpm", d.rpm);
        json.key("load");
        json.beginObject();
        json.member("mode", document::toString(d.load.mode));
        json.member("value", d.load.value);
        json.endObject();
        json.endObject();
    }
    json.endArray();
    json.member("fingerprint", persist::changeFingerprint(doc));
    json.member("dn2", read.dn2);
    json.endObject();
    json.finish();
}

// call.loadDesign has already written the message when it gives nothing, so this only returns the
// failure code.
int runCheck(Call& call) {
    const auto read = call.loadDesign();
    if (!read) return kFailed;
    // --json takes no value; its presence alone picks the JSON report over the text one.
    if (call.has("json"))
        printJson(call.out, *read);
    else
        printText(call.out, *read);
    return kDone;
}

}  // namespace

const Command kCheckCommand{
    .name = "check",
    .summary = "load a design, repair it and report its parts, drives and fingerprint",
    .usage = "[--json] DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input), repairs what the loader repairs "
        "and\n"
        "prints a short report: the parts by id with type, short label, parent and connection; "
        "the\n"
        "drives; the change fingerprint; and whether the design came from Dentara 2.\n"
        "Text that is no design exits with 1.\n",
    .positionals = Positionals::Design,
    .options = {{.name = "json",
                 .value = "",
                 .help = "the report as JSON: objects, drives, fingerprint, dn2"}},
    .run = runCheck,
};

}  // namespace dentara::cli
