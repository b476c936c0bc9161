// The load walk, in the kinematic visit order so that every parent is done before its children,
// and the rows that show its results.
#include "core/solver/loads.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/units/conversions.h"
#include "core/units/format.h"

namespace dentara::solver {

namespace {

using document::Connection;
using document::Kind;
using document::Member;
using document::Object;

// Shares adding up to more than 1 by less than this are rounding, not an over-committed branch.
constexpr double kShareSlack = 1e-9;
// Below this |ω| (rad/s) a drive stands still and a power asks no torque of it.
constexpr double kStandstill = 1e-12;

// Looks up the geometry entry of `id` and returns a pointer into `geo.objects`, so it stays valid
// only while `geo` lives; it returns null when the result has no entry for that id.
const pass::ObjectGeometry* entryOf(const pass::GeometryResult& geo, ObjectId id) {
    const auto it = geo.objects.find(id);
    return it == geo.objects.end() ? nullptr : &it->second;
}

// Base and reference radius (mm) of a gear or internal gear's geometry; nothing for others.
struct Radii {
    // `r` is the reference radius, which rack links use as the pitch line; `rb` is the base
    // radius, from which `workingRadius` derives the radius in a mesh.
    double r = 0, rb = 0;
};
// Only gear and internal-gear entries yield radii; rack, chain, belt and planetary entries give
// nothing, and callers then leave the force or torque at 0.
std::optional<Radii> radiiOf(const pass::GeometryResult& geo, ObjectId id) {
    const auto* entry = entryOf(geo, id);
    if (!entry) return std::nullopt;
    if (const auto* g = std::get_if<pass::GearGeometry>(entry)) return Radii{g->r, g->rb};
    if (const auto* g = std::get_if<pass::InternalGeometry>(entry)) return Radii{g->r, g->rb};
    return std::nullopt;
}

// Working pitch radius in a mesh at working angle alphaW, in metres: rb / cos αw.
double workingRadius(const Radii& radii, double alphaW) {
    // The division by 1000 turns mm into m. For example, rb = 18.794 mm at αw = 20° gives 18.794 /
    // 0.9397 = 20.0 mm, returned as 0.020 m.
    return radii.rb / std::cos(alphaW) / 1000;
}

// a / b, or 0 when b is no usable divisor: a zero radius takes no force.
double over(double a, double b) {
    // The quotient is computed first and then checked, so a zero or tiny divisor that yields inf
    // or NaN also comes back as 0. For example, over(10, 0.02) = 500, while over(10, 0) = 0.
    const double q = a / b;
    return b != 0 && std::isfinite(q) ? q : 0.0;
}

// Sun : ring : carrier torque ratio of a set with Ns and Nr teeth.
double memberRatio(Member member, double ringOverSun) {
    // With Ns = 20 and Nr = 80, ringOverSun is 4, giving sun 1, ring 4 and carrier −5. The three
    // values sum to zero, so the member torques balance.
    switch (member) {
        case Member::Sun:
            return 1;
        case Member::Ring:
            return ringOverSun;
        case Member::Carrier:
            return -(1 + ringOverSun);
    }
    return 1;
}

// Returns a reference so that callers can write the chosen member's torque in place. A value
// outside the enum falls through to the sun.
double& memberTorque(SetLoads& set, Member member) {
    switch (member) {
        case Member::Sun:
            return set.sun;
        case Member::Ring:
            return set.ring;
        case Member::Carrier:
            return set.carrier;
    }
    return set.sun;
}

// Takes the first member in `kMembers` order whose role is Input; when no member has that role,
// the sun is taken.
Member inputMember(const document::PlanetaryParams& params) {
    for (const Member m : document::kMembers)
        if (document::roleOf(params.roles, m) == document::Role::Input) return m;
    return Member::Sun;
}

// The list under `id`, or an empty one.
template <typename T>
const std::vector<T>& listed(const std::map<ObjectId, std::vector<T>>& lists, ObjectId id) {
    // The static empty vector lets a missing id return a reference that outlives the call.
    static const std::vector<T> kNone;
    const auto it = lists.find(id);
    return it == lists.end() ? kNone : it->second;
}

class Walk {
public:
    Walk(const document::Document& doc, const pass::GeometryResult& geo, const Kinematics& kin,
         Loads& loads)
        : doc_(doc), geo_(geo), kin_(kin), loads_(loads) {
        // Indexes built once, so that the walk stays linear in the objects and drives.
        for (const auto& [id, object] : doc.objects)
            if (object.parentId) children_[*object.parentId].push_back(&object);
        // The loop starts at index 1 because index 0 is drive 1, whose load feeds the walk. The
        // bound on `loads.drives` keeps each later write to `loads_.drives[i]` in range.
        for (std::size_t i = 1; i < doc.drives.size() && i < loads.drives.size(); ++i)
            memberDrives_[doc.drives[i].target.objectId].push_back(i);
    }

