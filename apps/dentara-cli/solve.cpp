// dentara-cli solve: loads a design, builds its geometry and prints the kinematic solution —
// every part's place, layer, rotation form and speed, and with --time its angle at that moment.
// The output is written part by part as it is produced.
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"

namespace dentara::cli {

namespace {

using solver::RotationForm;

struct Moment {
    bool given = false;
    std::vector<double> thetas;  // drive angles at that time, rad
};

// The text of the "k" lists written last. A planetary set's carrier list is written again as
// the set's rot and every planet's phi, its planets share one list, and a set on its carrier
// begins with that list once more: a list equal to one of these is copied rather than formatted
// again number by number, which in a chain of sets each with a drive of its own (every list
// some 80 terms long) is most of the writing.
class RecentLists {
public:
    // {"drive index": coefficient, ...} of `terms`, in the layout of JsonWriter.
    const std::string& text(const std::vector<solver::DriveTerm>& terms) {
        for (const Entry& e : entries_)
            if (e.terms == terms) return e.text;
        if (entries_.size() < kKept) entries_.emplace_back();
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % kKept;
        e.terms = terms;
        std::ostringstream out;
        {
            JsonWriter json(out);
            json.beginObject();
            for (const solver::DriveTerm& term : terms) {
                json.key(std::to_string(term.drive));
                json.write(term.k);
            }
            json.endObject();
        }
        e.text = std::move(out).str();
        return e.text;
    }

private:
    static constexpr std::size_t kKept = 4;

    struct Entry {
        std::vector<solver::DriveTerm> terms;
        std::string text;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;  // the entry replaced next once all are in use
};

// What the parts are written from: the solution, the moment and the lists written lately.
struct Writing {
    const solver::Kinematics& kin;
    Moment at;
    RecentLists lists{};
};

// {"k": {drive index: coefficient}, "c"}: only the drives the form moves with (its stored
// terms, none of them 0), keyed by their 0-based place in "drives", so the output grows with the
// parts plus the drives rather than with their product.
void writeForm(JsonWriter& json, const RotationForm& form, RecentLists& lists) {
    json.beginObject();
    json.key("k");
    json.writeText(lists.text(form.terms));
    json.member("c", form.c);
    json.endObject();
}

// The members of one rotating piece: its form under `key`, speed in rpm and, at a moment, its
// angle.
void writePieceMembers(JsonWriter& json, const char* key, const RotationForm& form, Writing& w) {
    json.key(key);
    writeForm(json, form, w.lists);
    json.member("speed", solver::rateAt(form, w.kin.rpms));
    if (w.at.given) json.member("angle", solver::valueAt(form, w.at.thetas));
}

void writePiece(JsonWriter& json, const char* name, const RotationForm& form, Writing& w) {
    json.key(name);
    json.beginObject();
    writePieceMembers(json, "rot", form, w);
    json.endObject();
}

void writePlanetaryMembers(JsonWriter& json, const solver::ObjectState& s, Writing& w) {
    const solver::PlanetaryState& p = *s.planetary;
    json.member("output", document::toString(p.outputMember));
    writePiece(json, "sun", p.sun, w);
    writePiece(json, "carrier", p.carrier, w);
    writePiece(json, "ring", p.ring, w);
    json.key("planets");
    json.beginArray();
    for (std::size_t i = 0; i < p.planets.size(); ++i) {
        json.beginObject();
        json.key("phi");
        writeForm(json, p.planets[i].phi, w.lists);
        writePieceMembers(json, "rot", p.planets[i].rot, w);
        if (w.at.given) {
            const Point c = solver::planetCentre(s, i, w.at.thetas);
            json.member("x", c.x);
            json.member("y", c.y);
        }
        json.endObject();
    }
    json.endArray();
}

void writeObject(JsonWriter& json, const solver::ObjectState& s, Writing& w) {
    const solver::Kinematics& kin = w.kin;
    const Moment& at = w.at;
    json.beginObject();
    json.member("type", document::toString(s.type));
    json.member("level", s.level);
    json.member("x", s.x);
    json.member("y", s.y);
    if (s.travel) {
        json.key("travel");
        writeForm(json, *s.travel, w.lists);
        json.member("speed", solver::rackSpeed(kin, s.id));
        json.member("ratio", solver::ratioToDrive1(kin, s.id));
        if (at.given) json.member("position", solver::valueAt(*s.travel, at.thetas));
    } else if (s.rot) {
        json.key("rot");
        writeForm(json, *s.rot, w.lists);
        json.member("speed", solver::objectSpeed(kin, s.id));
        json.member("ratio", solver::ratioToDrive1(kin, s.id));
        if (at.given) json.member("angle", solver::valueAt(*s.rot, at.thetas));
    } else {
        json.member("rot", nullptr);
        json.member("speed", nullptr);
        json.member("ratio", nullptr);
    }
    if (s.planetary) writePlanetaryMembers(json, s, w);
    if (const auto it = kin.warnings.find(s.id); it != kin.warnings.end())
        json.member("warnings", it->second);
    if (s.wheelSet) {
        json.key("wheels");
        json.beginArray();
        json.beginObject();
        writePieceMembers(json, "rot", s.wheelSet->a, w);
        json.member("x", s.x);
        json.member("y", s.y);
        json.endObject();
        json.beginObject();
        writePieceMembers(json, "rot", s.wheelSet->b, w);
        json.member("x", s.wheelSet->bx);
        json.member("y", s.wheelSet->by);
        json.endObject();
        json.endArray();
    }
    json.endObject();
}

int runSolve(Call& call) {
    OptionReader read(call);
    const double time = read.number("time", 0, -kMaxTime, kMaxTime);
    if (!read.ok()) return call.usageError(read.error());
    const auto design = call.loadDesign();
    if (!design) return kFailed;
    const document::Document& doc = design->document;

    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);

