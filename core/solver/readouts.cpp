// Contacts placed in the world from each mesh engine's own frame, the status line and the info
// box rows, kind by kind.
#include "core/solver/readouts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/document/connections.h"
#include "core/document/shared_parameters.h"
#include "core/geometry/curves.h"
#include "core/units/conversions.h"
#include "core/units/format.h"

namespace dentara::solver {

namespace {

using document::Connection;
using document::Kind;
using document::Member;
using document::Object;
using units::degrees;
using units::Quantity;

constexpr double kPi = std::numbers::pi;
// Speeds within this of 0 (rpm) show no direction arrow.
constexpr double kStillSpeed = 1e-9;
// An input member slower than this (rpm) gives no output/input ratio.
constexpr double kStillInput = 1e-12;

// Linear search of the ids listed in kin.back. pairContacts uses the result to swap the pushing
// flank.
bool inBack(const Kinematics& kin, ObjectId id) {
    return std::find(kin.back.begin(), kin.back.end(), id) != kin.back.end();
}

// ---- Contacts --------------------------------------------------------------------------------

// The engine frame in the world: its origin and the angle of its +x axis.
struct EngineFrame {
    // Points into the ObjectState passed to engineFrame. It stays valid only while that state
    // lives.
    const RotationForm* driver = nullptr;  // rotation of the driving toothed member
    Point origin{};
    double angle = 0;
};

std::optional<EngineFrame> engineFrame(PairKind kind, const Object& child,
                                       const ObjectState& parent, const ObjectState& self) {
    // The parent's tooth drives for External, RingChild and RackChild. For RingParent and
    // RackParent the child's own rotation is the driver. A driver without a rotation form gives no
    // frame.
    const bool parentDrives =
        kind == PairKind::External || kind == PairKind::RingChild || kind == PairKind::RackChild;
    const ObjectState& driving = parentDrives ? parent : self;
    if (!driving.rot) return std::nullopt;
    EngineFrame f{.driver = &*driving.rot, .origin = {driving.x, driving.y}, .angle = child.angle};
    // Inside a ring the contact zone lies on the far side of the pinion from the ring's centre.
    if (kind == PairKind::RingChild) f.angle += kPi;
    // For a gear on a rack the frame follows the gear's own rack heading psi, else the parent
    // rack's frame heading. It falls back to the connection angle when neither exists.
    if (kind == PairKind::RackParent) {
        if (self.psi)
            f.angle = *self.psi;
        else if (parent.rack)
            f.angle = parent.rack->frame.heading;
    }
    return f;
}

Point toWorld(const EngineFrame& f, Point p) {
    return f.origin + geometry::rotatePoint(p, f.angle);
}

// ---- Revolutions -----------------------------------------------------------------------------

// How far a form has turned from its reference, in revolutions: its value less its constant, or
// under lost motion drive 1's share of the value held for the object.
double revolutions(const RotationForm& form, const ObjectState& state,
                   std::span<const double> thetas) {
    // Without a held phase, the constant c is removed. For example, a value of 3π with c = π gives
    // 2π, which is 1 rev. With a phase, only drive 1's coefficient times that phase counts.
    const double turned =
        state.phase ? coefficient(form, 0) * *state.phase : valueAt(form, thetas) - form.c;
    return turned / (2 * kPi);
}

std::string revText(const RotationForm& form, const ObjectState& state,
                    std::span<const double> thetas) {
    return units::formatNumber(revolutions(form, state, thetas), 2) + " rev";
}

std::string idText(ObjectId id) {
    std::string text = "#";  // appended, not "#" + …: GCC 12 warns falsely on that form
    text += std::to_string(id.value);
    return text;
}

// The one line an object gets when it is the selection's mesh partner (or itself selected).
std::string objectLine(const Object& object, const ObjectState& state,
                       std::span<const double> thetas, const units::UnitContext& context) {
    const std::string id = idText(object.id);
    switch (state.type) {
        case Kind::Gear:
        case Kind::Internal: {
            // A gear whose tooth count is missing shows 0T. A missing rotation form counts from a
            // default form.
            const int N = document::teethOf(object).value_or(0);
            const RotationForm rot = state.rot.value_or(RotationForm{});
            return id + " " + std::to_string(N) + "T " + revText(rot, state, thetas);
        }
        case Kind::Rack: {
            const RotationForm travel = state.travel.value_or(RotationForm{});
            // The same phase rule as revolutions, but the result is a length in mm formatted in
            // the current unit.
            const double moved = state.phase ? coefficient(travel, 0) * *state.phase
                                             : valueAt(travel, thetas) - travel.c;
            return id + " rack travel " +
                   units::formatQuantity(moved, Quantity::Length, context, 1);
        }
        case Kind::Planetary: {
            if (!state.planetary) return id;
            const Member out = state.planetary->outputMember;
            // A planetary set reports the turns of its output member. A chain or belt set reports
            // its secondary wheel B.
            return id + " " + std::string(document::toString(out)) + " " +
                   revText(memberForm(*state.planetary, out), state, thetas);
        }
        case Kind::Chain:
        case Kind::Belt:
            if (!state.wheelSet) return id;
            return id + " B " + revText(state.wheelSet->b, state, thetas);
    }
    return id;
}

std::vector<std::string> toothedLines(const document::Document& doc,
                                      const pass::GeometryResult& geo, const Kinematics& kin,
                                      const Object& object, const ObjectState& state,
                                      std::span<const double> thetas,
                                      const units::UnitContext& context) {
    // The object's own line comes first. Then comes the parent's line if the object meshes with
    // it, then one line per meshing child.
    std::vector<std::string> lines{objectLine(object, state, thetas, context)};
    int meshes = 0;
    std::size_t touching = 0;
    // Every mesh counts, even when pairContacts gives nothing. So a mesh with no contact data
    // still makes the summary line appear, possibly with 0.
    const auto count = [&](ObjectId child) {
        ++meshes;
        if (const auto contacts = pairContacts(doc, geo, kin, child, thetas))
            touching += contacts->points.size();
    };
    if (document::meshesWithParent(doc, object)) {
        const Object* parent = document::parentOf(doc, object.id);
        if (const ObjectState* ps = stateOf(kin, parent->id))
            lines.push_back(objectLine(*parent, *ps, thetas, context));
        count(object.id);
    }
    for (const Object* child : document::childrenOf(doc, object.id)) {
        if (!document::meshesWithParent(doc, *child)) continue;
        if (const ObjectState* cs = stateOf(kin, child->id))
            lines.push_back(objectLine(*child, *cs, thetas, context));
        count(child->id);
    }
    if (meshes > 0)
        lines.push_back(std::to_string(touching) +
                        (touching == 1 ? " tooth pair in contact" : " tooth pairs in contact"));
    return lines;
}

std::vector<std::string> wheelSetLines(const pass::GeometryResult& geo, const Object& object,
                                       const ObjectState& state, std::span<const double> thetas) {
    const auto entry = wheelSetEntry(geo, object.id);
    // Without the set's geometry entry or its wheel state, no lines are shown.
    if (!entry || !state.wheelSet) return {};
    const WheelSetState& wheels = *state.wheelSet;
    const std::string revA = revText(wheels.a, state, thetas);
    const std::string revB = revText(wheels.b, state, thetas);
    // A flat belt has no teeth or seating to report, only the two wheels' turns.
    if (entry->belt && entry->belt->flat) return {"A " + revA, "B " + revB};
    const auto teeth = [&](int wheel) {
        // Wheel 0 is the primary (A) and wheel 1 the secondary (B), taken from the chain's or the
        // belt's geometry.
        const int N = entry->chain ? entry->chain->wheels[wheel]->N : entry->belt->wheels[wheel]->N;
        return std::to_string(N) + "T ";
    };
    const int count = entry->chain ? entry->chain->count : entry->belt->count;
    // The seated count comes from the drive path, the link or tooth count, and how far the chain
    // form has moved at these drive angles.
    const int seated = seatedCount(entry->path(), count, valueAt(wheels.chain, thetas));
    return {"A " + teeth(0) + revA, "B " + teeth(1) + revB,
            std::to_string(seated) + " of " + std::to_string(count) +
                (entry->chain ? " rollers seated" : " belt teeth engaged")};
}

// ---- Info box --------------------------------------------------------------------------------

InfoRow heading(std::string text) {
    return {.label = std::move(text), .value = {}, .heading = true, .warn = false};
}
InfoRow row(std::string label, std::string value, bool warn = false) {
    return {.label = std::move(label), .value = std::move(value), .heading = false, .warn = warn};
}

// Collects rows for one object into rows_ in the order rows() calls its sections. rows() moves the
// vector out, so each InfoBox serves a single object.
class InfoBox {
public:
    InfoBox(const document::Document& doc, const pass::GeometryResult& geo, const Kinematics& kin,
            const units::UnitContext& context)
        : doc_(doc), geo_(geo), kin_(kin), context_(context) {}