    // Both drives and a visit order are needed. The first id in `kin_.order` is the root and
    // receives drive 1's torque. Because the order puts parents first, each child's Tin is written
    // before that child is visited.
    void run() {
        if (doc_.drives.empty() || kin_.order.empty()) return;
        const document::Drive& drive = doc_.drives.front();
        const double torque = inputTorque(drive);
        // The power uses |ω|, so the drive's power carries the sign of its torque alone.
        loads_.drives.front() = {.torque = torque,
                                 .power = torque * std::abs(units::radiansPerSecond(drive.rpm)),
                                 .required = std::nullopt};
        loads_.byId[kin_.order.front()].Tin = torque;
        for (const ObjectId id : kin_.order) {
            const Object* object = document::findObject(doc_, id);
            const ObjectState* state = stateOf(kin_, id);
            // An id that has no object or no kinematic state is skipped, and so passes nothing on
            // to its children.
            if (object && state) visit(*object, *state, loads_.byId[id]);
        }
    }

private:
    void visit(const Object& object, const ObjectState& state, ObjectLoads& here) {
        // The negated comparison also catches NaN. Setting Tin to 0 makes Tout and every link
        // torque below 0, so the descendants carry zeros without warnings of their own.
        if (!(std::abs(here.Tin) <= kMaxTorque)) {
            loads_.warnings[object.id].push_back(kTorqueOverflow);
            here.Tin = 0;
            here.Fin = 0;  // a rack's force comes with its pinion's torque
        }
        // Tout starts equal to Tin; `band` and `planetary` overwrite it with what their far side
        // passes on.
        here.Tout = here.Tin;
        switch (state.type) {
            case Kind::Rack:
                here.power = 0;
                break;
            case Kind::Chain:
            case Kind::Belt:
                // A chain or belt uses wheel A's speed from `turningSpeed`, not `objectSpeed`.
                here.power = here.Tin * units::radiansPerSecond(turningSpeed(kin_, object.id));
                band(object, here);
                break;
            case Kind::Planetary:
                planetary(object, state, here);
                break;
            case Kind::Gear:
            case Kind::Internal:
                here.power = here.Tin * units::radiansPerSecond(objectSpeed(kin_, object.id));
                break;
        }

        const std::vector<const Object*>& children = listed(children_, object.id);
        std::vector<std::optional<double>> asked;
        for (const Object* child : children) asked.push_back(child->loadShare);
        // The shares come back index-aligned with `children`, so `shares[i]` belongs to
        // `children[i]`.
        const std::vector<double> shares = loadShares(asked);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Object& child = *children[i];
            LoadLink link = linkTo(object, child, shares[i], here);
            // A child the kinematics never reached (a damaged tree) keeps the link but no entry.
            if (stateOf(kin_, child.id)) {
                ObjectLoads& next = loads_.byId[child.id];
                // A rack child gets 0 here because `linkTo` zeroes T for it; its load arrives as
                // Fin instead.
                next.Tin = link.T;
                if (state.type == Kind::Gear && link.forces &&
                    document::kindOf(child) == Kind::Rack)
                    next.Fin = link.forces->Ft;
                next.parentLink = link;
            }
            // The link is kept in the parent's list even when the child got no entry, so the
            // parent's rows still show it.
            here.links.push_back(std::move(link));
        }
    }

