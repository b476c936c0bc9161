// Module, pressure angle and helix shared across mesh groups.
#include "core/document/shared_parameters.h"

#include <algorithm>
#include <deque>
#include <set>
#include <variant>

#include "core/document/connections.h"

namespace dentara::document {

namespace {

// Groove limits as fractions of the face width: below 2 % the two halves would touch in any
// print or cut; above 80 % too little face is left to carry teeth.
constexpr double kMinGrooveShare = 0.02;
constexpr double kMaxGrooveShare = 0.8;

void setParameter(Object& object, SharedParameter parameter, double value) {
    std::visit(
        [&](auto& p) {
            if constexpr (requires {
                              p.module;
                              p.pressureAngle;
                          }) {
                if (parameter == SharedParameter::Module)
                    p.module = value;
                else
                    p.pressureAngle = value;
            }
        },
        object.params);
}

std::optional<double> thicknessOf(const Object& object) {
    return std::visit(
        [](const auto& p) -> std::optional<double> {
            if constexpr (requires { p.thickness; })
                return p.thickness;
            else
                return std::nullopt;
        },
        object.params);
}

Hand opposite(Hand hand) {
    return hand == Hand::Right ? Hand::Left : Hand::Right;
}

}  // namespace

void setSharedParameter(Document& doc, ObjectId id, SharedParameter parameter, double value) {
    const Object* object = findObject(doc, id);
    if (object == nullptr) return;
    if (!isToothed(kindOf(*object))) {
        setParameter(*findObject(doc, id), parameter, value);
        return;
    }
    for (ObjectId member : meshGroup(doc, id))
        setParameter(*findObject(doc, member), parameter, value);
}

void adoptMeshParameters(Document& doc, ObjectId id) {
    const Object* object = findObject(doc, id);
    if (object == nullptr) return;
    const Object* parent = parentOf(doc, id);
    if (parent == nullptr || !isToothed(kindOf(*object)) || !isToothed(kindOf(*parent))) return;

    const ObjectId parentId = parent->id;
    const double module = *moduleOf(*parent);  // every toothed kind has both
    const double pressureAngle = *pressureAngleOf(*parent);
    for (ObjectId member : meshGroup(doc, id)) {
        Object& target = *findObject(doc, member);
        setParameter(target, SharedParameter::Module, module);
        setParameter(target, SharedParameter::PressureAngle, pressureAngle);
    }
    propagateHelix(doc, parentId);
}

void propagateHelix(Document& doc, ObjectId id, const HelixChanges& changes) {
    Object* object = findObject(doc, id);
    if (object == nullptr) return;
    const Kind kind = kindOf(*object);
    Helix& helix = helixOf(*object);
    if (changes.form) helix.form = *changes.form;
    if (changes.angle) helix.angle = *changes.angle;
    if (changes.hand) helix.hand = *changes.hand;
    if (changes.gap) helix.gap = *changes.gap;
    if (isWheelSet(kind)) helix.form = HelixForm::Spur;
    if (!isToothed(kind)) return;

    // Mesh links form a tree (they are links of the object tree), so the breadth-first walk
    // reaches each member once and the alternation of hands can never contradict itself.
    const Helix first = helix;
    std::set<ObjectId> reached{id};
    std::deque<ObjectId> queue{id};
    while (!queue.empty()) {
        const ObjectId current = queue.front();
        queue.pop_front();
        const Kind currentKind = kindOf(*findObject(doc, current));
        const Hand currentHand = helixOf(*findObject(doc, current)).hand;
        for (ObjectId partner : meshPartners(doc, current)) {
            if (!reached.insert(partner).second) continue;
            Object& next = *findObject(doc, partner);
            Helix& h = helixOf(next);
            h.form = first.form;
            h.angle = first.angle;
            h.gap = first.gap;
            // Two external gears turn opposite ways, so their teeth slope opposite ways to
            // mesh; a pinion in a ring and a gear on a rack share the slope.
            const bool external = currentKind == Kind::Gear && kindOf(next) == Kind::Gear;
            h.hand = external ? opposite(currentHand) : currentHand;
            queue.push_back(partner);
        }
    }
}

double grooveWidth(const Object& object) {
    const std::optional<double> thickness = thicknessOf(object);
    if (!thickness) return 0;
    const double gap = helixOf(object).gap.value_or(*thickness / 4);
    // min/max rather than clamp: a damaged face width below zero must not invert the bounds.
    return std::min(std::max(gap, kMinGrooveShare * *thickness), kMaxGrooveShare * *thickness);
}

Hand memberHand(const Object& object, std::optional<SetPart> part) {
    const Hand hand = helixOf(object).hand;
    if (kindOf(object) == Kind::Planetary && part && *part != SetPart::Sun) return opposite(hand);
    return hand;
}

}  // namespace dentara::document