    std::vector<InfoRow> rows(const Object& object, const ObjectState& state) {
        const Kind kind = state.type;
        rows_.push_back(
            row("Object", idText(object.id) + " " + std::string(document::typeName(kind))));
        rows_.push_back(
            row("Center", number(units::toDisplay(state.x, Quantity::Length, context_), 3) + ", " +
                              number(units::toDisplay(state.y, Quantity::Length, context_), 3) +
                              " " + units::unitLabel(Quantity::Length, context_)));
        // Racks get no rotational speed rows. rackRows gives their linear speed in mm/min instead.
        if (kind != Kind::Rack) speedRows(object.id);
        const pass::ObjectGeometry* entry = entryOf(object.id);
        switch (kind) {
            case Kind::Gear:
            case Kind::Internal:
                if (entry) gearRows(*entry);
                break;
            case Kind::Rack:
                if (entry) rackRows(object, state, *entry);
                break;
            case Kind::Planetary:
                if (entry) planetaryRows(object, state, *entry);
                break;
            case Kind::Chain:
            case Kind::Belt:
                if (const auto set = wheelSetEntry(geo_, object.id)) wheelSetRows(*set);
                break;
        }
        // Chain and belt sets get no 3D section. Every other kind, racks included, does.
        if (!document::isWheelSet(kind)) helixRows(object);
        parentRows(object, state);
        childRows(object, state);
        return std::move(rows_);
    }

private:
    static std::string number(double v, int decimals) { return units::formatNumber(v, decimals); }

