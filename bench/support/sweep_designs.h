// The large designs of a hostile-input sweep of dentara-cli, rebuilt for the benchmarks: 4,999
// planetary sets that each drive a member of their own, 5,000 meshing gears, and 60 MiB of
// part names.
#pragma once

#include <sys/resource.h>

#include <string>

#include "core/document/document.h"
#include "core/document/drives.h"

namespace dentara::bench {

// How the sets hang together: all on the root's axle, or each on the one before.
enum class SetLayout { Star, Chain };

// The default gear as root and `sets` planetary sets on axles. Alternate sets drive their ring
// or their sun with a drive of their own (the other member then is the input), so the design
// has one drive per set besides drive 1, each at a speed of its own.
inline document::Document planetarySets(int sets, SetLayout layout) {
    document::Document doc = document::defaultDocument();
    for (int i = 2; i <= sets + 1; ++i) {
        const ObjectId id{i};
        document::Object set = document::newObject(document::Kind::Planetary, id);
        set.parentId = layout == SetLayout::Star ? ObjectId{1} : ObjectId{i - 1};
        set.connection = document::Connection::Axle;
        auto& p = std::get<document::PlanetaryParams>(set.params);
        if (i % 2 == 0)
            p.roles = {.sun = document::Role::Input,
                       .carrier = document::Role::Output,
                       .ring = document::Role::Input2};
        else
            p.roles = {.sun = document::Role::Input2,
                       .carrier = document::Role::Output,
                       .ring = document::Role::Input};
        doc.objects[id] = set;
    }
    doc.nextId = ObjectId{sets + 2};
    document::normaliseDrives(doc);
    for (std::size_t i = 1; i < doc.drives.size(); ++i) doc.drives[i].rpm = 1 + double(i % 7);
    return doc;
}

// `gears` spur gears, each meshing with the one before, 15 and 40 teeth in turn.
inline document::Document meshingGears(int gears) {
    document::Document doc = document::defaultDocument();
    for (int i = 2; i <= gears; ++i) {
        const ObjectId id{i};
        document::Object gear = document::newObject(document::Kind::Gear, id);
        gear.parentId = ObjectId{i - 1};
        gear.connection = document::Connection::Mesh;
        gear.angle = 0.5 * i;
        std::get<document::GearParams>(gear.params).N = i % 2 == 0 ? 40 : 15;
        doc.objects[id] = gear;
    }
    doc.nextId = ObjectId{gears + 1};
    return doc;
}

// About 60 MiB of design: 5,000 gears on the root's axle, each named with 6,000 "é".
inline document::Document longNames() {
    document::Document doc = document::defaultDocument();
    std::string name;
    for (int i = 0; i < 6000; ++i) name += "\xC3\xA9";
    for (int i = 2; i <= 5000; ++i) {
        document::Object gear = document::newObject(document::Kind::Gear, ObjectId{i});
        gear.parentId = ObjectId{1};
        gear.connection = document::Connection::Axle;
        gear.name = name;
        doc.objects[gear.id] = gear;
    }
    doc.nextId = ObjectId{5001};
    return doc;
}

// The process's peak memory so far, MiB: one benchmark case per run tells that case's peak.
inline double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;  // kB on Linux
}

}  // namespace dentara::bench
