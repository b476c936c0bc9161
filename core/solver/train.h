// The train as the running program holds it: what a document's geometry, solve, clock, lost
// motion and loads make together, recomputed in one fixed order after every change, and moved
// on once per display frame. The pieces themselves are the neighbouring files; the program's
// state object owns one Train.
#pragma once

#include <optional>

#include "core/common/point.h"
#include "core/document/document.h"
#include "core/geometry/cache.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"
#include "core/solver/lost_motion.h"

namespace dentara::solver {

struct Train {
    pass::GeometryResult geo{};
    Kinematics kin{};
    Loads loads{};
    ClockState clock{};  // the clock runs from the start: speed and target 1
    LostMotion lost{};
};

// After any change of `doc`, in this order: the geometry through the cache; the solve with the
// clock's hand directions and hand part and the take-ups lost motion holds; the drive angles
// sized to the drives (a new drive starts at 0, angles past the last drive go); lost motion
// brought up to date, which solves again with its take-ups (a hand value that no longer reaches
// the root is dropped there); the loads. Geometry and loads change nowhere else. Never throws.
Train refreshTrain(const document::Document& doc, geometry::GeometryCache& cache, Train train);

// A train for a document that replaces the open one: every drive angle 0, no lost motion and
// no hand turn or throw, the clock's speed kept; then refreshTrain.
Train replacedTrain(const document::Document& doc, geometry::GeometryCache& cache,
                    const ClockState& clock);

// One display frame at `now` (s): the clock's frame step (speed easing, drive angles, a hand step
// or a coasting throw), a solve when the step asks for one, then lost motion with what a hand or
// a throw on drive 1 moved it by. A throw that ends lets go of the hand's value.
Train frameTrain(const document::Document& doc, Train train, double now);

// Whether a frame at this moment would change nothing on screen: the clock stopped, no part held
// and nothing coasting. The program stops asking for frames then.
bool isAtRest(const Train& train);

// Start or stop (both ease), stop at once, and back to the rest pose (lost motion forgotten).
Train startStopTrain(const document::Document& doc, Train train);
Train freezeTrain(Train train);
Train resetTrain(const document::Document& doc, Train train);

// Takes hold of `part` at the pointer's world point (mm): nothing while the clock runs and for a
// part that cannot be turned by hand (clock.h, startTurn). The hand takes over the part's lost
// motion value when drive 1 turns it.
std::optional<Train> startHandTurn(const document::Document& doc, Train train, DriveHand part,
                                   Point pointer);
// The pointer moved to `pointer` (mm) at `now` (s) while a part is held; nothing otherwise.
Train moveHandTurn(Train train, Point pointer, double now);
// Lets go at `now` (s): a throw, or one last step under the pointer; without a throw the hand's
// lost motion value is let go.
Train endHandTurn(const document::Document& doc, Train train, double now);

}  // namespace dentara::solver