    std::string length(double mm, int decimals = 3) const {
        return units::formatQuantity(mm, Quantity::Length, context_, decimals);
    }

    const pass::ObjectGeometry* entryOf(ObjectId id) const {
        const auto it = geo_.objects.find(id);
        return it == geo_.objects.end() ? nullptr : &it->second;
    }

    void speedRows(ObjectId id) {
        const double speed = turningSpeed(kin_, id);
        std::string text = number(speed, 3) + " rpm";
        // Speeds inside ±1e-9 rpm show no arrow. Positive rpm reads as counter-clockwise.
        if (speed > kStillSpeed)
            text += " ↺ CCW";
        else if (speed < -kStillSpeed)
            text += " ↻ CW";
        rows_.push_back(row("Speed", text));
        const double drive1 = kin_.rpms.empty() ? 0 : kin_.rpms.front();
        // Left out when drive 1 is still or there are no drives. For example, −30 rpm against
        // drive 1 at 60 rpm gives −0.5.
        if (drive1 != 0) rows_.push_back(row("Ratio to drive 1", ratioText(speed / drive1)));
    }

    void gearRows(const pass::ObjectGeometry& entry) {
        const geometry::ShapeStats* stats = nullptr;
        rows_.push_back(heading("Geometry"));
        double m = 0;
        // If the entry holds neither gear nor ring geometry, m stays 0 and stats stays null. Only
        // a zero circular pitch follows the heading.
        if (const auto* gear = std::get_if<pass::GearGeometry>(&entry)) {
            const geometry::ExternalGear& g = *gear->g;
            diameters(g.r, g.rb, g.ra, g.rf);
            rows_.push_back(row("Involute starts Ø", length(2 * g.rStar)));
            m = g.m;
            stats = &g.stats;
        } else if (const auto* ring = std::get_if<pass::InternalGeometry>(&entry)) {
            const geometry::InternalGear& g = *ring->g;
            diameters(g.r, g.rb, g.ra, g.rf);
            rows_.push_back(row("Outer Ø", length(2 * g.rOut)));
            m = g.m;
            stats = &g.stats;
        }
        rows_.push_back(row("Circular pitch", length(kPi * m)));
        if (!stats) return;
        rows_.push_back(row("Béziers per tooth", std::to_string(stats->segmentsPerTooth) + " (" +
                                                     std::to_string(stats->totalSegments) +
                                                     " total)"));
        // Marked when the fitter could not reach the tolerance (the design checks say so too).
        rows_.push_back(row("Max fit error", number(stats->maxFitError * 1000, 2) + " µm",
                            !stats->withinTolerance));
    }

