// Records to JSON, member by member in the order a new document has them.
#include "persist/document_json.h"

#include <string>
#include <variant>

#include "persist/json_value.h"
#include "persist/unknown_members.h"

namespace dentara::persist {

using Json = nlohmann::ordered_json;
using namespace document;

namespace {

Json optionalNumber(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}

template <TextEnum E>
Json word(E value) {
    return std::string(toString(value));
}

Json holeJson(const Hole& h) {
    Json j = Json::object();
    j["type"] = word(h.type);
    j["d"] = h.d;
    if (h.flat) j["flat"] = *h.flat;
    if (h.af) j["af"] = *h.af;
    if (h.angle) j["angle"] = *h.angle;
    if (h.size) j["size"] = *h.size;
    if (h.count) j["count"] = *h.count;
    if (h.bcd) j["bcd"] = *h.bcd;
    if (h.bore) j["bore"] = *h.bore;
    if (h.clearance) j["clearance"] = *h.clearance;
    return j;
}

Json screwsJson(const Screws& s) {
    Json j = Json::object();
    j["count"] = s.count;
    j["r"] = s.r;
    j["d"] = s.d;
    j["angle"] = s.angle;
    return j;
}

Json hubJson(const Hub& h) {
    Json j = Json::object();
    j["side"] = word(h.side);
    j["d"] = h.d;
    j["w"] = h.w;
    return j;
}

Json helixJson(const Helix& h) {
    Json j = Json::object();
    j["form"] = word(h.form);
    j["angle"] = h.angle;
    j["hand"] = word(h.hand);
    j["gap"] = optionalNumber(h.gap);
    return j;
}

Json rolesJson(const Roles& r) {
    Json j = Json::object();
    j["sun"] = word(r.sun);
    j["carrier"] = word(r.carrier);
    j["ring"] = word(r.ring);
    return j;
}

void addParams(Json& j, const GearParams& p) {
    j["N"] = p.N;
    j["module"] = p.module;
    j["pressureAngle"] = p.pressureAngle;
    j["shift"] = p.shift;
    j["backlash"] = p.backlash;
    j["thickness"] = p.thickness;
    j["hole"] = holeJson(p.hole);
    j["screws"] = screwsJson(p.screws);
    j["helix"] = helixJson(p.helix);
}

void addParams(Json& j, const InternalParams& p) {
    j["N"] = p.N;
    j["module"] = p.module;
    j["pressureAngle"] = p.pressureAngle;
    j["shift"] = p.shift;
    j["backlash"] = p.backlash;
    j["rim"] = p.rim;
    j["thickness"] = p.thickness;
    j["screws"] = screwsJson(p.screws);
    j["helix"] = helixJson(p.helix);
}

void addParams(Json& j, const RackParams& p) {
    j["teeth"] = p.teeth;
    j["module"] = p.module;
    j["pressureAngle"] = p.pressureAngle;
    j["bodyHeight"] = p.bodyHeight;
    j["thickness"] = p.thickness;
    j["display"] = word(p.display);
    j["endMargin"] = optionalNumber(p.endMargin);
    j["helix"] = helixJson(p.helix);
}

void addParams(Json& j, const PlanetaryParams& p) {
    j["sunN"] = p.sunN;
    j["planetN"] = p.planetN;
    j["ringN"] = p.ringN;
    j["planets"] = p.planets;
    j["module"] = p.module;
    j["pressureAngle"] = p.pressureAngle;
    j["backlash"] = p.backlash;
    j["autoShift"] = p.autoShift;
    j["rim"] = p.rim;
    j["thickness"] = p.thickness;
    j["roles"] = rolesJson(p.roles);
    j["sunHole"] = holeJson(p.sunHole);
    j["planetHole"] = holeJson(p.planetHole);
    j["ringScrews"] = screwsJson(p.ringScrews);
    j["helix"] = helixJson(p.helix);
}

void addParams(Json& j, const ChainParams& p) {
    j["chain"] = p.chain;
    Json wheels = Json::array();
    for (const ChainWheel& w : p.wheels) {
        Json wj = Json::object();
        wj["N"] = w.N;
        wj["hole"] = holeJson(w.hole);
        wj["screws"] = screwsJson(w.screws);
        wj["hub"] = hubJson(w.hub);
        wheels.push_back(std::move(wj));
    }
    j["wheels"] = std::move(wheels);
    j["distanceTarget"] = p.distanceTarget;
    j["chamfer"] = optionalNumber(p.chamfer);
    j["helix"] = helixJson(p.helix);
}

void addParams(Json& j, const BeltParams& p) {
    j["belt"] = p.belt;
    Json wheels = Json::array();
    for (const BeltWheel& w : p.wheels) {
        Json wj = Json::object();
        wj["N"] = w.N;
        wj["D"] = w.D;
        wj["hole"] = holeJson(w.hole);
        wj["screws"] = screwsJson(w.screws);
        wheels.push_back(std::move(wj));
    }
    j["wheels"] = std::move(wheels);
    j["distanceTarget"] = p.distanceTarget;
    j["thickness"] = p.thickness;
    j["helix"] = helixJson(p.helix);
}

Json viewJson(const View& v) {
    Json j = Json::object();
    j["mode"] = word(v.mode);
    j["v2"] = Json::object();
    j["v2"]["c"] = Json::array({v.v2.c.x, v.v2.c.y});
    j["v2"]["k"] = v.v2.k;
    if (v.v3) {
        Json v3 = Json::object();
        v3["t"] = Json::array({v.v3->t[0], v.v3->t[1], v.v3->t[2]});
        v3["y"] = v.v3->y;
        v3["p"] = v.v3->p;
        v3["d"] = v.v3->d;
        j["v3"] = std::move(v3);
    }
    return j;
}

}  // namespace

Json settingsJson(const Settings& s) {
    Json j = Json::object();
    j["unitSystem"] = word(s.unitSystem);
    j["scale"] = s.scale;
    j["theme"] = word(s.theme);
    j["grid"] = s.grid;
    j["guides"] = s.guides;
    j["labels"] = s.labels;
    j["centerMarks"] = s.centerMarks;
    j["curveTypes"] = s.curveTypes;
    j["bezierNodes"] = s.bezierNodes;
    j["lineOfAction"] = s.lineOfAction;
    j["lostMotion"] = s.lostMotion;
    j["visibility"] = word(s.visibility);
    j["projection"] = word(s.projection);
    j["curveTolerance"] = s.curveTolerance;
    appendUnknown(j, s.extra);
    return j;
}

Json driveJson(const Drive& d) {
    Json j = Json::object();
    j["id"] = d.id.value;
    Json target = Json::object();
    target["objectId"] = d.target.objectId.value;
    target["member"] = d.target.member ? word(*d.target.member) : Json(nullptr);
    j["target"] = std::move(target);
    j["rpm"] = d.rpm;
    Json load = Json::object();
    load["mode"] = word(d.load.mode);
    load["value"] = d.load.value;
    j["load"] = std::move(load);
    appendUnknown(j, d.extra);
    return j;
}

Json objectJson(const Object& o) {
    Json j = Json::object();
    j["id"] = o.id.value;
    j["type"] = word(kindOf(o));
    j["name"] = o.name;
    j["parentId"] = o.parentId ? Json(o.parentId->value) : Json(nullptr);
    j["connection"] = o.connection ? word(*o.connection) : Json(nullptr);
    j["angle"] = o.angle;
    j["loadShare"] = optionalNumber(o.loadShare);
    std::visit([&j](const auto& p) { addParams(j, p); }, o.params);
    if (o.x) j["x"] = *o.x;
    if (o.y) j["y"] = *o.y;
    appendUnknown(j, o.extra);
    return j;
}

Json documentJson(const Document& doc) {
    Json j = Json::object();
    j["version"] = doc.version;
    j["settings"] = settingsJson(doc.settings);
    Json drives = Json::array();
    for (const Drive& d : doc.drives) drives.push_back(driveJson(d));
    j["drives"] = std::move(drives);
    Json objects = Json::object();
    for (const auto& [id, object] : doc.objects)
        appendMember(objects, std::to_string(id.value), objectJson(object));
    j["objects"] = std::move(objects);
    j["rootId"] = doc.rootId.value;
    j["nextId"] = doc.nextId.value;
    j["nextDriveId"] = doc.nextDriveId.value;
    j["selectedId"] = doc.selectedId ? Json(doc.selectedId->value) : Json(nullptr);
    if (doc.view) j["view"] = viewJson(*doc.view);
    appendUnknown(j, doc.extra);
    return j;
}

}  // namespace dentara::persist
