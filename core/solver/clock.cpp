// The simulation clock and the hand: frame steps, easing, throws and the hand's chase of the
// pointer.
#include "core/solver/clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/units/conversions.h"

namespace dentara::solver {

namespace {

// Remainder rounds ties to the even quotient: for a = 3π it gives −π, which the next step lifts to
// π, keeping the result in (−π, π].
constexpr double kPi = std::numbers::pi;
// The hand leaves errors this small (rad) alone, so a held part comes to rest.
constexpr double kHandDeadband = 1e-9;

// Into (−π, π].
double wrapAngle(double a) {
    double r = std::remainder(a, 2 * kPi);
    if (r <= -kPi) r += 2 * kPi;
    return r;
}

double angleAbout(Point pivot, Point p) {
    return std::atan2(p.y - pivot.y, p.x - pivot.x);
}

// Reports whether there was a held drive or any non-zero direction to clear, so callers know the
// kinematics need resolving.
bool forgetHand(ClockState& clock) {
    const bool had =
        clock.driveHand.has_value() ||
        std::any_of(clock.driveDirs.begin(), clock.driveDirs.end(), [](int d) { return d != 0; });
    clock.driveHand.reset();
    std::fill(clock.driveDirs.begin(), clock.driveDirs.end(), 0);
    return had;
}

// Grows the angle and direction lists so that index drive is valid; it never shrinks them.
void ensureDrive(ClockState& clock, std::size_t drive) {
    if (clock.thetas.size() <= drive) clock.thetas.resize(drive + 1, 0.0);
    if (clock.driveDirs.size() <= drive) clock.driveDirs.resize(drive + 1, 0);
}

}  // namespace

// A clock still easing down to zero is not stopped.
bool isStopped(const ClockState& clock) {
    return clock.speed == 0 && clock.targetSpeed == 0;
}

std::vector<double> driveAnglesAfter(const Kinematics& kin, double seconds) {
    std::vector<double> thetas;
    thetas.reserve(kin.rpms.size());
    // Angles from zero at full speed, ignoring the clock's speed factor.
    for (const double rpm : kin.rpms) thetas.push_back(units::radiansPerSecond(rpm) * seconds);
    return thetas;
}

// Unlike ensureDrive, this can shrink the lists, dropping the angles of drives past the count.
ClockState fitDrives(ClockState clock, std::size_t drives) {
    clock.thetas.resize(drives, 0.0);
    clock.driveDirs.resize(drives, 0);
    return clock;
}

ClockChange frameStep(ClockState clock, const Kinematics& kin, double now) {
    // The first frame has nothing to measure from; a time stamp that did not advance (or went
    // back) moves nothing.
    double dt = 0;
    if (std::isfinite(now)) {
        if (clock.lastFrame) dt = std::clamp(now - *clock.lastFrame, 0.0, kMaxFrameStep);
        clock.lastFrame = now;
    }

    // Exponential easing: a frame as long as kSpeedEasing covers about 63% of the remaining gap,
    // and a gap below kSpeedSnap is closed outright.
    clock.speed += (clock.targetSpeed - clock.speed) * (1 - std::exp(-dt / kSpeedEasing));
    if (std::abs(clock.targetSpeed - clock.speed) < kSpeedSnap) clock.speed = clock.targetSpeed;

    // Taking the larger count keeps angles of drives the hand or a throw added beyond kin.drives.
    const std::size_t drives = std::max(kin.drives, clock.thetas.size());
    clock = fitDrives(std::move(clock), drives);
    for (std::size_t i = 0; i < kin.rpms.size(); ++i)
        clock.thetas[i] += units::radiansPerSecond(kin.rpms[i]) * dt * clock.speed;

    ClockChange change{.clock = std::move(clock)};
    if (change.clock.hand) {
        // The exponential approach shared with panning: half the distance every 1/60 s.
        const double fraction = 1 - std::pow(0.5, 60 * dt);
        const ClockChange step = handStep(std::move(change.clock), kin, fraction, dt);
        change = {.clock = step.clock, .resolve = step.resolve};
    }
    ClockState& c = change.clock;
    // A throw coasts after the hand step, adding its velocity over the frame and decaying until it
    // falls below kThrowStop.
    if (c.thrown) {
        ensureDrive(c, c.thrown->drive);
        c.thetas[c.thrown->drive] += c.thrown->velocity * dt;
        c.thrown->velocity *= std::exp(-dt / kThrowEasing);
        if (std::abs(c.thrown->velocity) < kThrowStop) c.thrown.reset();
    }
    return change;
}

ClockChange startStop(ClockState clock) {
    clock.thrown.reset();
    bool resolve = false;
    // Toggles on the target only; stopping leaves the speed to ease down. Starting lets go of the
    // hand and forgets the held drive and its directions.
    if (clock.targetSpeed > 0) {
        clock.targetSpeed = 0;
    } else {
        clock.targetSpeed = 1;
        clock.hand.reset();
        resolve = forgetHand(clock);
    }
    return {.clock = std::move(clock), .resolve = resolve};
}

// Unlike startStop, this stops at once with no easing; the hand is left as it is.
ClockState freeze(ClockState clock) {
    clock.speed = 0;
    clock.targetSpeed = 0;
    clock.thrown.reset();
    return clock;
}

ClockChange resetAnimation(ClockState clock) {
    clock = freeze(std::move(clock));
    std::fill(clock.thetas.begin(), clock.thetas.end(), 0.0);
    clock.hand.reset();
    const bool resolve = forgetHand(clock);
    return {.clock = std::move(clock), .resolve = resolve};
}

std::optional<Grip> gripOf(const Kinematics& kin, DriveHand part) {
    const ObjectState* s = stateOf(kin, part.id);
    if (!s) return std::nullopt;
    const Point centre{s->x, s->y};
    switch (part.member) {
        // A planet has no single pivot here, so it cannot be gripped.
        case HandMember::Planet:
            return std::nullopt;
        case HandMember::WheelA:
            if (s->wheelSet) return Grip{.form = s->wheelSet->a, .pivot = centre};
            return std::nullopt;
        case HandMember::WheelB:
            if (s->wheelSet)
                return Grip{.form = s->wheelSet->b, .pivot = {s->wheelSet->bx, s->wheelSet->by}};
            return std::nullopt;
        case HandMember::Sun:
            if (s->planetary) return Grip{.form = s->planetary->sun, .pivot = centre};
            // Without a planetary record, Sun and Ring fall through to the whole object's rotation
            // like Whole and Carrier.
            break;
        case HandMember::Ring:
            if (s->planetary) return Grip{.form = s->planetary->ring, .pivot = centre};
            break;
        case HandMember::Whole:
        case HandMember::Carrier:
            break;
    }
    if (!s->rot) return std::nullopt;
    return Grip{.form = *s->rot, .pivot = centre};
}

std::optional<ClockChange> startTurn(ClockState clock, const Kinematics& kin, DriveHand part,
                                     Point pointer) {
    // Turning by hand is allowed only with the clock fully stopped.
    if (!isStopped(clock)) return std::nullopt;
    const std::optional<Grip> grip = gripOf(kin, part);
    if (!grip) return std::nullopt;
    std::optional<std::size_t> drive;
    double largest = kDriveCoefficientFloor;
    // The hand drives the term with the largest coefficient above kDriveCoefficientFloor; on equal
    // sizes the first one found wins.
    for (const DriveTerm& term : grip->form.terms) {
        if (std::abs(term.k) > largest) {
            largest = std::abs(term.k);
            drive = term.drive;
        }
    }
    if (!drive) return std::nullopt;
    clock.thrown.reset();
    ensureDrive(clock, *drive);
    // Resolving is needed only when the held part changes.
    const bool resolve = clock.driveHand != part;
    clock.driveHand = part;
    clock.hand = HandTurn{.part = part,
                          .pivot = grip->pivot,
                          .drive = *drive,
                          .grab = pointer,
                          .offset = std::nullopt,
                          .goal = pointer,
                          .lastMove = std::nullopt,  // not moved yet: never thrown
                          .velocity = 0};
    return ClockChange{.clock = std::move(clock), .resolve = resolve};
}

ClockState moveTurn(ClockState clock, Point pointer, double now) {
    if (!clock.hand) return clock;
    clock.hand->goal = pointer;
    clock.hand->lastMove = now;
    return clock;
}

ClockChange handStep(ClockState clock, const Kinematics& kin, double fraction, double dt) {
    if (!clock.hand) return {.clock = std::move(clock)};
    const std::optional<Grip> grip = gripOf(kin, clock.hand->part);
    if (!grip) {
        // The part went away under the hand (an edit removed it): let go.
        clock.hand.reset();
        return {.clock = std::move(clock)};
    }
    HandTurn& hand = *clock.hand;
    ensureDrive(clock, hand.drive);
    const double present = valueAt(grip->form, clock.thetas);
    // On the first step the offset is set so the grab point matches the part's present angle, so
    // the part does not jump under the pointer.
    if (!hand.offset) hand.offset = angleAbout(hand.pivot, hand.grab) - present;
    const double wanted = angleAbout(hand.pivot, hand.goal) - *hand.offset;
    // Wrapping makes the part take the shorter way round.
    const double error = wrapAngle(wanted - present);
    const double k = coefficient(grip->form, hand.drive);
    double s = 0;
    if (std::abs(error) > kHandDeadband && std::abs(k) > kDriveCoefficientFloor)
        s = error * fraction / k;

    bool resolve = false;
    if (s != 0) {
        const int dir = s > 0 ? 1 : -1;
        // A change of direction on the held drive asks for the kinematics to be resolved.
        if (clock.driveDirs[hand.drive] != dir) {
            clock.driveDirs[hand.drive] = dir;
            resolve = true;
        }
        clock.thetas[hand.drive] += s;
    }
    // The velocity is a rate over the frame: with no time passed there is nothing to measure.
    if (dt > 0) hand.velocity += (s / dt - hand.velocity) * 0.5;
    return {.clock = std::move(clock), .resolve = resolve};
}

ClockChange endTurn(ClockState clock, const Kinematics& kin, double now) {
    if (!clock.hand) return {.clock = std::move(clock)};
    const HandTurn& hand = *clock.hand;
    // Only a release soon after the last move throws; a pointer held still then let go does not.
    const bool recent = hand.lastMove && now - *hand.lastMove < kThrowWindow;
    double v = recent && std::isfinite(hand.velocity)
                   ? std::clamp(hand.velocity, -kMaxThrow, kMaxThrow)
                   : 0.0;
    ClockChange change{.clock = std::move(clock)};
    if (std::abs(v) > kThrowStop) {
        change.clock.thrown = Throw{.drive = change.clock.hand->drive, .velocity = v};
    } else {
        // Fraction 1 with dt 0 puts the part exactly under the pointer and leaves the velocity as
        // it was.
        change = handStep(std::move(change.clock), kin, 1, 0);
    }
    // The held drive stays recorded in driveHand; only the hand itself is released.
    change.clock.hand.reset();
    return change;
}

}  // namespace dentara::solver