    void diameters(double r, double rb, double ra, double rf) {
        rows_.push_back(row("Reference Ø", length(2 * r)));
        rows_.push_back(row("Base Ø", length(2 * rb)));
        rows_.push_back(row("Tip Ø", length(2 * ra)));
        rows_.push_back(row("Root Ø", length(2 * rf)));
    }

    void rackRows(const Object& object, const ObjectState& state,
                  const pass::ObjectGeometry& entry) {
        const auto* rack = std::get_if<pass::RackGeometry>(&entry);
        if (!rack) return;
        const auto& params = std::get<document::RackParams>(object.params);
        rows_.push_back(heading("Geometry"));
        rows_.push_back(row("Pitch (π·m)", length(rack->pitch)));
        // Length display shows the full rack length. The other modes show the visible window's
        // span and its tooth count, and only when the state carries a window.
        if (params.display == document::RackDisplay::Length) {
            rows_.push_back(row("Length", length(rack->length)));
        } else if (state.rack && state.rack->window) {
            const geometry::RackWindow& w = *state.rack->window;
            rows_.push_back(row(
                "Shown length",
                length(w.x1 - w.x0) + " (" + units::formatCount(w.teeth, "tooth", "teeth") + ")"));
        }
        rows_.push_back(row("Speed", number(rackSpeed(kin_, object.id), 1) + " mm/min"));
    }

    void planetaryRows(const Object& object, const ObjectState& state,
                       const pass::ObjectGeometry& entry) {
        const auto* set = std::get_if<PlanetaryGeometry>(&entry);
        if (!set || !state.planetary) return;
        const auto& params = std::get<document::PlanetaryParams>(object.params);
        const PlanetaryState& p = *state.planetary;
        const auto speed = [&](Member m) { return rateAt(memberForm(p, m), kin_.rpms); };
        rows_.push_back(heading("Members"));
        rows_.push_back(row("Sun", number(speed(Member::Sun), 3) + " rpm"));
        rows_.push_back(row("Carrier", number(speed(Member::Carrier), 3) + " rpm"));
        rows_.push_back(row("Ring", number(speed(Member::Ring), 3) + " rpm"));
        // The input is the first member in kMembers order whose role is Input. If none is, the sun
        // is used.
        Member input = Member::Sun;
        for (const Member m : document::kMembers)
            if (document::roleOf(params.roles, m) == document::Role::Input) {
                input = m;
                break;
            }
        // Without a turning input (|rpm| ≤ 1e-12) no ratio row is shown, since it would divide by
        // zero.
        if (std::abs(speed(input)) > kStillInput)
            rows_.push_back(row("Output / input", ratioText(speed(p.outputMember) / speed(input))));
        rows_.push_back(heading("Geometry"));
        rows_.push_back(row("Center distance", length(set->a)));
        rows_.push_back(
            row("Shift sun / planet / ring",
                number(set->xs, 3) + " / " + number(set->xp, 3) + " / " + number(set->xr, 3)));
        if (set->set) {
            const double sp = set->set->sunPlanet.contactRatio;
            const double pr = set->set->planetRing.contactRatio;
            // A contact ratio below 1 is flagged, and so are unequally spaced planets.
            rows_.push_back(row("Contact ratio sun–planet", number(sp, 3), sp < 1));
            rows_.push_back(row("Contact ratio planet–ring", number(pr, 3), pr < 1));
        }
        rows_.push_back(row("Planets equally spaced", set->equal ? "yes" : "no", !set->equal));
    }

