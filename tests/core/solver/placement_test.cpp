// Placed meshes: outlines put at the pair's distance and phase never overlap and, without
// backlash, touch; the contact points lie on both flanks. Also where children of a document
// land by their connection.
#include "core/solver/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geometry/rack.h"
#include "support/loop_checks.h"

namespace dentara::solver {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
constexpr double kAlpha = 20 * kDeg;
constexpr double kModule = 2;
constexpr double kFitTol = 0.0005;   // fitting tolerance of every outline here, mm
constexpr double kFlatTol = 0.0001;  // flattening tolerance, mm
// Two fitted outlines may cross by both fit errors and both flattenings.
constexpr double kSlack = 2 * (kFitTol + kFlatTol) + 1e-4;

struct Pose {
    Point centre;
    double rotation = 0;
};

Point toWorld(Point p, Pose pose) {
    return pose.centre + geometry::rotatePoint(p, pose.rotation);
}

Polyline placed(const Loop& loop, Pose pose) {
    Polyline poly = testing::flattenLoop(loop, kFlatTol);
    for (Point& p : poly) p = toWorld(p, pose);
    return poly;
}

using Edges = std::vector<std::pair<Point, Point>>;

// Edges of the polygon with an end where `near` holds.
template <typename Near>
Edges edgesWhere(const Polyline& poly, Near near) {
    Edges out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        if (near(a) || near(b)) out.push_back({a, b});
    }
    return out;
}

Edges edgesNear(const Polyline& poly, Point centre, double radius) {
    return edgesWhere(poly, [&](Point p) { return distance(p, centre) < radius; });
}

double gap(const Edges& a, const Edges& b) {
    double best = INFINITY;
    for (const auto& [p, q] : a) {
        for (const auto& [r, s] : b) {
            // Far pairs cannot beat the best so far.
            if (distance(p, r) > best + distance(p, q) + distance(r, s)) continue;
            best = std::min(best, testing::segmentGap(p, q, r, s));
            if (best == 0) return 0;
        }
    }
    return best;
}

// Deepest vertex of `edges` inside the material `inMaterial` says, measured to `boundary`.
template <typename Inside>
double deepest(const Edges& edges, Inside inMaterial, const Polyline& boundary) {
    double depth = 0;
    for (const auto& e : edges)
        if (inMaterial(e.first))
            depth = std::max(depth, testing::distanceToBoundary(boundary, e.first));
    return depth;
}

struct MeshCheck {
    double depth = 0;  // deepest penetration of either outline into the other, mm
    double gap = 0;    // smallest distance between the outlines, mm
};

// Two solid outlines (material inside each loop): edges of a near b and of b near a.
MeshCheck checkSolids(const Polyline& a, const Edges& aNearB, const Polyline& b,
                      const Edges& bNearA) {
    const auto inB = [&](Point p) { return pointInPolygon(b, p); };
    const auto inA = [&](Point p) { return pointInPolygon(a, p); };
    return {std::max(deepest(aNearB, inB, b), deepest(bNearA, inA, a)), gap(aNearB, bNearA)};
}

geometry::ExternalGear gear(int N, double x, double k, double backlash = 0) {
    return geometry::externalGear({.N = N,
                                   .m = kModule,
                                   .alpha = kAlpha,
                                   .x = x,
                                   .tipReduction = k,
                                   .backlash = backlash / kModule,
                                   .tol = kFitTol});
}

// The drive angles every placed mesh is checked at: tooth pointing at the partner, a space
// pointing at it, and angles in between.
constexpr double kDriveAngles[] = {0, 0.05, 0.131, 0.37, 1.0, 2.5};

// The engine's contact points, taken to the world, lie on both outlines.
void expectContactOnBoth(const MeshEngine& engine, double t, Pose frame, const Polyline& a,
                         const Polyline& b) {
    for (const Flank flank : {Flank::Drive, Flank::Coast}) {
        const std::vector<Point> points = contactPoints(engine, t, flank);
        for (const Point& p : points) {
            const Point w = toWorld(p, frame);
            EXPECT_LT(testing::distanceToBoundary(a, w), kSlack);
            EXPECT_LT(testing::distanceToBoundary(b, w), kSlack);
        }
    }
}

