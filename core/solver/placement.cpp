// Placement rules of every link: where the child's centre lies and the linear form of its
// rotation in the parent's, with the constant terms that interleave the teeth.
#include "core/solver/placement.h"

#include <cmath>
#include <numbers>

namespace dentara::solver {

namespace {

constexpr double kPi = std::numbers::pi;

Point unit(double angle) {
    return {std::cos(angle), std::sin(angle)};
}

// Only gears and internal gears on an axle add the connection angle as a phase. Every other kind
// keeps the parent's rotation unchanged.
bool takesAxlePhase(document::Kind kind) {
    return kind == document::Kind::Gear || kind == document::Kind::Internal;
}

}  // namespace

// The origin lies a mm from the gear centre along w. ex is w turned by 90° and ey is w turned by
// 180°, so ey points back at the gear. For example, w = 0 gives origin gear + (a, 0), ex = (0, 1)
// and ey = (−1, 0).
RackFrame rackFrameUnderGear(Point gear, double a, double w) {
    return {
        .origin = gear + unit(w) * a, .heading = w, .ex = unit(w + kPi / 2), .ey = unit(w + kPi)};
}

// Heading −π/2 agrees with the rule for heading: turned by +90° it gives ex = (1, 0), and turned
// by 180° it gives ey = (0, 1).
RackFrame freeRackFrame(Point position) {
    return {.origin = position, .heading = -kPi / 2, .ex = {1, 0}, .ey = {0, 1}};
}

Point meshChildCentre(Point parent, double a, double w) {
    return parent + unit(w) * a;
}

Point gearOnRackCentre(const RackFrame& rack, double P, double a) {
    return rack.origin + rack.ex * P + rack.ey * a;
}

double referenceTakeUp(const MeshPair& pair, int direction) {
    // A pair without a lag has a take-up of 0 for every kind.
    const double lag = pair.lag.value_or(0);
    switch (pair.kind) {
        case PairKind::External:
            return direction * lag;
        case PairKind::RingChild:
        case PairKind::RingParent:
            return -direction * lag;
        case PairKind::RackChild:
        case PairKind::RackParent:
            return 0;
    }
    // Reached only for a PairKind value outside the listed enumerators.
    return 0;
}

double axleRotation(double thetaP, double w, bool takesPhase) {
    return takesPhase ? thetaP + w : thetaP;
}

double meshChildRotation(PairKind kind, double thetaP, int Np, int Nc, double w, double tau) {
    // A child with no teeth (Nc ≤ 0) takes the parent's rotation as it is, so there is no division
    // by zero.
    if (Nc <= 0) return thetaP;
    const double ratio = double(Np) / Nc;
    switch (kind) {
        // Both turn opposite ways; the constant puts a child space (π/Nc off its tooth 0)
        // against the parent tooth that points along w.
        case PairKind::External:
            // Worked example: Np = 20, Nc = 10 gives ratio 2. The child turns −2 rad per rad of
            // the parent. With thetaP = w = tau = 0 it sits at π + π/10.
            return -ratio * thetaP + w + kPi + kPi / Nc + ratio * w + tau;
        // The ring turns with the pinion; its space 0 faces the pinion from the ring's centre,
        // which lies at w + π from the pinion.
        case PairKind::RingChild:
            return ratio * thetaP + (w + kPi) - ratio * (w + kPi) + tau;
        case PairKind::RingParent:
            // A pinion inside its ring (parent is the ring): the ring's centre is the reference,
            // so the offset is w, not w + π.
            return ratio * thetaP + w - ratio * w + tau;
        case PairKind::RackChild:
        case PairKind::RackParent:
            return thetaP;
    }
    return thetaP;
}

// The rack has travelled 0 when the gear stands at the connection angle, and it moves r mm per rad
// beyond it. For example, r = 10 and thetaP = w + 0.5 give 5 mm.
double rackTravel(double r, double thetaP, double w) {
    return r * thetaP - r * w;
}

double gearOnRackRotation(double T, double r, double psi, double P) {
    // A zero, negative or NaN radius fails r > 0 and leaves the gear at the rack heading.
    if (!(r > 0)) return psi;
    // Travel T equal to the contact distance P gives psi. For example, r = 10, T = 15 and P = 5
    // give psi + 1 rad.
    return T / r + psi - P / r;
}

std::optional<PairKind> pairKindOf(document::Kind parent, document::Kind child) {
    using document::Kind;
    if (parent == Kind::Gear && child == Kind::Gear) return PairKind::External;
    if (parent == Kind::Gear && child == Kind::Internal) return PairKind::RingChild;
    if (parent == Kind::Internal && child == Kind::Gear) return PairKind::RingParent;
    if (parent == Kind::Gear && child == Kind::Rack) return PairKind::RackChild;
    if (parent == Kind::Rack && child == Kind::Gear) return PairKind::RackParent;
    // Any other pairing, such as ring with ring, rack with rack, or a ring with a rack, has no
    // mesh kind.
    return std::nullopt;
}

ChildPlacement placeRoot(const document::Object& root, double rotation) {
    ChildPlacement place;
    place.centre = {root.x.value_or(0), root.y.value_or(0)};
    // A root rack keeps rotation 0 and gets only the free frame.
    if (document::kindOf(root) == document::Kind::Rack)
        place.rack = freeRackFrame(place.centre);
    else
        place.rotation = rotation;
    return place;
}

ChildPlacement placeChild(const document::Object& child, const PlacedParent& parent,
                          const ChildTeeth& teeth, const MeshPair* pair, int direction,
                          std::optional<double> takeUp) {
    const document::Kind kind = document::kindOf(child);
    const Point X = parent.attachment.centre;
    const double thetaP = parent.attachment.rotation;
    const double w = child.angle;
    // The default is the parent's centre and rotation. That is the result for a mesh link with no
    // pair record or one marked noMesh.
    ChildPlacement place;
    place.centre = X;
    place.rotation = thetaP;
    const bool mesh = child.connection == document::Connection::Mesh;
    if (!mesh) {
        place.rotation = axleRotation(thetaP, w, takesAxlePhase(kind));
    } else if (pair && !pair->noMesh) {
        // A given take-up, even 0, replaces the reference one entirely.
        const double tau = takeUp.value_or(referenceTakeUp(*pair, direction));
        switch (pair->kind) {
            case PairKind::External:
            case PairKind::RingChild:
            case PairKind::RingParent:
                place.centre = meshChildCentre(X, pair->a, w);
                place.rotation = meshChildRotation(pair->kind, thetaP, parent.N, teeth.N, w, tau);
                break;
            case PairKind::RackChild:
                place.rack = rackFrameUnderGear(X, pair->a, w);
                place.centre = place.rack->origin;
                place.rotation = 0;
                // The rack's travel comes from the parent gear's reference radius and rotation.
                // Its own rotation stays 0.
                place.travel = rackTravel(parent.r, thetaP, w);
                break;
            case PairKind::RackParent: {
                // A rack parent without a frame is treated as a free rack at its attachment
                // centre.
                const RackFrame frame = parent.rack.value_or(freeRackFrame(X));
                // For a gear on a rack, the connection angle w serves as the distance P in mm
                // along the rack. The pair's a is the offset from the reference line.
                place.centre = gearOnRackCentre(frame, w, pair->a);
                place.rotation = gearOnRackRotation(parent.travel, teeth.r, frame.heading, w);
                place.heading = frame.heading;
                break;
            }
        }
    }
    // Any rack still without a frame gets the free frame at its centre. This covers axle links,
    // mesh links without a pair, and noMesh pairs.
    if (kind == document::Kind::Rack && !place.rack) {
        place.rack = freeRackFrame(place.centre);
        place.rotation = 0;
    }
    return place;
}

namespace {

// Tip radius of an object's gear or ring geometry; 0 for anything else.
double tipOf(const pass::GeometryResult& geo, ObjectId id) {
    const auto it = geo.objects.find(id);
    if (it == geo.objects.end()) return 0;
    if (const auto* gear = std::get_if<pass::GearGeometry>(&it->second)) return gear->ra;
    if (const auto* ring = std::get_if<pass::InternalGeometry>(&it->second)) return ring->ra;
    return 0;
}

geometry::RackMode rackMode(document::RackDisplay display) {
    switch (display) {
        case document::RackDisplay::Length:
            return geometry::RackMode::Length;
        case document::RackDisplay::Cut:
            return geometry::RackMode::Cut;
        case document::RackDisplay::Fade:
            return geometry::RackMode::Fade;
    }
    // Reached only for a display value outside the listed enumerators.
    return geometry::RackMode::Fade;
}

}  // namespace

std::optional<geometry::RackWindow> rackWindowOf(const document::Document& doc,
                                                 const pass::GeometryResult& geo, ObjectId rackId) {
    const document::Object* object = document::findObject(doc, rackId);
    const auto it = geo.objects.find(rackId);
    if (!object || it == geo.objects.end()) return std::nullopt;
    const auto* rack = std::get_if<pass::RackGeometry>(&it->second);
    const auto* params = std::get_if<document::RackParams>(&object->params);
    // A rack object whose geometry lacks the rack profile yields no window, as does one without
    // rack parameters.
    if (!rack || !rack->rack || !params) return std::nullopt;
    geometry::RackWindowInput in{.mode = rackMode(params->display),
                                 .p = rack->rack->p,
                                 .teeth = rack->teeth,
                                 .endMargin = params->endMargin,
                                 .parentTip = object->parentId ? tipOf(geo, *object->parentId) : 0};
    // Only children in mesh take part. Each one's connection angle is its contact distance along
    // the rack.
    for (const document::Object* child : document::childrenOf(doc, rackId))
        if (child->connection == document::Connection::Mesh)
            in.children.push_back({.position = child->angle, .tip = tipOf(geo, child->id)});
    return geometry::rackWindow(in);
}

}  // namespace dentara::solver