    void wheelSetRows(const WheelSetEntry& set) {
        const DrivePath& path = set.path();
        const std::string pitchDiameters = length(2 * path.RA, 2) + " / " + length(2 * path.RB, 2);
        if (set.chain) {
            const ChainGeometry& c = *set.chain;
            rows_.push_back(heading("Chain"));
            rows_.push_back(row("Chain", std::string(c.chain.name)));
            rows_.push_back(row("Links", std::to_string(c.count) + " (even)"));
            rows_.push_back(row("Chain length", length(c.count * c.chain.p, 1)));
            rows_.push_back(row("Wheel distance", length(c.d)));
            rows_.push_back(row("Pitch Ø primary / secondary", pitchDiameters));
            rows_.push_back(heading("Sprockets"));
            rows_.push_back(row("Body width (ISO 606)", length(c.body, 2)));
            const geometry::Sprocket& primary = *c.wheels[0];
            // The chamfer's depth along the flank height: for example ra − rFlank = 2 mm at 20°
            // gives 2 · tan 20° ≈ 0.73 mm.
            const double depth = (primary.ra - primary.rFlank) * std::tan(c.chamfer);
            rows_.push_back(row("Tooth chamfer", number(degrees(c.chamfer), 1) + "° (" +
                                                     length(depth, 2) + " deep)"));
            rows_.push_back(row("Primary hub", hubText(c.hubs[0])));
            rows_.push_back(row("Secondary hub", hubText(c.hubs[1])));
            return;
        }
        const BeltGeometry& b = *set.belt;
        rows_.push_back(heading("Belt"));
        rows_.push_back(row("Belt", std::string(b.belt.name)));
        // A flat belt has no teeth, so its tooth count, pitch length and pitch diameters are left
        // out.
        if (!b.flat) {
            rows_.push_back(row("Belt teeth", std::to_string(b.count)));
            rows_.push_back(row("Pitch length", length(b.count * b.belt.p, 1)));
            rows_.push_back(row("Pitch Ø primary / secondary", pitchDiameters));
        }
        rows_.push_back(row("Wheel distance", length(b.d)));
    }

    std::string hubText(const HubResult& hub) const {
        // Without a hub, the largest diameter the limits allow is shown instead.
        if (!hub.hub) return "none (fits Ø " + length(2 * hub.limits.rMax, 2) + ")";
        return "Ø " + length(2 * hub.hub->r, 2) + " × " + length(hub.hub->width, 2) + ", " +
               (hub.hub->side == document::HubSide::Both ? "both sides" : "one side");
    }

    void helixRows(const Object& object) {
        const document::Helix& helix = document::helixOf(object);
        rows_.push_back(heading("3D"));
        rows_.push_back(row("Tooth form", formName(helix.form)));
        const double face = faceWidth(object);
        rows_.push_back(row("Face width", length(face, 2)));
        // A spur form stops after the face width: no helix angle, hand, groove or overlap.
        if (helix.form == document::HelixForm::Spur) return;
        rows_.push_back(row("Helix angle", number(degrees(helix.angle), 2) + "°"));
        if (document::kindOf(object) == Kind::Planetary) {
            rows_.push_back(row("Hand", "sun " +
                                            std::string(document::toString(document::memberHand(
                                                object, document::SetPart::Sun))) +
                                            ", planets & ring " +
                                            std::string(document::toString(document::memberHand(
                                                object, document::SetPart::Planets)))));
        } else {
            rows_.push_back(row("Hand", std::string(document::toString(helix.hand))));
        }
        const bool doubleForm = helix.form == document::HelixForm::Double ||
                                helix.form == document::HelixForm::Herringbone;
        const double groove = document::grooveWidth(object);
        if (helix.form == document::HelixForm::Double)
            rows_.push_back(row("Groove width", length(groove, 2)));
        const auto module = document::moduleOf(object);
        // Without a module the transverse values and the overlap ratio are skipped.
        if (!module) return;
        const document::TransverseValues tv = document::transverseValues(object);
        rows_.push_back(row("Transverse module", number(tv.m, 4)));
        rows_.push_back(row("Transverse pressure angle", number(degrees(tv.alpha), 3) + "°"));
        // εβ = b·sin β / (π·mn): how many axial pitches the face spans; each half of a double
        // form counts on its own.
        const double b = doubleForm ? (face - groove) / 2 : face;
        rows_.push_back(
            row("Overlap ratio εβ", number(b * std::sin(tv.beta) / (kPi * *module), 3)));
    }

    static std::string formName(document::HelixForm form) {
        switch (form) {
            case document::HelixForm::Spur:
                return "Spur";
            case document::HelixForm::Helical:
                return "Helical";
            case document::HelixForm::Double:
                return "Double helical";
            case document::HelixForm::Herringbone:
                return "Herringbone";
        }
        return "Spur";
    }

    static double faceWidth(const Object& object) {
        // Parameter types that have a thickness member give it as the face width. All others give
        // 0.
        return std::visit(
            [](const auto& p) {
                if constexpr (requires { p.thickness; })
                    return p.thickness;
                else
                    return 0.0;
            },
            object.params);
    }