TEST(PlacedMesh, ExternalPairsInterleaveWithoutOverlap) {
    struct Case {
        int z1, z2;
        double x1, x2, backlash1, backlash2, w;
    };
    const Case cases[] = {
        {15, 30, 0, 0, 0, 0, 0},       {15, 30, 0.5, 0, 0, 0, 40 * kDeg},
        {12, 41, 0.6, -0.3, 0, 0, -2}, {24, 24, 0.2, 0.2, 0.1, 0.05, 3},
        {15, 15, -0.5, -0.5, 0, 0, 1},  // clamped: play instead of a tight mesh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.z1 << "/" << c.z2 << " x " << c.x1 << "/" << c.x2);
        const CentreDistance cd = centreDistance(c.z1, c.z2, kModule, kAlpha, c.x1, c.x2, false);
        const geometry::ExternalGear g1 = gear(c.z1, c.x1, cd.k, c.backlash1);
        const geometry::ExternalGear g2 = gear(c.z2, c.x2, cd.k, c.backlash2);
        const MeshPair pair = externalPair(g1, g2, kModule, kAlpha);
        const Point centre1{3, -2};
        const Point centre2 = meshChildCentre(centre1, pair.a, c.w);
        for (const double thetaP : kDriveAngles) {
            SCOPED_TRACE(thetaP);
            const Pose p1{centre1, thetaP};
            const Pose p2{centre2,
                          meshChildRotation(PairKind::External, thetaP, c.z1, c.z2, c.w, 0)};
            const Polyline a = placed(g1.loops[0], p1), b = placed(g2.loops[0], p2);
            const MeshCheck check = checkSolids(a, edgesNear(a, centre2, g2.ra + 0.5), b,
                                                edgesNear(b, centre1, g1.ra + 0.5));
            EXPECT_LT(check.depth, kSlack);
            if (pair.clamped) {
                // So little working angle leaves next to no line of action: the flanks stand
                // apart, but not along it.
                EXPECT_GT(check.gap, kSlack);
            } else {
                // Centred in their play, each flank pair stands half the play apart.
                EXPECT_NEAR(check.gap, pair.engine.halfPlay, kSlack);
            }
            if (pair.engine.halfPlay == 0)
                expectContactOnBoth(pair.engine, thetaP - c.w, {centre1, c.w}, a, b);
        }
    }
}

TEST(PlacedMesh, PinionInsideARingInterleavesWithoutOverlap) {
    struct Case {
        int zp, zr;
        double xp, xr, w;
        PairKind kind;
    };
    const Case cases[] = {
        {18, 50, 0, 0, 0.3, PairKind::RingChild},
        {20, 60, 0.3, 0.1, -1.2, PairKind::RingChild},
        {15, 36, 0.2, 0.6, 2, PairKind::RingParent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zp << " in " << c.zr);
        const geometry::ExternalGear pinion = gear(c.zp, c.xp, 0);
        const geometry::InternalGear ring = geometry::internalGear({.N = c.zr,
                                                                    .m = kModule,
                                                                    .alpha = kAlpha,
                                                                    .x = c.xr,
                                                                    .tol = kFitTol,
                                                                    .cutters = {{c.zp, c.xp}}});
        const bool ringFollows = c.kind == PairKind::RingChild;
        const MeshPair pair = ringFollows ? ringChildPair(pinion, ring, kModule, kAlpha)
                                          : ringParentPair(ring, pinion, kModule, kAlpha);
        const Point parentCentre{-4, 1};
        const Point childCentre = meshChildCentre(parentCentre, pair.a, c.w);
        const Point pinionCentre = ringFollows ? parentCentre : childCentre;
        const Point ringCentre = ringFollows ? childCentre : parentCentre;
        for (const double thetaP : kDriveAngles) {
            SCOPED_TRACE(thetaP);
            const double child = ringFollows
                                     ? meshChildRotation(pair.kind, thetaP, c.zp, c.zr, c.w, 0)
                                     : meshChildRotation(pair.kind, thetaP, c.zr, c.zp, c.w, 0);
            const Pose pinionPose{pinionCentre, ringFollows ? thetaP : child};
            const Pose ringPose{ringCentre, ringFollows ? child : thetaP};
            const Polyline p = placed(pinion.loops[0], pinionPose);
            const Polyline r = placed(ring.loops[0], ringPose);
            // Ring material: inside the rim, outside the toothed loop.
            const auto inRing = [&](Point q) {
                return distance(q, ringCentre) < ring.rOut && !pointInPolygon(r, q);
            };
            const auto inPinion = [&](Point q) { return pointInPolygon(p, q); };
            const Edges pinionNear =
                edgesWhere(p, [&](Point q) { return distance(q, ringCentre) > ring.ra - 0.5; });
            const Edges ringNear = edgesNear(r, pinionCentre, pinion.ra + 0.5);
            EXPECT_LT(deepest(pinionNear, inRing, r), kSlack);
            EXPECT_LT(deepest(ringNear, inPinion, p), kSlack);
            EXPECT_LT(gap(pinionNear, ringNear), kSlack);  // no backlash: they touch
            // The engine's frame: pinion centre, +x away from the ring's centre.
            const double away = ringFollows ? c.w + kPi : c.w;
            expectContactOnBoth(pair.engine, pinionPose.rotation - away, {pinionCentre, away}, p,
                                r);
        }
    }
}