    LoadLink linkTo(const Object& parent, const Object& child, double share,
                    const ObjectLoads& here) const {
        // An unset connection counts as an axle, and an axle link passes `share × Tout` unchanged.
        LoadLink link{.childId = child.id,
                      .share = share,
                      .kind = child.connection.value_or(Connection::Axle),
                      .T = share * here.Tout,
                      .forces = std::nullopt};
        if (link.kind != Connection::Mesh) return link;
        // Pair records are keyed by the child's id.
        const auto it = geo_.pairs.find(child.id);
        // A ring with no more teeth than its pinion has a pair record but no mesh: the child
        // sits on the parent's axis and takes the torque as on an axle.
        if (it == geo_.pairs.end() || it->second.noMesh) return link;
        const MeshPair& pair = it->second;

        double Ft = 0;
        switch (pair.kind) {
            // The pinion parent's torque is divided by its reference radius in m. For example, 10
            // N·m at r = 20 mm gives Ft = 500 N. The rack does not turn, so its torque is 0.
            case PairKind::RackChild: {
                const auto gear = radiiOf(geo_, parent.id);
                Ft = gear ? over(share * here.Tout, gear->r / 1000) : 0;
                link.T = 0;
                break;
            }
            // The rack pushes the pinion with its share of Fin, and the torque is that force on
            // the pinion's reference radius: 500 N × 0.020 m = 10 N·m.
            case PairKind::RackParent: {
                const auto gear = radiiOf(geo_, child.id);
                Ft = share * here.Fin;
                link.T = gear ? Ft * gear->r / 1000 : 0;
                break;
            }
            case PairKind::External:
            case PairKind::RingChild:
            // The force comes from the parent's working radius and the torque from the child's, so
            // the torque scales by rc/rp. For example, 10 N·m on 20 mm gives 500 N, which on 40 mm
            // gives 20 N·m. If either radius is missing, the link keeps its axle torque and gets
            // no forces.
            case PairKind::RingParent: {
                const auto p = radiiOf(geo_, parent.id);
                const auto c = radiiOf(geo_, child.id);
                if (!p || !c) return link;
                Ft = over(share * here.Tout, workingRadius(*p, pair.alphaW));
                link.T = Ft * workingRadius(*c, pair.alphaW);
                break;
            }
        }
        link.forces = toothForces(parent, Ft, pair.alphaW);
        return link;
    }

    // Every kind with teeth carries its helix, so the parent's helix and helix angle decide.
    static ToothForces toothForces(const Object& parent, double Ft, double alphaW) {
        // Fn always includes the axial term, so double-helical and herringbone teeth report Fa = 0
        // and balanced = true while Fn still counts their axial part. For example, Ft = 500 N, αw
        // = 20° and β = 15° give Fr = 182.0, an axial part of 134.0 and Fn = 548.7 N.
        const document::Helix& helix = document::helixOf(parent);
        const double tanBeta = std::tan(document::transverseValues(parent).beta);
        const double Fr = Ft * std::tan(alphaW);
        const double axial = Ft * tanBeta;
        return {.Ft = Ft,
                .Fr = Fr,
                .Fa = helix.form == document::HelixForm::Helical ? axial : 0,
                .Fn = std::sqrt(Ft * Ft + Fr * Fr + axial * axial),
                .balanced = helix.form == document::HelixForm::Double ||
                            helix.form == document::HelixForm::Herringbone};
    }