    void meshRows(const ObjectState& near, const ObjectState& far, ObjectId childId) {
        // The distance runs from near's centre to far's attach point, the point far offers its
        // children. near is always the child of the mesh, and the pair data is keyed by that
        // child's id.
        const double d = std::hypot(near.x - far.attach.x, near.y - far.attach.y);
        rows_.push_back(row("Center distance", length(d)));
        const auto it = geo_.pairs.find(childId);
        if (it == geo_.pairs.end()) return;
        rows_.push_back(row("Working pressure angle", number(degrees(it->second.alphaW), 3) + "°"));
        const double cr = it->second.contactRatio;
        rows_.push_back(row("Contact ratio", number(cr, 3), cr < 1));
    }

    void parentRows(const Object& object, const ObjectState& state) {
        if (!object.parentId) return;
        const ObjectState* parent = stateOf(kin_, *object.parentId);
        if (!parent) return;
        if (object.connection == Connection::Mesh) {
            rows_.push_back(heading("Mesh with parent " + idText(*object.parentId)));
            meshRows(state, *parent, object.id);
        } else {
            rows_.push_back(heading("Axle of parent " + idText(*object.parentId)));
        }
    }

    void childRows(const Object& object, const ObjectState& state) {
        for (const Object* child : document::childrenOf(doc_, object.id)) {
            const ObjectState* cs = stateOf(kin_, child->id);
            if (!cs) continue;
            if (child->connection == Connection::Mesh) {
                rows_.push_back(heading("Mesh with child " + idText(child->id)));
                meshRows(*cs, state, child->id);
                continue;
            }
            // An axle child's wording follows this object's kind. It sits on the secondary wheel
            // of a chain or belt, on the output of a planetary set, or on the same axle otherwise.
            const char* where = document::isWheelSet(state.type) ? "secondary wheel"
                                : state.type == Kind::Planetary  ? "output"
                                                                 : "same";
            rows_.push_back(heading("Child " + idText(child->id) + " on the " + where + " axle"));
        }
    }

