// The dead-band walk of lost motion: a backward pass from a hand-held part to the root, then a
// forward pass from the root, each value clamped into its parent's band.
//
// Every value is an angle of drive 1. A mesh child whose incoming form has drive-1 coefficient k
// turns as k·θ + c + τ; with the take-up τ = k·(v − v_parent) it turns as if drive 1 stood at v,
// so a child whose value stays put stands still. The mesh's play ±lag (rad of the child) is
// ±lag/|k| in drive-1 units: the band half-width. A planetary set does the same with its output
// member, whose relation carries the set take-up S with the gain g.
#include "core/solver/lost_motion.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace dentara::solver {

namespace {

using document::Kind;

// The band a link from the parent gives a child. Axle and rack links, and mesh links without a
// pair, have no play: the child's value is its parent's.
struct LinkBand {
    double k = 0;       // drive-1 coefficient of the incoming form
    double lag = 0;     // half the mesh's play, rad of the child
    double ref = 0;     // reference take-up, rad of the child
    double lim = 0;     // half-width, rad of drive 1
    bool mesh = false;  // a mesh link: its take-up is recorded
};

// A planetary set as one dead band between its input and its output member.
struct SetBand {
    double kOut = 0;  // drive-1 coefficient of the output member's form
    double gain = 0;  // coefficient of the take-up in the output's relation
    double lag = 0;   // both meshes' half play as a ring angle, rad
    double ref = 0;   // reference set take-up, rad
    double lim = 0;   // half-width, rad of drive 1
    double seed = 0;  // output − input on the reference flanks, rad of drive 1
};

bool followsDrive1Alone(const RotationForm& form) {
    for (const DriveTerm& term : form.terms)
        if (term.drive > 0 && std::abs(term.k) > kLostMotionCoefficientFloor) return false;
    return std::abs(coefficient(form, 0)) >= kLostMotionCoefficientFloor;
}

std::optional<LinkBand> linkBand(const ObjectState& s) {
    if (!followsDrive1Alone(s.inForm)) return std::nullopt;
    LinkBand band{.k = coefficient(s.inForm, 0)};
    if (s.mesh) {
        band.mesh = true;
        band.lag = s.mesh->lag;
        band.ref = s.mesh->ref;
        band.lim = band.lag / std::abs(band.k);
    }
    return band;
}

std::optional<SetBand> setBand(const ObjectState& s) {
    if (!s.planetary || !s.rot || !followsDrive1Alone(*s.rot)) return std::nullopt;
    const PlanetaryState& p = *s.planetary;
    if (p.setGain == 0) return std::nullopt;
    const double kOut = coefficient(*s.rot, 0);
    return SetBand{.kOut = kOut,
                   .gain = p.setGain,
                   .lag = p.setLag,
                   .ref = p.setRef,
                   .lim = std::abs(p.setGain * p.setLag / kOut),
                   .seed = p.setGain * p.setRef / kOut};
}

// Clamp(x, centre, half-width) = min(centre + hw, max(centre − hw, x)), and which edge held it:
// +1 at centre + hw, −1 at centre − hw, 0 inside.
struct Clamped {
    double value = 0;
    int edge = 0;
};

Clamped clampToBand(double x, double centre, double halfWidth) {
    const double hi = centre + halfWidth, lo = centre - halfWidth;
    if (x >= hi) return {hi, 1};
    if (x <= lo) return {lo, -1};
    return {x, 0};
}

int signOf(double v) {
    return v < 0 ? -1 : 1;
}

// The take-up of a band whose driven side sits `offset` from its driving side, `edge` the band
// edge it sits on (+1: offset = +half-width). On an edge the take-up is the play itself, exactly:
// a side pushed against its flank shows the same take-up however far the drive has run, where
// gain·(v − p) would carry the rounding of two large angles.
double takeUpOf(double gain, double offset, int edge, double lag) {
    if (edge != 0) return edge * signOf(gain) * lag;
    return std::clamp(gain * offset, -lag, lag);
}

std::optional<double> find(const Play& play, PlayKey key) {
    const auto it = play.find(key);
    if (it == play.end()) return std::nullopt;
    return it->second;
}

class Walk {
public:
    Walk(const document::Document& doc, const Kinematics& kin, const Play& held)
        : doc_(doc), kin_(kin), held_(held) {}