TEST(PlacedMesh, GearOnARackInterleavesWithoutOverlap) {
    const geometry::Rack rack = geometry::rackProfile(kModule, kAlpha, 3);
    for (const double x : {0.0, 0.4}) {
        SCOPED_TRACE(x);
        const geometry::ExternalGear g = gear(20, x, 0);
        for (const bool rackFollows : {true, false}) {
            SCOPED_TRACE(rackFollows ? "rack child" : "rack parent");
            const MeshPair pair = rackFollows ? rackChildPair(g, kModule, kAlpha)
                                              : rackParentPair(g, kModule, kAlpha);
            const double w = 0.7, P = 7.3;
            for (const double motion : kDriveAngles) {
                SCOPED_TRACE(motion);
                RackFrame frame;
                Pose gearPose;
                double travel = 0;
                if (rackFollows) {
                    gearPose = {{1, 2}, motion};
                    frame = rackFrameUnderGear(gearPose.centre, pair.a, w);
                    travel = rackTravel(g.r, motion, w);
                } else {
                    frame = freeRackFrame({-3, 5});
                    travel = motion * 10;
                    gearPose = {gearOnRackCentre(frame, P, pair.a),
                                gearOnRackRotation(travel, g.r, frame.heading, P)};
                }
                // Rack teeth around the contact, moved by the travel.
                const double along = dot(gearPose.centre - frame.origin, frame.ex) - travel;
                const int first = int(std::floor(along / rack.p)) - 4;
                Polyline rackPoly = testing::flattenLoop(
                    geometry::rackOutline(rack, first, first + 8).loop, kFlatTol);
                for (Point& q : rackPoly)
                    q = frame.origin + frame.ex * (q.x + travel) + frame.ey * q.y;
                const Polyline gp = placed(g.loops[0], gearPose);
                // Gear edges below the rack's tip line, rack edges within the gear's tip circle.
                const Edges gearNear = edgesWhere(
                    gp, [&](Point q) { return dot(q - frame.origin, frame.ey) < rack.ha + 0.5; });
                const MeshCheck check = checkSolids(
                    gp, gearNear, rackPoly, edgesNear(rackPoly, gearPose.centre, g.ra + 0.5));
                EXPECT_LT(check.depth, kSlack);
                EXPECT_LT(check.gap, kSlack);
                const double atRack = std::atan2(-frame.ey.y, -frame.ey.x);
                expectContactOnBoth(pair.engine, gearPose.rotation - atRack,
                                    {gearPose.centre, atRack}, gp, rackPoly);
            }
        }
    }
}

