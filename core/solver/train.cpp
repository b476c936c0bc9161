// The fixed order of the refresh and of a frame. A solve always takes the clock's hand
// directions and hand part, and the take-ups lost motion holds, so that a re-solve never makes
// a part jump.
#include "core/solver/train.h"

#include <utility>

namespace dentara::solver {

namespace {

// Every solve in this file goes through here, so the kinematics always see the clock's current
// hand directions, hand part and the values lost motion is holding.
Kinematics solve(const document::Document& doc, const Train& train) {
    return solveKinematics(doc, train.geo, train.clock.driveDirs, train.clock.driveHand,
                           heldValues(train.lost));
}

// Lost motion after the drive angles moved; `handStep` is what a hand or a throw moved drive 1
// by (rad), which lost motion hands on to the held part's value.
Train followLostMotion(const document::Document& doc, Train train, double handStep) {
    // The lost-motion state and the drive angles are moved out of `train` here, so both are
    // unusable until the next two assignments put `f`'s results back.
    LostMotionFrame f = applyLostMotion(doc, train.geo, train.kin, std::move(train.lost),
                                        std::move(train.clock.thetas), train.clock.driveDirs,
                                        train.clock.driveHand, handStep);
    train.lost = std::move(f.lost);
    train.clock.thetas = std::move(f.thetas);
    // The kinematics are replaced only when the lost-motion step produced a new solution;
    // otherwise the solve from before is kept.
    if (f.kin) train.kin = std::move(*f.kin);
    return train;
}

// A solve after the clock changed the hand directions or the hand part.
Train resolve(const document::Document& doc, Train train) {
    // The hand step is 0 because the clock change itself moved no hand.
    train.kin = solve(doc, train);
    return followLostMotion(doc, std::move(train), 0);
}

// Drive 1 is index 0; either a held hand or a throw on it counts.
bool movesDrive1(const ClockState& clock) {
    return (clock.hand && clock.hand->drive == 0) || (clock.thrown && clock.thrown->drive == 0);
}

}  // namespace

// The order matters: solve reads `train.geo`, lost motion reads the solved kinematics and the
// fitted drive angles, and loads read the kinematics that lost motion may have replaced.
Train refreshTrain(const document::Document& doc, geometry::GeometryCache& cache, Train train) {
    train.geo = pass::buildGeometry(doc, cache);
    train.kin = solve(doc, train);
    train.clock = fitDrives(std::move(train.clock), doc.drives.size());
    train = followLostMotion(doc, std::move(train), 0);
    train.loads = solveLoads(doc, train.geo, train.kin);
    return train;
}

// Only the speed, target speed and last frame time carry over; drive angles, hands, throws and
// lost motion start from a default `Train`.
Train replacedTrain(const document::Document& doc, geometry::GeometryCache& cache,
                    const ClockState& clock) {
    Train train;
    train.clock.speed = clock.speed;
    train.clock.targetSpeed = clock.targetSpeed;
    train.clock.lastFrame = clock.lastFrame;
    return refreshTrain(doc, cache, std::move(train));
}

Train frameTrain(const document::Document& doc, Train train, double now) {
    const bool hand1 = movesDrive1(train.clock);
    const bool throwing = train.clock.thrown.has_value();
    // Taken before `frameStep` moves the clock; 0 when there are no drives. For example, 1.0
    // before and 1.25 after with a hand on drive 1 hands on 0.25, while a hand on drive 2 hands on
    // 0.
    const double before = train.clock.thetas.empty() ? 0 : train.clock.thetas.front();
    ClockChange change = frameStep(std::move(train.clock), train.kin, now);
    train.clock = std::move(change.clock);
    const double after = train.clock.thetas.empty() ? 0 : train.clock.thetas.front();
    if (change.resolve) train.kin = solve(doc, train);
    train = followLostMotion(doc, std::move(train), hand1 ? after - before : 0);
    // A throw that ended during this frame lets go of the part lost motion was holding.
    if (throwing && !train.clock.thrown) train.lost = dropHand(std::move(train.lost));
    return train;
}

bool isAtRest(const Train& train) {
    return isStopped(train.clock) && !train.clock.hand && !train.clock.thrown;
}

Train startStopTrain(const document::Document& doc, Train train) {
    const bool throwing = train.clock.thrown.has_value();
    ClockChange change = startStop(std::move(train.clock));
    train.clock = std::move(change.clock);
    // Starting or stopping ends any throw, so its held part is dropped before any re-solve.
    if (throwing) train.lost = dropHand(std::move(train.lost));
    return change.resolve ? resolve(doc, std::move(train)) : train;
}

Train freezeTrain(Train train) {
    if (train.clock.thrown) train.lost = dropHand(std::move(train.lost));
    train.clock = freeze(std::move(train.clock));
    return train;
}

Train resetTrain(const document::Document& doc, Train train) {
    train.clock = resetAnimation(std::move(train.clock)).clock;
    // Clearing lost motion means the following solve uses no held values.
    train.lost = {};
    return resolve(doc, std::move(train));
}

std::optional<Train> startHandTurn(const document::Document& doc, Train train, DriveHand part,
                                   Point pointer) {
    std::optional<ClockChange> change = startTurn(train.clock, train.kin, part, pointer);
    // When the turn cannot start, the passed train is discarded and the caller keeps its own.
    if (!change) return std::nullopt;
    train.clock = std::move(change->clock);
    // The drive comes from the hand the updated clock now holds.
    train.lost = takeHand(std::move(train.lost), train.kin, part, train.clock.hand->drive);
    return change->resolve ? resolve(doc, std::move(train)) : train;
}

Train moveHandTurn(Train train, Point pointer, double now) {
    // Without a held hand, pointer moves change nothing.
    if (train.clock.hand) train.clock = moveTurn(std::move(train.clock), pointer, now);
    return train;
}

Train endHandTurn(const document::Document& doc, Train train, double now) {
    if (!train.clock.hand) return train;
    const bool hand1 = train.clock.hand->drive == 0;
    const double before = train.clock.thetas.empty() ? 0 : train.clock.thetas.front();
    ClockChange change = endTurn(std::move(train.clock), train.kin, now);
    train.clock = std::move(change.clock);
    if (change.resolve) train.kin = solve(doc, train);
    const double after = train.clock.thetas.empty() ? 0 : train.clock.thetas.front();
    train = followLostMotion(doc, std::move(train), hand1 ? after - before : 0);
    // When the turn ends in a throw, the hand stays held until `frameTrain` sees the throw end.
    if (!train.clock.thrown) train.lost = dropHand(std::move(train.lost));
    return train;
}

}  // namespace dentara::solver