    // The hand value walked back to the root, each parent clamped into the band around its
    // child. Nothing is kept when a link on the way has no band: the drive then moves instead.
    void backward(ObjectId handId, double h) {
        Play values;
        HeldValues takes;
        ObjectId c = handId;
        double vc = h;
        values[{c, false}] = vc;
        // The step count guards a damaged tree with a loop.
        for (std::size_t steps = 0; steps <= doc_.objects.size(); ++steps) {
            if (c == doc_.rootId) {
                commit(std::move(values), std::move(takes));
                slack_.theta = vc;
                slack_.handled = true;
                return;
            }
            const ObjectState* child = stateOf(kin_, c);
            const document::Object* parentObject = document::parentOf(doc_, c);
            if (!child || !parentObject) return;
            const ObjectState* parent = stateOf(kin_, parentObject->id);
            const std::optional<LinkBand> band = linkBand(*child);
            if (!parent || !band) return;

            const bool set = parent->type == Kind::Planetary;
            const PlayKey parentKey{parent->id, set};
            double vp = vc;
            if (const auto heldP = find(held_, parentKey)) {
                const Clamped p = clampToBand(*heldP, vc, band->lim);
                vp = p.value;
                // The child sits on the opposite edge of the parent's band.
                if (band->mesh) takes.meshTakes[c] = takeUpOf(band->k, vc - vp, -p.edge, band->lag);
            } else if (band->mesh) {
                takes.meshTakes[c] = 0;  // nothing held: the gap centred
            }
            values[parentKey] = vp;

            if (set) {
                const std::optional<SetBand> sb = setBand(*parent);
                if (!sb) return;
                double input = vp - sb->seed;
                double S = sb->ref;
                if (const auto heldIn = find(held_, {parent->id, false})) {
                    const Clamped in = clampToBand(*heldIn, vp, sb->lim);
                    input = in.value;
                    S = takeUpOf(sb->kOut / sb->gain, vp - input, -in.edge, sb->lag);
                }
                values[{parent->id, false}] = input;
                takes.setTakes[parent->id] = S;
                vp = input;
            }
            c = parent->id;
            vc = vp;
        }
    }

    // From the root down, children in the solve's order, every part without a value following
    // its parent through its band.
    void forward(double theta) {
        for (const ObjectId id : kin_.order) {
            const ObjectState& s = kin_.states.at(id);
            if (!values_.count({id, false})) {
                if (id == doc_.rootId) {
                    if (!followsDrive1Alone(s.inForm)) continue;
                    values_[{id, false}] = theta;
                } else if (!follow(s)) {
                    continue;
                }
            }
            if (s.type == Kind::Planetary && !values_.count({id, true})) passThroughSet(s);
        }
        for (const auto& [key, v] : values_)
            if (!key.setOutput) slack_.values.phases[key.id] = v;
    }

    LostMotionUpdate result() && {
        return {.play = std::move(values_), .slack = std::move(slack_)};
    }

private:
    void commit(Play values, HeldValues takes) {
        values_ = std::move(values);
        slack_.values.meshTakes = std::move(takes.meshTakes);
        slack_.values.setTakes = std::move(takes.setTakes);
    }

    // A child that has no value yet takes one from its parent's: the held one clamped into the
    // band, or on its reference flank when nothing is held. False when its branch stops here.
    bool follow(const ObjectState& s) {
        const document::Object* parentObject = document::parentOf(doc_, s.id);
        if (!parentObject) return false;
        const ObjectState* parent = stateOf(kin_, parentObject->id);
        if (!parent) return false;
        const auto p = find(values_, {parent->id, parent->type == Kind::Planetary});
        const std::optional<LinkBand> band = linkBand(s);
        if (!p || !band) return false;
        double v = *p;
        double take = band->ref;
        if (const auto held = find(held_, {s.id, false})) {
            const Clamped c = clampToBand(*held, *p, band->lim);
            v = c.value;
            take = takeUpOf(band->k, v - *p, c.edge, band->lag);
        } else {
            // On the reference flank: the reference take-up itself, not its round trip through
            // drive-1 units.
            v = clampToBand(*p + band->ref / band->k, *p, band->lim).value;
        }
        values_[{s.id, false}] = v;
        if (band->mesh) slack_.values.meshTakes[s.id] = take;
        return true;
    }

