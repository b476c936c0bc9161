// The simulation clock: drive angles advanced once per display frame, starting and stopping
// with an eased speed, freezing and resetting, and turning a part by hand with a throw when it
// is let go. Time stamps are passed in (s); nothing here reads a clock. What is drawn from the
// angles is the views' business; the forms come from kinematics.h.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/common/point.h"
#include "core/mesh/forms.h"
#include "core/solver/kinematics.h"

namespace dentara::solver {

// Longest frame step, s: a stalled frame never makes parts jump further than this.
inline constexpr double kMaxFrameStep = 0.1;
// Time constant of starting and stopping, s.
inline constexpr double kSpeedEasing = 0.35;
// The speed snaps to its target once closer than this.
inline constexpr double kSpeedSnap = 0.001;
// A turn let go within this long (s) of the pointer's last move is thrown.
inline constexpr double kThrowWindow = 0.08;
// Fastest throw, rad/s of the drive angle.
inline constexpr double kMaxThrow = 40;
// A throw slower than this (rad/s) is no throw: it ends, or is never started.
inline constexpr double kThrowStop = 0.05;
// Time constant of a coasting throw's slowing, s.
inline constexpr double kThrowEasing = 0.7;

// A part held by the hand.
struct HandTurn {
    DriveHand part{};
    Point pivot{};          // the centre the pointer turns the part about, mm
    std::size_t drive = 0;  // the drive the hand moves (0-based)
    Point grab{};           // the pointer where the turn started, mm
    // The pointer's angle about the pivot less the part's angle, rad. Settled at the first hand
    // step, against the forms solved after the hand took the part.
    std::optional<double> offset{};
    Point goal{};                      // where the pointer is now, mm
    std::optional<double> lastMove{};  // time of the pointer's last move, s
    double velocity = 0;               // the drive's hand velocity, rad/s, smoothed
    friend bool operator==(const HandTurn&, const HandTurn&) = default;
};

// A part let go while moving: it coasts on its drive.
struct Throw {
    std::size_t drive = 0;
    double velocity = 0;  // rad/s of the drive angle
    friend bool operator==(const Throw&, const Throw&) = default;
};

struct ClockState {
    double speed = 1;                      // 0 to 1: the share of every drive's rpm that runs
    double targetSpeed = 1;                // what speed eases towards
    std::vector<double> thetas{};          // drive angles, rad, in drive order
    std::vector<int> driveDirs{};          // per drive: ±1 of its last hand turn, 0 when unset
    std::optional<DriveHand> driveHand{};  // the part last turned by hand
    std::optional<double> lastFrame{};     // time stamp of the previous frame, s
    std::optional<HandTurn> hand{};        // while a part is held
    std::optional<Throw> thrown{};         // while a thrown part coasts
    friend bool operator==(const ClockState&, const ClockState&) = default;
};

// What an operation leaves: the clock, and whether the train must be solved again (with the
// clock's driveDirs and driveHand) before the next frame is drawn, because the hand part or a
// hand direction changed.
struct ClockChange {
    ClockState clock{};
    bool resolve = false;
};

// Stopped: speed and target both 0. Only then can a part be turned by hand.
bool isStopped(const ClockState& clock);

// Every drive's angle (rad) `seconds` after rest with the train at full speed: rpm·2π/60 per
// second.
std::vector<double> driveAnglesAfter(const Kinematics& kin, double seconds);

// The drive angles and hand directions lengthened with zeros, or cut, to `drives`.
ClockState fitDrives(ClockState clock, std::size_t drives);

// One display frame at time `now` (s): dt = min(0.1, now − previous frame), 0 on the first frame
// and when time did not advance; eases the speed, advances every drive by rpm·2π/60·dt·speed,
// takes a hand step while a part is held and moves a coasting throw.
ClockChange frameStep(ClockState clock, const Kinematics& kin, double now);

// Stops a running clock or starts a stopped one (both ease). Any throw ends; starting also ends
// a hand turn and forgets the hand directions and the hand part.
ClockChange startStop(ClockState clock);

// Stops at once; any throw ends.
ClockState freeze(ClockState clock);

// As freeze, and every drive angle returns to 0; the hand turn, the hand directions and the
// hand part are cleared.
ClockChange resetAnimation(ClockState clock);

// The form a hand grabbing `part` turns and the pivot it turns about: a planetary set's sun or
// ring about the set's centre; any other object's rot about its centre. Nothing for a planet, a
// rack, a wheel of a chain or belt set, and an object without a state.
struct Grip {
    RotationForm form{};
    Point pivot{};
};
std::optional<Grip> gripOf(const Kinematics& kin, DriveHand part);

// Takes hold of `part` at the pointer's world point (mm). Refused (nothing)
// while the clock is not stopped, for a part that cannot be grabbed, and for one no drive moves
// (every coefficient 1e-9 or less); the turned drive is the one with the largest coefficient.
// Ends any throw; solve again when `resolve` says so.
std::optional<ClockChange> startTurn(ClockState clock, const Kinematics& kin, DriveHand part,
                                     Point pointer);

// The pointer moved to `pointer` at `now`.
ClockState moveTurn(ClockState clock, Point pointer, double now);

// Moves the held part a `fraction` (0 to 1) of the way to the pointer by moving its drive, and
// smooths the hand velocity over the frame time dt (s). The velocity is left alone when dt is
// not positive, so a first or repeated frame never divides by zero.
ClockChange handStep(ClockState clock, const Kinematics& kin, double fraction, double dt);

// Lets go at `now`: a part whose pointer moved within the last 0.08 s is thrown with the hand
// velocity (at most 40 rad/s) when that exceeds 0.05 rad/s; otherwise one last hand step puts it
// exactly under the pointer. The hand directions and the hand part stay.
ClockChange endTurn(ClockState clock, const Kinematics& kin, double now);

}  // namespace dentara::solver
