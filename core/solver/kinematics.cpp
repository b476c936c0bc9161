// The tree walk of the kinematic solve. Positions come from placeChild with the parent's
// rotation at 0; every link is affine in the parent's rotation, so the child's form is the
// parent's form times the link's slope plus that constant.
#include "core/solver/kinematics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

namespace dentara::solver {

namespace {

using document::Connection;
using document::Kind;
using document::Member;
using document::Object;

constexpr double kPi = std::numbers::pi;
// A mesh whose lag is below this (rad) counts as tight: it always sits on a flank.
constexpr double kTightLag = 1e-9;

// Whether every number of a form stays within kMaxFormMagnitude (and is finite).
bool withinRange(const RotationForm& form) {
    // Written as a negated <= so that a NaN constant fails the test, not only one that is too
    // large.
    if (!(std::abs(form.c) <= kMaxFormMagnitude)) return false;
    return std::all_of(form.terms.begin(), form.terms.end(),
                       [](const DriveTerm& t) { return std::abs(t.k) <= kMaxFormMagnitude; });
}

// Zero counts as positive, so a link whose parent rate is 0 under the directions is taken as
// running forwards.
int signOf(double v) {
    return v < 0 ? -1 : 1;  // +1 for 0
}

// Teeth and reference radius of the gear or ring an object's geometry holds.
ChildTeeth teethOf(const pass::GeometryResult& geo, ObjectId id) {
    // An object with no geometry entry, or one that is neither a gear nor a ring, gives a default
    // ChildTeeth; a gear whose g is null keeps its radius but reports 0 teeth.
    const auto it = geo.objects.find(id);
    if (it == geo.objects.end()) return {};
    if (const auto* g = std::get_if<pass::GearGeometry>(&it->second))
        return {.N = g->g ? g->g->N : 0, .r = g->r};
    if (const auto* g = std::get_if<pass::InternalGeometry>(&it->second))
        return {.N = g->g ? g->g->N : 0, .r = g->r};
    return {};
}

// Only the three set members map across; Whole, Planet and the wheels give nothing, so a hand on
// those leaves the set's handMember empty.
std::optional<Member> setMember(HandMember member) {
    switch (member) {
        case HandMember::Sun:
            return Member::Sun;
        case HandMember::Carrier:
            return Member::Carrier;
        case HandMember::Ring:
            return Member::Ring;
        default:
            return std::nullopt;
    }
}

// One lookup for any map of HeldValues, chosen by pointer to member; nothing when there are no
// held values or no entry, and callers then use the reference value.
template <typename Map>
std::optional<double> heldValue(const HeldValues* held, Map HeldValues::*map, ObjectId id) {
    if (!held) return std::nullopt;
    const auto& values = held->*map;
    const auto it = values.find(id);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

class Walk {
public:
    // Builds the parent-to-children lists, the table from (set, member) to the drive that targets
    // it, and a set copy of kin.back for lookups during the walk.
    Walk(const document::Document& doc, const pass::GeometryResult& geo,
         std::optional<DriveHand> hand, const HeldValues* held, Kinematics& kin)
        : doc_(doc), geo_(geo), hand_(hand), held_(held), kin_(kin) {
        for (const auto& [id, object] : doc.objects)
            if (object.parentId) children_[*object.parentId].push_back(id);
        // Index 0 is never entered here, so the first drive is never bound to a set member by this
        // table; try_emplace keeps the first drive found for a member and ignores later ones.
        for (std::size_t i = 1; i < doc.drives.size(); ++i) {
            const document::DriveTarget& t = doc.drives[i].target;
            if (t.member) memberDrives_.try_emplace({t.objectId, *t.member}, i);
        }
        back_.insert(kin.back.begin(), kin.back.end());
    }

    void run() {
        const Object* root = document::findObject(doc_, doc_.rootId);
        if (!root) return;
        // Depth first, each object before its children, children in ascending id. A visited
        // object is never entered again, so even a damaged tree ends.
        std::vector<std::pair<ObjectId, const ObjectState*>> stack{{root->id, nullptr}};
        while (!stack.empty()) {
            const auto [id, parent] = stack.back();
            stack.pop_back();
            // This check is the visited guard: a state already written means the object was
            // entered before, so a cycle or a duplicate child ends here.
            if (kin_.states.count(id)) continue;
            const Object* object = document::findObject(doc_, id);
            if (!object) continue;
            // A std::map keeps element addresses stable on insertion, so the pointer to this state
            // pushed below stays valid while later siblings are added.
            ObjectState& state = kin_.states[id] = visit(*object, parent);
            kin_.order.push_back(id);
            const auto kids = children_.find(id);
            if (kids == children_.end()) continue;
            // Children are pushed in reverse so that the stack pops them in list order.
            for (auto it = kids->second.rbegin(); it != kids->second.rend(); ++it)
                stack.emplace_back(*it, &state);
        }
    }

private:
    bool inBack(ObjectId id) const { return back_.contains(id); }

    ObjectState visit(const Object& object, const ObjectState* parent) {
        ObjectState s{.id = object.id, .type = document::kindOf(object)};
        ChildPlacement place;
        if (!parent) {
            // The root is placed with rotation 0 and turns with the first drive directly.
            place = placeRoot(object, 0);
            s.inForm = unitForm(0);
        } else {
            place = link(object, *parent, s);
            // A part beyond the range is held still, and so is all it drives: their phases,
            // multiplied on down the train, would leave the range again.
            if (stalled_.contains(parent->id) || !withinRange(s.inForm)) {
                if (!stalled_.contains(parent->id))
                    kin_.warnings[object.id].push_back(kSpeedOverflow);
                stalled_.insert(object.id);
                s.inForm = constantForm(0);
            }
        }
        s.x = place.centre.x;
        s.y = place.centre.y;
        s.phase = heldValue(held_, &HeldValues::phases, object.id);
        switch (s.type) {
            case Kind::Gear:
            case Kind::Internal:
                s.rot = s.inForm;
                s.attach = {.x = s.x, .y = s.y, .rot = s.inForm};
                s.psi = place.heading;
                break;
            // A rack attaches its children at its frame origin with the constant form 0; a gear on
            // it gets its motion from the rack's travel instead, in the RackParent case of link.
            case Kind::Rack: {
                const RackFrame frame = place.rack.value_or(freeRackFrame(place.centre));
                s.rack = RackState{.frame = frame, .window = rackWindowOf(doc_, geo_, object.id)};
                s.travel = s.inForm;
                s.attach = {.x = frame.origin.x, .y = frame.origin.y, .rot = constantForm(0)};
                break;
            }
            case Kind::Planetary:
                planetary(object, s);
                break;
            case Kind::Chain:
            case Kind::Belt:
                wheelSet(object, s);
                break;
        }
        return s;
    }

    // The primary wheel turns with the incoming form, the secondary by the drive's ratio, and
    // children sit on the secondary wheel's axle. Without an entry the set turns as one.
    void wheelSet(const Object& object, ObjectState& s) {
        // Set before the geometry lookup so that a set without chain or belt geometry still gives
        // its children its centre and incoming form.
        s.attach = {.x = s.x, .y = s.y, .rot = s.inForm};
        const auto it = geo_.objects.find(object.id);
        if (it == geo_.objects.end()) return;
        const DrivePath* path = nullptr;
        if (const auto* chain = std::get_if<ChainGeometry>(&it->second)) path = &chain->path;
        if (const auto* belt = std::get_if<BeltGeometry>(&it->second)) path = &belt->path;
        if (!path) return;
        const WheelSetMotion m = wheelSetMotion(*path, {s.x, s.y}, object.angle);
        WheelSetState w;
        w.a = s.inForm;
        // Wheel B turns at the drive's ratio plus its phase, and the loop runs against wheel A;
        // with ratio 0.5 and inForm k = {2}, b has k = {1}.
        w.b = combine({{m.ratio, &s.inForm}}, m.secondaryPhase);
        w.chain = combine({{-1.0, &s.inForm}}, m.chainPhase);
        w.bx = m.secondary.x;
        w.by = m.secondary.y;
        s.rot = w.a;
        s.psi = object.angle;
        s.attach = {.x = w.bx, .y = w.by, .rot = w.b};
        s.wheelSet = std::move(w);
    }

    // Position and incoming form of a non-root object from its parent's state.
    ChildPlacement link(const Object& object, const ObjectState& parent, ObjectState& s) {
        const bool mesh = object.connection == Connection::Mesh;
        // A mesh keeps the parent's shaft line; any other connection moves one line up.
        s.level = mesh ? parent.level : parent.level + 1;
        const ChildTeeth parentTeeth = teethOf(geo_, parent.id);
        const ChildTeeth teeth = teethOf(geo_, object.id);
        // The parent is described at rotation 0 and travel 0, so the placement's rotation and
        // travel are the constants of the child's form.
        const PlacedParent placed{
            .kind = parent.type,
            .attachment = {{parent.attach.x, parent.attach.y}, 0},
            .N = parentTeeth.N,
            .r = parentTeeth.r,
            .rack = parent.rack ? std::optional(parent.rack->frame) : std::nullopt,
            .travel = 0};
        const MeshPair* pair = nullptr;
        if (mesh)
            if (const auto it = geo_.pairs.find(object.id); it != geo_.pairs.end())
                pair = &it->second;

        int direction = 1;
        std::optional<double> takeUp;
        if (mesh) {
            // The sign of the parent's attach rate under kin_.dirs (hand direction, else rpm),
            // negated for objects on the path from the hand part to the root; a parent rate of −30
            // gives −1, and +1 for an object on that path.
            direction = (inBack(object.id) ? -1 : 1) * signOf(rateAt(parent.attach.rot, kin_.dirs));
            const bool rack =
                pair && (pair->kind == PairKind::RackChild || pair->kind == PairKind::RackParent);
            // Rack pairs never take a held take-up, and their lag, ref and take stay 0.
            if (!rack) takeUp = heldValue(held_, &HeldValues::meshTakes, object.id);
            MeshState m{.pairKind = pair ? std::optional(pair->kind) : std::nullopt,
                        .direction = direction};
            if (pair && !rack) {
                m.lag = pair->lag.value_or(0);
                m.ref = referenceTakeUp(*pair, direction);
                m.take = takeUp.value_or(m.ref);
            }
            // With a real lag, a take-up strictly inside it is in the gap (flank 0); otherwise the
            // flank is whether take and ref agree in sign. With lag 0.02 and ref 0.02: take −0.01
            // gives 0, take −0.02 gives −1, and a tight mesh is always on a flank.
            if (m.lag > kTightLag && std::abs(m.take) < m.lag * (1 - 1e-9))
                m.flank = 0;
            else
                m.flank = m.take * m.ref >= 0 ? 1 : -1;
            s.mesh = m;
        }

        // With the parent at rotation 0 (a rack parent at travel 0) the placement gives the
        // constant of the child's form; the slope is the link's ratio.
        const ChildPlacement place = placeChild(object, placed, teeth, pair, direction, takeUp);
        const RotationForm* source = &parent.attach.rot;
        double slope = 1;
        double constant = place.rotation;
        // Without a pair, or for a pair marked noMesh, the slope stays 1 and the child turns with
        // its parent; a child with 0 teeth also keeps slope 1. An external pair of 20 teeth
        // driving 40 gives −0.5, a ring pair +Np/Nc.
        if (mesh && pair && !pair->noMesh) {
            const int Np = parentTeeth.N, Nc = teeth.N;
            switch (pair->kind) {
                case PairKind::External:
                    if (Nc > 0) slope = -double(Np) / Nc;
                    break;
                case PairKind::RingChild:
                case PairKind::RingParent:
                    if (Nc > 0) slope = double(Np) / Nc;
                    break;
                case PairKind::RackChild:
                    // The gear's rotation in rad times its radius in mm gives the rack's travel in
                    // mm, starting from the placement's travel.
                    slope = parentTeeth.r;
                    constant = place.travel;
                    break;
                case PairKind::RackParent:
                    // The gear rolls along the rack: its rotation follows the rack's travel.
                    source = parent.travel ? &*parent.travel : nullptr;
                    slope = teeth.r > 0 ? 1 / teeth.r : 0;
                    break;
            }
        }
        s.inForm = combine({{slope, source}}, constant);
        return place;
    }

    void planetary(const Object& object, ObjectState& s) {
        const auto& params = std::get<document::PlanetaryParams>(object.params);
        const PlanetaryGeometry* entry = nullptr;
        if (const auto it = geo_.objects.find(object.id); it != geo_.objects.end())
            entry = std::get_if<PlanetaryGeometry>(&it->second);
        // The set is solved from the incoming form, the drives bound to its members, the hand
        // member when the hand holds this set, the back-driven flag and any held set take-up;
        // children attach to the output member's form.
        SetSolveInput in{.incoming = s.inForm,
                         .memberDrives = {},
                         .dirs = kin_.dirs,
                         .handMember = std::nullopt,
                         .backDriven = inBack(object.id),
                         .heldTake = heldValue(held_, &HeldValues::setTakes, object.id)};
        for (const Member m : document::kMembers) {
            const auto it = memberDrives_.find({object.id, m});
            if (it != memberDrives_.end())
                in.memberDrives[static_cast<std::size_t>(m)] = it->second;
        }
        if (hand_ && hand_->id == object.id) in.handMember = setMember(hand_->member);
        s.planetary = solvePlanetary(params, entry, in);
        s.rot = memberForm(*s.planetary, s.planetary->outputMember);
        s.attach = {.x = s.x, .y = s.y, .rot = *s.rot};
    }

    const document::Document& doc_;
    const pass::GeometryResult& geo_;
    std::optional<DriveHand> hand_;
    const HeldValues* held_;
    Kinematics& kin_;
    std::map<ObjectId, std::vector<ObjectId>> children_;
    std::map<std::pair<ObjectId, Member>, std::size_t> memberDrives_;
    std::set<ObjectId> back_;     // kin_.back, for lookups
    // A part is added here when its own form leaves the range or its parent is already here.
    std::set<ObjectId> stalled_;  // parts held still because their speed left the range
};

}  // namespace

Kinematics solveKinematics(const document::Document& doc, const pass::GeometryResult& geo,
                           std::span<const int> driveDirs, std::optional<DriveHand> driveHand,
                           const HeldValues* held) {
    Kinematics kin;
    kin.drives = doc.drives.size();
    for (std::size_t i = 0; i < doc.drives.size(); ++i) {
        const double rpm = doc.drives[i].rpm;
        kin.rpms.push_back(rpm);
        const int dir = i < driveDirs.size() ? driveDirs[i] : 0;
        // A drive with a hand direction uses ±1, otherwise its rpm stands in, so only the sign
        // matters downstream: driveDirs {0, −1} with rpms {30, 60} gives dirs {30, −1}.
        kin.dirs.push_back(dir != 0 ? double(dir) : rpm);
    }
    if (driveHand && document::findObject(doc, driveHand->id)) {
        // From the hand part up to the root, the root left out; the step count guards a loop.
        const Object* at = document::findObject(doc, driveHand->id);
        // The climb stops at the root, which is left out, at an object without a parent, or after
        // objects.size() + 1 steps.
        for (std::size_t steps = 0; at && at->id != doc.rootId && steps <= doc.objects.size();
             ++steps) {
            kin.back.push_back(at->id);
            at = document::parentOf(doc, at->id);
        }
    }
    Walk(doc, geo, driveHand, held, kin).run();
    return kin;
}

const ObjectState* stateOf(const Kinematics& kin, ObjectId id) {
    const auto it = kin.states.find(id);
    return it == kin.states.end() ? nullptr : &it->second;
}

double objectSpeed(const Kinematics& kin, ObjectId id) {
    const ObjectState* s = stateOf(kin, id);
    if (!s || s->type == Kind::Rack || !s->rot) return 0;
    // The rate of the rotation form under the drives' rpm is the part's rpm.
    return rateAt(*s->rot, kin.rpms);
}

double rackSpeed(const Kinematics& kin, ObjectId id) {
    const ObjectState* s = stateOf(kin, id);
    if (!s || !s->travel) return 0;
    // A travel form in mm per rad under rpm gives mm per revolution of the drive angle, hence the
    // 2π: k = {5} at 60 rpm gives 5·60·2π ≈ 1885 mm/min.
    return rateAt(*s->travel, kin.rpms) * 2 * kPi;
}

std::optional<double> ratioToDrive1(const Kinematics& kin, ObjectId id) {
    // Drive 1 is index 0; no drives or a standing drive 1 gives nothing rather than a division by
    // zero. A rack's ratio is in mm/min per rpm.
    if (kin.rpms.empty() || kin.rpms.front() == 0) return std::nullopt;
    const ObjectState* s = stateOf(kin, id);
    const double speed = s && s->type == Kind::Rack ? rackSpeed(kin, id) : objectSpeed(kin, id);
    return speed / kin.rpms.front();
}

Point planetCentre(const ObjectState& set, std::size_t i, std::span<const double> thetas) {
    const Point centre{set.x, set.y};
    // An object without a planetary state, or a planet index past the list, gives the set's
    // centre.
    if (!set.planetary || i >= set.planetary->planets.size()) return centre;
    const double phi = valueAt(set.planetary->planets[i].phi, thetas);
    return centre + Point{std::cos(phi), std::sin(phi)} * set.planetary->a;
}

}  // namespace dentara::solver