    // Without a chain or belt entry the function returns early, leaving no band and Tout = Tin. RA
    // and RB are converted from mm to m. For example, Tin = 10 N·m with RA = 50 mm and RB = 100 mm
    // gives a tension of 200 N, TB = 20 N·m and a shaft load of 400 N.
    void band(const Object& object, ObjectLoads& here) const {
        const auto entry = wheelSetEntry(geo_, object.id);
        if (!entry) return;
        // The path's radii already sit on a flat belt's middle line (wheel radius + back/2).
        const DrivePath& path = entry->path();
        const double RA = path.RA / 1000, RB = path.RB / 1000;
        BandLoads b;
        // The tension takes |Tin| and is never negative, while TB keeps the sign of Tin.
        b.tension = over(std::abs(here.Tin), RA);
        b.TB = over(here.Tin * RB, RA);
        b.shaftLoad = 2 * b.tension;
        here.Tout = b.TB;
        here.band = b;
    }

    void planetary(const Object& object, const ObjectState& state, ObjectLoads& here) {
        const auto& params = std::get<document::PlanetaryParams>(object.params);
        const auto* entry = entryOf(geo_, object.id);
        const auto* set = entry ? std::get_if<PlanetaryGeometry>(entry) : nullptr;
        const PlanetarySet* engine = set && set->set ? set->set.get() : nullptr;
        // Tooth counts come from the built set when there is one, else from the parameters. An Ns
        // of 0 or below makes ringOverSun 0.
        const double Ns = engine ? engine->sun.N : params.sunN;
        const double Nr = engine ? engine->ring.N : params.ringN;
        const double ringOverSun = Ns > 0 ? Nr / Ns : 0;

        const Member input = inputMember(params);
        // Gives a member's rpm from its form, or 0 when the state carries no planetary data.
        const auto rateOf = [&](Member m) {
            return state.planetary ? rateAt(memberForm(*state.planetary, m), kin_.rpms) : 0.0;
        };
        here.power = here.Tin * units::radiansPerSecond(rateOf(input));

        SetLoads torques{.outputMember =
                             state.planetary ? state.planetary->outputMember : Member::Ring};
        // b scales the ratios so that the input member's torque equals Tin. With ratios 1 : 4 : −5
        // and Tin = 10 on the sun, the member torques are 10, 40 and −50. With the carrier as
        // input, b = −2, giving −2, −8 and 10.
        const double b = over(here.Tin, memberRatio(input, ringOverSun));
        for (const Member m : document::kMembers)
            memberTorque(torques, m) = b * memberRatio(m, ringOverSun);
        if (engine) {
            const double sunRadius =
                workingRadius({engine->sun.r, engine->sun.rb}, engine->sunPlanet.alphaW);
            // `max(1, n)` keeps a set with no planets from dividing by zero. The force is |sun
            // torque| shared over n sun–planet meshes at the sun's working radius.
            torques.planetForce = over(std::abs(torques.sun), sunRadius * std::max(1, engine->n));
        }
        // A member with a drive of its own must be held against its share of drive 1's load.
        for (const std::size_t i : listed(memberDrives_, object.id)) {
            const document::DriveTarget& target = doc_.drives[i].target;
            if (!target.member) continue;
            // Only members whose role is Input2 get a required load. The entry overwrites the
            // zeroed `DriveLoads` for that drive.
            if (document::roleOf(params.roles, *target.member) != document::Role::Input2) continue;
            const double torque = memberTorque(torques, *target.member);
            const RequiredLoad required{
                .torque = torque,
                .power = torque * units::radiansPerSecond(rateOf(*target.member))};
            loads_.drives[i] = {
                .torque = required.torque, .power = required.power, .required = required};
        }
        // The output hands on the reaction to its member torque. With sun input 10 and carrier
        // output −50, Tout is 50.
        here.Tout = -memberTorque(torques, torques.outputMember);
        here.members = torques;
    }