TEST(Placement, ChildrenLandByTheirConnection) {
    const PlacedParent parent{
        .kind = document::Kind::Gear, .attachment = {{10, 0}, 0.4}, .N = 15, .r = 15};
    const geometry::ExternalGear g1 = gear(15, 0, 0), g2 = gear(30, 0, 0);
    const MeshPair pair = externalPair(g1, g2, kModule, kAlpha);

    document::Object meshed = document::newObject(document::Kind::Gear, ObjectId{2});
    meshed.parentId = ObjectId{1};
    meshed.connection = document::Connection::Mesh;
    meshed.angle = kPi / 2;
    const ChildPlacement m = placeChild(meshed, parent, {.N = 30, .r = 30}, &pair, 1);
    EXPECT_NEAR(m.centre.x, 10, 1e-12);
    EXPECT_NEAR(m.centre.y, 45, 1e-12);
    EXPECT_NEAR(m.rotation, meshChildRotation(PairKind::External, 0.4, 15, 30, kPi / 2, 0), 1e-12);

    document::Object onAxle = meshed;
    onAxle.connection = document::Connection::Axle;
    onAxle.angle = 0.25;
    const ChildPlacement a = placeChild(onAxle, parent, {.N = 30, .r = 30}, nullptr, 1);
    EXPECT_EQ(a.centre, (Point{10, 0}));
    EXPECT_DOUBLE_EQ(a.rotation, 0.4 + 0.25);

    // A mesh link without a pair record sits on the parent's centre with its rotation.
    const ChildPlacement none = placeChild(meshed, parent, {.N = 30, .r = 30}, nullptr, 1);
    EXPECT_EQ(none.centre, (Point{10, 0}));
    EXPECT_DOUBLE_EQ(none.rotation, 0.4);

    // A rack child gets a frame whose up axis points back at the gear.
    document::Object rackChild = document::newObject(document::Kind::Rack, ObjectId{3});
    rackChild.parentId = ObjectId{1};
    rackChild.connection = document::Connection::Mesh;
    rackChild.angle = -kPi / 2;
    const MeshPair rackPair = rackChildPair(g1, kModule, kAlpha);
    const ChildPlacement r = placeChild(rackChild, parent, {}, &rackPair, 1);
    ASSERT_TRUE(r.rack);
    EXPECT_NEAR(r.rack->origin.y, -15, 1e-12);
    EXPECT_NEAR(r.rack->ey.y, 1, 1e-12);
    EXPECT_NEAR(r.rack->ex.x, 1, 1e-12);
    EXPECT_NEAR(r.travel, 15 * (0.4 + kPi / 2), 1e-12);
}

TEST(Placement, TakeUpFollowsTheMeshDirection) {
    const MeshPair ext = externalPair(gear(15, 0, 0, 0.2), gear(30, 0, 0), kModule, kAlpha);
    EXPECT_DOUBLE_EQ(referenceTakeUp(ext, 1), *ext.lag);
    EXPECT_DOUBLE_EQ(referenceTakeUp(ext, -1), -*ext.lag);
    const geometry::InternalGear ring =
        geometry::internalGear({.N = 50, .m = kModule, .alpha = kAlpha});
    const MeshPair internal = ringChildPair(gear(15, 0, 0, 0.2), ring, kModule, kAlpha);
    EXPECT_DOUBLE_EQ(referenceTakeUp(internal, 1), -*internal.lag);
    EXPECT_EQ(referenceTakeUp(rackChildPair(gear(15, 0, 0, 0.2), kModule, kAlpha), 1), 0);
}

// A faded rack under the default gear (tip radius 17, module 2), with a second gear on it.
TEST(Placement, RackWindowFromTheDocument) {
    document::Document doc = document::defaultDocument();
    document::Object rack = document::newObject(document::Kind::Rack, ObjectId{2});
    rack.parentId = ObjectId{1};
    rack.connection = document::Connection::Mesh;
    doc.objects[rack.id] = rack;
    geometry::GeometryCache cache;
    const auto window = rackWindowOf(doc, pass::buildGeometry(doc, cache), rack.id);
    ASSERT_TRUE(window);
    EXPECT_NEAR(window->x0, -23.2832, 1e-4);
    EXPECT_NEAR(window->x1, 23.2832, 1e-4);
    EXPECT_EQ(window->teeth, 7);

    document::Object rider = document::newObject(document::Kind::Gear, ObjectId{3});
    rider.parentId = rack.id;
    rider.connection = document::Connection::Mesh;
    rider.angle = 40;
    doc.objects[rider.id] = rider;
    doc.nextId = ObjectId{4};
    const auto wider = rackWindowOf(doc, pass::buildGeometry(doc, cache), rack.id);
    ASSERT_TRUE(wider);
    EXPECT_DOUBLE_EQ(wider->hi, 40);
    EXPECT_NEAR(wider->x1, 40 + 17 + 2 * kPi, 1e-9);

    EXPECT_FALSE(rackWindowOf(doc, pass::buildGeometry(doc, cache), ObjectId{1}));
    EXPECT_FALSE(rackWindowOf(doc, pass::buildGeometry(doc, cache), ObjectId{9}));
}

}  // namespace
}  // namespace dentara::solver