    Writing w{.kin = kin,
              .at = {.given = call.has("time"), .thetas = solver::driveAnglesAfter(kin, time)},
              .lists = {}};

    JsonWriter json(call.out);
    json.beginObject();
    if (w.at.given) json.member("time", time);
    json.member("drives", kin.rpms);
    json.key("objects");
    json.beginObject();
    for (const ObjectId id : kin.order) {
        if (!json.ok()) return kDone;  // the runner reports the failed output
        json.key(std::to_string(id.value));
        writeObject(json, kin.states.at(id), w);
    }
    json.endObject();
    json.endObject();
    json.finish();
    return kDone;
}

}  // namespace

const Command kSolveCommand{
    .name = "solve",
    .summary = "print the kinematic solution of a design: forms, speeds and ratios as JSON",
    .usage = "[--time SECONDS] DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input) and prints its kinematic solution\n"
        "as JSON: \"drives\", each drive's rpm in drive order, and \"objects\", by id: type,\n"
        "level, x and y (mm), \"rot\" {\"k\", \"c\"}, the rotation in rad: c plus k[i] times\n"
        "drive i's angle summed over \"k\", which lists only the drives the part moves with,\n"
        "keyed by their 0-based place in \"drives\" (a rack: \"travel\" in mm along the rack),\n"
        "\"speed\" in rpm (a rack: mm/min) and \"ratio\" to drive 1. A planetary set also lists\n"
        "\"output\" and its members \"sun\", \"carrier\", \"ring\" and \"planets\" with their\n"
        "forms and speeds. A part whose speed leaves the range of numbers is held still and\n"
        "lists \"warnings\".\n"
        "Text that is no design exits with 1.\n",
    .positionals = Positionals::Design,
    .options = {{.name = "time",
                 .value = "SECONDS",
                 .help = "also give every part's \"angle\" (rad; a rack: \"position\", mm) after\n"
                         "that many seconds with every drive at full speed from angle 0, and each\n"
                         "planet's centre"}},
    .run = runSolve,
};

}  // namespace dentara::cli