    const document::Document& doc_;
    const pass::GeometryResult& geo_;
    const Kinematics& kin_;
    Loads& loads_;
    std::map<ObjectId, std::vector<const Object*>> children_;    // ascending ids, as childrenOf
    std::map<ObjectId, std::vector<std::size_t>> memberDrives_;  // drives 2 … by target object
};

// Each formatter takes |v|, so signs are dropped and every row shows a magnitude.
std::string torqueText(double v, const units::UnitContext& context) {
    return units::formatQuantity(std::abs(v), units::Quantity::Torque, context, 3);
}
std::string forceText(double v, const units::UnitContext& context) {
    return units::formatQuantity(std::abs(v), units::Quantity::Force, context, 2);
}
std::string powerText(double v, const units::UnitContext& context) {
    return units::formatQuantity(std::abs(v), units::Quantity::Power, context, 2);
}
std::string shareText(double share) {
    // The share fraction is scaled to percent, so 0.25 becomes 25.0 with one decimal.
    return units::formatNumber(share * 100, 1) + " %";
}

InfoRow heading(std::string text) {
    return {.label = std::move(text), .value = {}, .heading = true, .warn = false};
}
InfoRow row(std::string label, std::string value) {
    return {.label = std::move(label), .value = std::move(value), .heading = false, .warn = false};
}

// The axial row appears only for a nonzero Fa, or as "balanced" for double-helical and herringbone
// teeth, so spur teeth show no axial row.
void forceRows(const ToothForces& f, const units::UnitContext& context,
               std::vector<InfoRow>& rows) {
    rows.push_back(row("Tangential Ft", forceText(f.Ft, context)));
    rows.push_back(row("Radial Fr", forceText(f.Fr, context)));
    if (f.Fa != 0)
        rows.push_back(row("Axial Fa", forceText(f.Fa, context)));
    else if (f.balanced)
        rows.push_back(row("Axial Fa", "balanced"));
    rows.push_back(row("Normal Fn (bearing)", forceText(f.Fn, context)));
}

}  // namespace

std::optional<WheelSetEntry> wheelSetEntry(const pass::GeometryResult& geo, ObjectId id) {
    const auto* entry = entryOf(geo, id);
    if (!entry) return std::nullopt;
    if (const auto* chain = std::get_if<ChainGeometry>(entry)) return WheelSetEntry{chain, nullptr};
    if (const auto* belt = std::get_if<BeltGeometry>(entry)) return WheelSetEntry{nullptr, belt};
    return std::nullopt;
}

// For example, {0.5, auto, auto} becomes {0.5, 0.25, 0.25}. {0.7, 0.6, auto} gives the automatic
// child 0 and then scales by 1/1.3 to {0.538, 0.462, 0}. An all-explicit {0.2, 0.3} is scaled to
// {0.4, 0.6}, while all-explicit zeros stay at 0.
std::vector<double> loadShares(std::span<const std::optional<double>> explicitShares) {
    std::vector<double> shares(explicitShares.size(), 0.0);
    std::vector<bool> automatic(explicitShares.size(), false);
    double given = 0;
    int autos = 0;
    for (std::size_t i = 0; i < explicitShares.size(); ++i) {
        const auto& s = explicitShares[i];
        if (s && std::isfinite(*s) && *s >= 0) {
            shares[i] = *s;
            given += *s;
        } else {
            automatic[i] = true;
            ++autos;
        }
    }
    if (autos > 0) {
        // When the explicit shares already reach or pass 1, the automatic children get 0.
        const double each = std::max(0.0, 1 - given) / autos;
        for (std::size_t i = 0; i < shares.size(); ++i)
            if (automatic[i]) shares[i] = each;
    }
    double sum = 0;
    for (const double s : shares) sum += s;
    if (sum > 1 + kShareSlack || (autos == 0 && sum > 0))
        for (double& s : shares) s /= sum;
    return shares;
}

// In power mode, 1000 W at 955 rpm (ω ≈ 100 rad/s) gives 10 N·m.
double inputTorque(const document::Drive& drive) {
    if (drive.load.mode == document::LoadMode::Torque) return drive.load.value;
    const double w = std::abs(units::radiansPerSecond(drive.rpm));
    return w > kStandstill ? drive.load.value / w : 0.0;
}

