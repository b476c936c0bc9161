// Motion over a whole revolution: the solved forms keep every mesh of a train interleaved —
// external pairs, a ring following its pinion, a pinion inside a ring, a rack and a gear riding
// on it — with no overlap beyond the curve tolerance, and tight meshes stay in contact.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "core/document/train_fixtures.h"
#include "core/geometry/rack.h"
#include "core/solver/kinematics.h"
#include "core/solver/placed_meshes.h"  // tests/core/solver

namespace dentara::solver {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;
using testing::Body;
using testing::Material;

constexpr double kPi = std::numbers::pi;
constexpr double kTol = 0.0005;  // the document's curve tolerance, mm
// Two fitted, flattened outlines may cross by both fit errors and both flattenings.
constexpr double kSlack = 2 * (kTol + testing::kFlatten) + 1e-4;

struct Scene {
    document::Document doc;
    pass::GeometryResult geo;
    Kinematics kin;
    std::map<int, Polyline> local;  // flattened toothed loops in their own frames
};

const Polyline& localLoop(Scene& s, int id, const Loop& loop) {
    auto it = s.local.find(id);
    if (it == s.local.end())
        it = s.local.emplace(id, testing::flattenLoop(loop, testing::kFlatten)).first;
    return it->second;
}

const pass::GearGeometry& gearGeo(const Scene& s, int id) {
    return std::get<pass::GearGeometry>(s.geo.objects.at(ObjectId{id}));
}

Body gearBody(Scene& s, int id, std::span<const double> thetas) {
    const ObjectState& st = s.kin.states.at(ObjectId{id});
    return {.poly = testing::placed(localLoop(s, id, gearGeo(s, id).g->loops[0]), {st.x, st.y},
                                    valueAt(*st.rot, thetas)),
            .material = Material::Gear,
            .centre = {st.x, st.y}};
}

Body ringBody(Scene& s, int id, std::span<const double> thetas) {
    const ObjectState& st = s.kin.states.at(ObjectId{id});
    const auto& g = std::get<pass::InternalGeometry>(s.geo.objects.at(ObjectId{id}));
    return {.poly = testing::placed(localLoop(s, id, g.g->loops[0]), {st.x, st.y},
                                    valueAt(*st.rot, thetas)),
            .material = Material::Ring,
            .centre = {st.x, st.y},
            .rOut = g.rOut};
}

// The rack's teeth around `zone`, moved along its frame by the shift of its travel.
Body rackBody(const Scene& s, int id, std::span<const double> thetas, Point zone) {
    const ObjectState& st = s.kin.states.at(ObjectId{id});
    const auto& g = std::get<pass::RackGeometry>(s.geo.objects.at(ObjectId{id}));
    const RackFrame& f = st.rack->frame;
    const double shift =
        geometry::rackShift(*st.rack->window, g.rack->p, valueAt(*st.travel, thetas));
    const int first = int(std::floor((dot(zone - f.origin, f.ex) - shift) / g.rack->p)) - 4;
    Polyline poly = testing::flattenLoop(geometry::rackOutline(*g.rack, first, first + 8).loop,
                                         testing::kFlatten);
    for (Point& q : poly) q = f.origin + f.ex * (q.x + shift) + f.ey * q.y;
    return {.poly = std::move(poly), .material = Material::Rack};
}

TEST(MeshMotion, TrainStaysInterleavedOverARevolution) {
    Scene s;
    s.doc = makeTrain({{1, Kind::Gear},
                       {2, Kind::Gear, 1, Connection::Mesh, 30},
                       {3, Kind::Rack, 1, Connection::Mesh, -90},
                       {4, Kind::Gear, 3, Connection::Mesh, 70},
                       {5, Kind::Internal, 2, Connection::Axle, 10},
                       {6, Kind::Gear, 5, Connection::Mesh, 200},
                       {7, Kind::Internal, 4, Connection::Mesh, 45},
                       {8, Kind::Gear, 2, Connection::Mesh, 100}});
    s.doc.settings.curveTolerance = kTol;
    auto& d = s.doc;
    document::fixtures::gear(d, 1).shift = 0.2;
    document::fixtures::gear(d, 2).N = 31;
    document::fixtures::gear(d, 2).shift = 0.3;
    document::fixtures::gear(d, 4).N = 22;
    document::fixtures::ring(d, 5).N = 60;
    document::fixtures::gear(d, 6).N = 17;
    document::fixtures::gear(d, 6).shift = 0.25;
    document::fixtures::ring(d, 7).N = 51;
    document::fixtures::gear(d, 8).N = 13;
    document::fixtures::gear(d, 8).backlash = 0.3;  // meshes with play: no overlap, no contact
    d.drives[0].rpm = 6;
    geometry::GeometryCache cache;
    s.geo = pass::buildGeometry(d, cache);
    s.kin = solveKinematics(d, s.geo);

    const double m = 2, window = 2.5 * m;
    const int samples = 30;
    for (int i = 0; i < samples; ++i) {
        const std::vector<double> thetas{2 * kPi * (i + 0.37) / samples};
        SCOPED_TRACE(thetas[0]);
        struct Check {
            const char* name;
            Body a, b;
            Point zone;
        };
        const Body g1 = gearBody(s, 1, thetas), g2 = gearBody(s, 2, thetas);
        const Body g4 = gearBody(s, 4, thetas), g6 = gearBody(s, 6, thetas);
        const Body g8 = gearBody(s, 8, thetas);
        const Body r5 = ringBody(s, 5, thetas), r7 = ringBody(s, 7, thetas);
        const auto between = [&](const Body& a, const Body& b, double ra, double rb) {
            const double dist = distance(a.centre, b.centre);
            return a.centre + (b.centre - a.centre) * ((dist + ra - rb) / 2 / dist);
        };
        // Inside a ring: on the line from the ring's centre through the pinion, beyond it.
        const auto inside = [&](const Body& ring, const Body& pinion, double pinionTip) {
            const Point dir = normalize(pinion.centre - ring.centre);
            return pinion.centre + dir * (pinionTip - m);
        };
        // On the rack's reference line, under a gear's centre.
        const RackFrame& frame = s.kin.states.at(ObjectId{3}).rack->frame;
        const auto foot = [&](Point c) { return c - frame.ey * dot(c - frame.origin, frame.ey); };
        const Check checks[] = {
            {"1-2 external", g1, g2, between(g1, g2, gearGeo(s, 1).ra, gearGeo(s, 2).ra)},
            {"2-8 with play", g2, g8, between(g2, g8, gearGeo(s, 2).ra, gearGeo(s, 8).ra)},
            {"1-rack", g1, rackBody(s, 3, thetas, foot(g1.centre)), foot(g1.centre)},
            {"rack-4", g4, rackBody(s, 3, thetas, foot(g4.centre)), foot(g4.centre)},
            {"ring 5-pinion 6", r5, g6, inside(r5, g6, gearGeo(s, 6).ra)},
            {"pinion 4-ring 7", r7, g4, inside(r7, g4, gearGeo(s, 4).ra)},
        };
        // Every mesh sits on the flank its load direction picks: the one with play too.
        for (const Check& c : checks) {
            SCOPED_TRACE(c.name);
            const testing::MeshCheck r =
                testing::checkMesh(c.a, c.b, c.zone, window, window + 3 * m);
            EXPECT_LT(r.depth, kSlack);
            EXPECT_LT(r.gap, kSlack);
        }
    }
}

}  // namespace
}  // namespace dentara::solver
