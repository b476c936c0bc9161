// Lost motion: backlash simulated as dead bands. Every mesh, and every planetary set as a whole,
// lets its driven side stand still until the play is taken up; the values held here replace the
// reference take-ups of the kinematic solve. The clock that moves the drive angles and the hand is
// clock.h; the solve that consumes the take-ups is kinematics.h.
#pragma once

#include <compare>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"

namespace dentara::solver {

// A link takes part only when its form's drive-1 coefficient is at least this large, and no
// other drive's coefficient is larger than this: lost motion works on drive 1 alone.
inline constexpr double kLostMotionCoefficientFloor = 1e-12;

// What a held value belongs to. An object's value is an angle of drive 1 as that object sees it
// (the object turns as if drive 1 stood there); a planetary set has a second one, the value of
// its output member, which the set's children follow.
struct PlayKey {
    ObjectId id{};
    bool setOutput = false;  // the output value of planetary set `id`
    friend auto operator<=>(const PlayKey&, const PlayKey&) = default;
};

// The values of the last update, rad of drive 1.
using Play = std::map<PlayKey, double>;

// What one update gives the solve and the clock.
struct Slack {
    // meshTakes: per mesh child, the take-up k·(v − v_parent), rad of the driven member;
    // setTakes: per planetary set, S = k_out·(v_out − v_in)/gain, rad;
    // phases: per object reached, its value (a set's input value).
    HeldValues values{};
    std::optional<double> theta{};  // drive 1's angle a hand value implies, rad
    bool handled = false;           // the hand value reached the root and drove the train
    friend bool operator==(const Slack&, const Slack&) = default;
};

// The application's lost-motion state. Cleared (assigned {}) when the document is replaced and
// by the clock's resetAnimation.
struct LostMotion {
    Play play{};                        // held values
    std::optional<Slack> slack{};       // the last update; nothing while lost motion is off
    std::optional<double> handValue{};  // the held part's value while a hand holds or throws it
    friend bool operator==(const LostMotion&, const LostMotion&) = default;
};

// The setting `lostMotion` is on and some gear, internal gear or planetary set has backlash > 0.
bool lostMotionActive(const document::Document& doc);

// The take-ups a solve should use: the last update's values, or null (reference take-ups).
// Points into `lost`.
const HeldValues* heldValues(const LostMotion& lost);

struct LostMotionUpdate {
    Play play{};  // replaces the held values
    Slack slack{};
};

// One update over the parts that follow drive 1 alone. `kin` is the last solve (with `driveHand`
// as its hand part): only coefficients, lags and reference take-ups are read from it, never the
// take-ups it used. `held` are the values of the previous update; a part without one starts on
// its reference flank. With `handValue` and a hand part that is no planetary set, the hand part
// takes that value and the train is walked backwards to the root through every gap on the way;
// when a link on that path does not follow drive 1 alone, the backward walk is dropped and the
// train follows drive 1's angle `thetas[0]` (0 when missing) as if no hand held it. Parts on a
// branch past a link that does not follow drive 1 alone get no value. Never throws; a drive angle
// that is not finite gives no values at all.
LostMotionUpdate lostMotionUpdate(const document::Document& doc, const Kinematics& kin,
                                  const Play& held, std::span<const double> thetas,
                                  std::optional<DriveHand> driveHand,
                                  std::optional<double> handValue);

struct LostMotionFrame {
    LostMotion lost{};
    std::vector<double> thetas{};  // drive 1 set to the angle a hand value implies
    // The train solved again with the new take-ups, or with the reference take-ups when lost
    // motion just stopped; nothing when lost motion is off and was off before.
    std::optional<Kinematics> kin{};
};

// The update after every recompute and on every frame. Active (lostMotionActive): `handStep`
// (rad of drive 1, what the hand or a throw moved drive 1 by since the last call; `thetas`
// already hold that move) moves the hand value first; when the hand value does not reach the
// root it is dropped and the drive keeps the move. Then the update runs and the train is solved
// with `driveDirs`, `driveHand` and the new take-ups. Not active: any held values, update and
// hand value are forgotten and, if there were any, the train is solved with reference take-ups.
// A handStep that is not finite counts as 0. Never throws.
LostMotionFrame applyLostMotion(const document::Document& doc, const pass::GeometryResult& geo,
                                const Kinematics& kin, LostMotion lost, std::vector<double> thetas,
                                std::span<const int> driveDirs, std::optional<DriveHand> driveHand,
                                double handStep = 0);

// A hand turn started on `part`, moving drive `drive` (0-based): the hand takes the part's held
// value when the drive is drive 1, the part is no planetary set and it holds a value. Otherwise
// `lost` comes back unchanged (and any old hand value is dropped).
LostMotion takeHand(LostMotion lost, const Kinematics& kin, DriveHand part, std::size_t drive);

// The hand let go without a throw, or a throw ended.
LostMotion dropHand(LostMotion lost);

}  // namespace dentara::solver