double turningSpeed(const Kinematics& kin, ObjectId id) {
    const ObjectState* s = stateOf(kin, id);
    // This applies only to a chain or belt with no rotation form of its own; it then reads wheel
    // A's incoming form.
    if (s && !s->rot && (s->type == Kind::Chain || s->type == Kind::Belt))
        return rateAt(s->inForm, kin.rpms);
    return objectSpeed(kin, id);
}

Loads solveLoads(const document::Document& doc, const pass::GeometryResult& geo,
                 const Kinematics& kin) {
    Loads loads;
    // Sizing to the document's drives lets `driveNote` index by drive position; drives the walk
    // never touches keep zero loads.
    loads.drives.resize(doc.drives.size());
    Walk(doc, geo, kin, loads).run();
    return loads;
}

std::vector<InfoRow> loadRows(const Loads& loads, const document::Document& doc, ObjectId id,
                              const units::UnitContext& context) {
    const auto it = loads.byId.find(id);
    const Object* object = document::findObject(doc, id);
    if (it == loads.byId.end() || !object) return {};
    const ObjectLoads& l = it->second;
    const Kind kind = document::kindOf(*object);

    std::vector<InfoRow> rows{heading("Loads")};
    if (kind == Kind::Rack) {
        // A rack has no torque of its own, so its row shows the tangential force of its parent
        // link, or 0 without one.
        const double Ft = l.parentLink && l.parentLink->forces ? l.parentLink->forces->Ft : 0;
        rows.push_back(row("Force from pinion", forceText(Ft, context)));
    } else {
        rows.push_back(row("Torque", torqueText(l.Tin, context)));
        rows.push_back(row("Power", powerText(l.power, context)));
    }
    if (l.band) {
        rows.push_back(row(kind == Kind::Chain ? "Chain tension" : "Belt tension",
                           forceText(l.band->tension, context)));
        rows.push_back(row("Secondary wheel torque", torqueText(l.band->TB, context)));
        rows.push_back(row("Shaft load (approx.)", forceText(l.band->shaftLoad, context)));
    }
    if (l.members) {
        rows.push_back(row("Sun torque", torqueText(l.members->sun, context)));
        rows.push_back(row("Carrier torque", torqueText(l.members->carrier, context)));
        rows.push_back(row("Ring torque", torqueText(l.members->ring, context)));
        rows.push_back(row("Force per planet mesh", forceText(l.members->planetForce, context)));
    }
    if (l.parentLink) {
        // The tooth forces with the parent need both a meshing parent link and a parent id for the
        // heading.
        if (l.parentLink->forces && object->parentId) {
            rows.push_back(
                heading("Tooth forces with parent #" + std::to_string(object->parentId->value)));
            forceRows(*l.parentLink->forces, context, rows);
        }
        rows.push_back(row("Load share", shareText(l.parentLink->share)));
    }
    // Only child links that carry tooth forces get a section; axle links and racks that are
    // reached only by force are listed on the child's side.
    for (const LoadLink& link : l.links) {
        if (!link.forces) continue;
        rows.push_back(heading("Tooth forces with child #" + std::to_string(link.childId.value)));
        forceRows(*link.forces, context, rows);
        rows.push_back(row("Share of torque", shareText(link.share)));
    }
    return rows;
}

std::optional<std::string> driveNote(const Loads& loads, std::size_t index,
                                     const units::UnitContext& context) {
    // An index out of range gives no note. Index 0 always gets its "Input" note, and other drives
    // get one only when a planetary set wrote a required load for them.
    if (index >= loads.drives.size()) return std::nullopt;
    const DriveLoads& d = loads.drives[index];
    const std::string values = torqueText(d.torque, context) + " · " + powerText(d.power, context);
    if (index == 0) return "Input: " + values;
    if (d.required) return "Coupled to Drive 1: " + values;
    return std::nullopt;
}

}  // namespace dentara::solver
