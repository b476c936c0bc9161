// Designs the benchmarks share.
#pragma once

#include <variant>

#include "core/document/document.h"

namespace dentara::bench {

// A long train of gears: each meshes with, or every third sits on the axle of, the one before;
// tooth counts vary from 18 to 57, shifts from 0 to 0.3, and every gear has a 6 mm bore and a
// circle of four screws.
inline document::Document gearTrain(int gears) {
    document::Document doc = document::defaultDocument();
    for (int i = 2; i <= gears; ++i) {
        const ObjectId id{i};
        document::Object gear = document::newObject(document::Kind::Gear, id);
        gear.parentId = ObjectId{i - 1};
        gear.connection = (i % 3 == 0) ? document::Connection::Axle : document::Connection::Mesh;
        gear.angle = 0.3 * i;
        doc.objects[id] = gear;
    }
    doc.nextId = ObjectId{gears + 1};
    for (auto& [id, object] : doc.objects) {
        auto& p = std::get<document::GearParams>(object.params);
        p.N = 18 + (id.value * 7) % 40;
        p.shift = (id.value % 4) * 0.1;
        p.hole = {.type = document::HoleType::Round, .d = 6};
        p.screws = {.count = 4, .r = 8, .d = 2.5, .angle = 0};
    }
    return doc;
}

inline document::Document fiftyGearTrain() {
    return gearTrain(50);
}

// One spur gear of N teeth and module m, selected and driven.
inline document::Document singleGear(int N, double module) {
    document::Document doc = document::defaultDocument();
    auto& p = std::get<document::GearParams>(doc.objects.at(doc.rootId).params);
    p.N = N;
    p.module = module;
    return doc;
}

}  // namespace dentara::bench