    void passThroughSet(const ObjectState& s) {
        const std::optional<SetBand> sb = setBand(s);
        if (!sb) return;  // a differential set: the branch stops here
        const double input = values_.at({s.id, false});
        double output = input + sb->seed;
        double S = sb->ref;
        if (const auto held = find(held_, {s.id, true})) {
            const Clamped c = clampToBand(*held, input, sb->lim);
            output = c.value;
            S = takeUpOf(sb->kOut / sb->gain, output - input, c.edge, sb->lag);
        } else {
            output = clampToBand(output, input, sb->lim).value;
        }
        values_[{s.id, true}] = output;
        slack_.values.setTakes[s.id] = S;
    }

    const document::Document& doc_;
    const Kinematics& kin_;
    const Play& held_;
    Play values_;
    Slack slack_;
};

bool hasBacklash(const document::Object& object) {
    return std::visit(
        [](const auto& params) {
            if constexpr (requires { params.backlash; })
                return params.backlash > 0;
            else
                return false;
        },
        object.params);
}

}  // namespace

bool lostMotionActive(const document::Document& doc) {
    if (!doc.settings.lostMotion) return false;
    return std::any_of(doc.objects.begin(), doc.objects.end(),
                       [](const auto& entry) { return hasBacklash(entry.second); });
}

const HeldValues* heldValues(const LostMotion& lost) {
    return lost.slack ? &lost.slack->values : nullptr;
}

LostMotionUpdate lostMotionUpdate(const document::Document& doc, const Kinematics& kin,
                                  const Play& held, std::span<const double> thetas,
                                  std::optional<DriveHand> driveHand,
                                  std::optional<double> handValue) {
    Walk walk(doc, kin, held);
    const double theta = thetas.empty() ? 0.0 : thetas.front();
    if (!std::isfinite(theta)) return {};
    // A set held by a member has no single value to walk back from: the hand moves the drive.
    if (driveHand && handValue && std::isfinite(*handValue)) {
        const ObjectState* s = stateOf(kin, driveHand->id);
        if (s && s->type != Kind::Planetary) walk.backward(driveHand->id, *handValue);
    }
    walk.forward(theta);
    return std::move(walk).result();
}

LostMotionFrame applyLostMotion(const document::Document& doc, const pass::GeometryResult& geo,
                                const Kinematics& kin, LostMotion lost, std::vector<double> thetas,
                                std::span<const int> driveDirs, std::optional<DriveHand> driveHand,
                                double handStep) {
    LostMotionFrame frame;
    if (!lostMotionActive(doc)) {
        const bool had = lost.slack.has_value();
        frame.thetas = std::move(thetas);
        if (had) frame.kin = solveKinematics(doc, geo, driveDirs, driveHand, nullptr);
        return frame;  // frame.lost is empty: held values, result and hand value forgotten
    }
    if (lost.handValue && std::isfinite(handStep)) *lost.handValue += handStep;
    LostMotionUpdate update =
        lostMotionUpdate(doc, kin, lost.play, thetas, driveHand, lost.handValue);
    if (update.slack.handled && update.slack.theta) {
        if (thetas.empty()) thetas.resize(1, 0.0);
        thetas.front() = *update.slack.theta;
    } else {
        lost.handValue.reset();  // the drive angle keeps the hand's move instead
    }
    lost.play = std::move(update.play);
    lost.slack = std::move(update.slack);
    frame.kin = solveKinematics(doc, geo, driveDirs, driveHand, &lost.slack->values);
    frame.lost = std::move(lost);
    frame.thetas = std::move(thetas);
    return frame;
}

LostMotion takeHand(LostMotion lost, const Kinematics& kin, DriveHand part, std::size_t drive) {
    lost.handValue.reset();
    const ObjectState* s = stateOf(kin, part.id);
    if (drive != 0 || !s || s->type == Kind::Planetary) return lost;
    lost.handValue = find(lost.play, {part.id, false});
    return lost;
}

LostMotion dropHand(LostMotion lost) {
    lost.handValue.reset();
    return lost;
}

}  // namespace dentara::solver