    const document::Document& doc_;
    const pass::GeometryResult& geo_;
    const Kinematics& kin_;
    const units::UnitContext& context_;
    std::vector<InfoRow> rows_{};
};

}  // namespace

std::optional<MeshContacts> pairContacts(const document::Document& doc,
                                         const pass::GeometryResult& geo, const Kinematics& kin,
                                         ObjectId child, std::span<const double> thetas,
                                         double extra) {
    const auto pair = geo.pairs.find(child);
    const Object* object = document::findObject(doc, child);
    // Nothing for a link without pair data, a noMesh pair, an unknown object, a root, a missing
    // state, or a driver without a rotation.
    if (pair == geo.pairs.end() || pair->second.noMesh || !object || !object->parentId)
        return std::nullopt;
    const ObjectState* self = stateOf(kin, child);
    const ObjectState* parent = stateOf(kin, *object->parentId);
    if (!self || !parent) return std::nullopt;
    const auto frame = engineFrame(pair->second.kind, *object, *parent, *self);
    if (!frame) return std::nullopt;

    // The engine's tooth pushes with its reference flank when it turns counter-clockwise and
    // drives. A pinion inside a ring or a gear on a rack is the engine's tooth but is driven by
    // its parent: it is pushed on the face that trails its motion, the other flank. Being
    // back-driven by the hand flips the flank again, and so does a mesh held on its other flank.
    const bool toothDriven =
        pair->second.kind == PairKind::RingParent || pair->second.kind == PairKind::RackParent;
    // forwards uses the driver's rate at kin.dirs, then flips for a driven tooth. For example, an
    // External mesh with a positive rate, not in back and flank 1 gives Drive. The same mesh
    // listed in back gives Coast.
    const bool forwards = (rateAt(*frame->driver, kin.dirs) >= 0) != toothDriven;
    const bool back = inBack(kin, child);
    const int meshFlank = self->mesh ? self->mesh->flank : 1;
    const Flank flank = ((forwards != back) != (meshFlank == -1)) ? Flank::Drive : Flank::Coast;
    const MeshEngine& engine = pair->second.engine;
    // The driver's rotation measured from the frame's x axis, shifted by extra.
    const double w = valueAt(*frame->driver, thetas) - frame->angle + extra;

    MeshContacts out;
    // A mesh flank of 0 gives no contact points, but the line of action is still placed.
    if (meshFlank != 0)
        for (const Point& p : contactPoints(engine, w, flank))
            out.points.push_back(toWorld(*frame, p));
    const ContactSegment line = contactSegment(engine, flank);
    out.line = {toWorld(*frame, line.start), toWorld(*frame, line.end)};
    return out;
}

int planetaryContactCount(const PlanetaryGeometry& geometry, const PlanetaryState& state,
                          std::span<const double> thetas, std::span<const double> rates) {
    // Nothing to count without a flank set or without the set's mesh geometry.
    if (state.flankSet == 0 || !geometry.set) return 0;
    const double relative = rateAt(state.sun, rates) - rateAt(state.carrier, rates);
    // A set load direction wins. Otherwise the sign of the sun's rate relative to the carrier
    // decides, with 0 counting as +1.
    const int direction = state.loadDir != 0 ? state.loadDir : (relative < 0 ? -1 : 1);
    const int s = state.flankSet * direction;
    const double sun = valueAt(state.sun, thetas);
    std::size_t n = 0;
    for (const PlanetState& planet : state.planets) {
        const double phi = valueAt(planet.phi, thetas);
        // Each planet is seen from its own position angle phi. h is the sun's angle relative to it
        // and p the planet's own turn relative to it.
        const double h = sun - phi;
        const double p = valueAt(planet.rot, thetas) - phi;
        // The sun–planet and planet–ring meshes always count on opposite flanks: s ≥ 0 puts Drive
        // on the sun side, s < 0 on the ring side.
        n += contactPoints(geometry.set->sunPlanet.engine, h, s >= 0 ? Flank::Drive : Flank::Coast)
                 .size();
        n += contactPoints(geometry.set->planetRing.engine, p, s < 0 ? Flank::Drive : Flank::Coast)
                 .size();
    }
    return static_cast<int>(n);
}

std::string ratioText(double ratio) {
    return units::formatRatio(ratio);
}

std::vector<std::string> hudLines(const document::Document& doc, const pass::GeometryResult& geo,
                                  const Kinematics& kin, std::span<const double> thetas,
                                  std::optional<ObjectId> selected,
                                  const units::UnitContext& context) {
    const Object* object = selected ? document::findObject(doc, *selected) : nullptr;
    // With no selection, or a selected id that no longer exists, each drive gets a line. For
    // example, θ = π gives "D1 0.50 rev". A drive without an angle shows 0.
    if (!object) {
        std::vector<std::string> lines;
        for (std::size_t d = 0; d < doc.drives.size(); ++d) {
            const double theta = d < thetas.size() ? thetas[d] : 0;
            std::string line = "D";
            line +=
                std::to_string(d + 1) + " " + units::formatNumber(theta / (2 * kPi), 2) + " rev";
            lines.push_back(std::move(line));
        }
        return lines;
    }
    const ObjectState* state = stateOf(kin, object->id);
    // A selected object without a solved state shows no lines.
    if (!state) return {};
    switch (state->type) {
        case Kind::Gear:
        case Kind::Internal:
        case Kind::Rack:
            return toothedLines(doc, geo, kin, *object, *state, thetas, context);
        case Kind::Planetary: {
            if (!state->planetary) return {};
            const PlanetaryState& p = *state->planetary;
            int contacts = 0;
            if (const auto it = geo.objects.find(object->id); it != geo.objects.end())
                if (const auto* set = std::get_if<PlanetaryGeometry>(&it->second))
                    contacts = planetaryContactCount(*set, p, thetas, kin.dirs);
            return {"sun " + revText(p.sun, *state, thetas),
                    "carrier " + revText(p.carrier, *state, thetas),
                    "ring " + revText(p.ring, *state, thetas),
                    std::to_string(contacts) + " contacts"};
        }
        case Kind::Chain:
        case Kind::Belt:
            return wheelSetLines(geo, *object, *state, thetas);
    }
    return {};
}

std::string hudHint(bool threeD) {
    return threeD ? "wheel: zoom · drag: rotate · shift-drag: pan · double-click: fit"
                  : "wheel: zoom · drag: pan · double-click: fit";
}

std::vector<InfoRow> infoRows(const document::Document& doc, const pass::GeometryResult& geo,
                              const Kinematics& kin, const Loads& loads, ObjectId id,
                              const units::UnitContext& context) {
    const Object* object = document::findObject(doc, id);
    const ObjectState* state = stateOf(kin, id);
    if (!object || !state) return {};
    // The load rows for the object follow after all the InfoBox sections.
    std::vector<InfoRow> rows = InfoBox(doc, geo, kin, context).rows(*object, *state);
    for (InfoRow& r : loadRows(loads, doc, id, context)) rows.push_back(std::move(r));
    return rows;
}

}  // namespace dentara::solver
