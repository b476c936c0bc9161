// The design document: settings, drives and the tree of objects, plus the read-only tree
// queries every traversal uses. The operations that change the tree are in editing.h.
// The document is a plain value: copying it copies everything, and nothing in it is computed.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/document/enum_text.h"
#include "core/document/kinds.h"
#include "core/document/object.h"
#include "core/document/settings.h"
#include "core/document/unknown_members.h"

namespace dentara::document {

// ---- Drives ----------------------------------------------------------------------------------

// What a drive turns: drive 1 turns the root (no member); a further drive turns one member of a
// planetary set.
struct DriveTarget {
    ObjectId objectId{};
    std::optional<Member> member{};
    friend bool operator==(const DriveTarget&, const DriveTarget&) = default;
};

enum class LoadMode { Torque, Power };

template <>
struct EnumText<LoadMode> {
    static constexpr std::array<std::pair<LoadMode, std::string_view>, 2> names = {{
        {LoadMode::Torque, "torque"},
        {LoadMode::Power, "power"},
    }};
};

struct DriveLoad {
    LoadMode mode = LoadMode::Torque;
    double value = 0;  // N·m for torque, W for power
    friend bool operator==(const DriveLoad&, const DriveLoad&) = default;
};

// A default-constructed drive (apart from id and target) is what a new planetary-member drive
// starts with: standing still, no load.
struct Drive {
    DriveId id{};  // unique among drives, taken from Document::nextDriveId
    DriveTarget target{};
    double rpm = 0;  // signed, positive turns counter-clockwise
    DriveLoad load{};
    // Members of a loaded file that this program does not know, in their order.
    UnknownMembers extra{};
    friend bool operator==(const Drive&, const Drive&) = default;
};

// Drive 1 of a new document: turns object 1 at 6 rpm against 1 N·m.
Drive defaultDrive();

// ---- Remembered view -------------------------------------------------------------------------

enum class ViewMode { TwoD, ThreeD };

template <>
struct EnumText<ViewMode> {
    static constexpr std::array<std::pair<ViewMode, std::string_view>, 2> names = {{
        {ViewMode::TwoD, "2d"},
        {ViewMode::ThreeD, "3d"},
    }};
};

struct View2d {
    Point c{};     // world point at the centre of the stage, mm
    double k = 1;  // world mm per screen pixel
    friend bool operator==(const View2d&, const View2d&) = default;
};

struct View3d {
    std::array<double, 3> t{};  // camera target, mm
    double y = 0;               // yaw, rad
    double p = 0;               // pitch, rad
    double d = 0;               // camera distance, mm
    friend bool operator==(const View3d&, const View3d&) = default;
};

// The 2-D and 3-D view captured from the live views when the document is saved.
struct View {
    ViewMode mode = ViewMode::TwoD;
    View2d v2{};
    std::optional<View3d> v3{};  // only when the 3-D view was available
    friend bool operator==(const View&, const View&) = default;
};

// ---- Document --------------------------------------------------------------------------------

// A default-constructed Document has no drives and no objects; defaultDocument() is the new
// design. The scalar defaults are those of the new design.
struct Document {
    int version = 1;  // format version, always 1
    Settings settings{};
    std::vector<Drive> drives{};           // drives[0] turns the root; the rest planetary members
    std::map<ObjectId, Object> objects{};  // keyed by id, so iteration is in ascending id
    ObjectId rootId{1};                    // the root object, "the driver"
    ObjectId nextId{2};                    // greater than every id in objects; only grows
    DriveId nextDriveId{2};                // greater than every drive id
    std::optional<ObjectId> selectedId = ObjectId{1};
    std::optional<View> view{};
    // Top-level members of a loaded file that this program does not know, in their order.
    UnknownMembers extra{};
    friend bool operator==(const Document&, const Document&) = default;
};

// One 15-tooth, module 2 spur gear at the origin as the root and driver, turned by drive 1,
// selected; settings at their defaults.
Document defaultDocument();

// `target` with the eleven view settings of `source`; everything else of `target` is kept.
// Used when an undo step, a new document or a shared link replaces the open document, so that
// the user's way of looking at designs survives the replacement.
Document copyViewSettings(Document target, const Document& source);

// The object with that id, or null. The pointer stays valid until that object is erased.
const Object* findObject(const Document& doc, ObjectId id);
Object* findObject(Document& doc, ObjectId id);

// The objects whose parent is `id`, in ascending id: the order of every walk over the tree.
// Empty for a leaf or an id that names no object.
std::vector<const Object*> childrenOf(const Document& doc, ObjectId id);

// The parent object; null for the root, for an id that names no object, and for an object
// whose parent id names no object.
const Object* parentOf(const Document& doc, ObjectId id);

}  // namespace dentara::document
