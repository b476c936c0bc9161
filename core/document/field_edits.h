// Edits that work one parameter out from others, as the property panel's fields make them: a
// tooth count or pitch diameter that keeps or moves the module, the profile shift that just
// avoids undercut, a drive's speed aimed at a part down the train. Plain writes of one field stay
// with the panel; changes of the tree are in editing.h.
#pragma once

#include <optional>

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/document/object.h"

namespace dentara::document {

// Below this a rotation form's coefficient counts as zero: the part does not turn with the
// drive, and a speed meant for it cannot be passed back to the drive. Coefficients are ratios of
// tooth counts and diameters, far above this for any train the ranges allow.
inline constexpr double kNoCoupling = 1e-12;

// The transverse pitch diameter m_t·N of a gear or internal gear, mm; nothing for other kinds.
std::optional<double> pitchDiameter(const Object& object);

// Sets N of gear or internal gear `id` to `teeth`, held within its teethLimits. With
// `keepDiameter` the module of its mesh group follows so that its pitch diameter stays:
// m = m_t·N_old·cos β / N (so m·N is kept), held within the module's range. Does nothing for
// other kinds and unknown ids.
void setTeeth(Document& doc, ObjectId id, int teeth, bool keepDiameter);

// Gives gear or internal gear `id` the pitch diameter `diameter` (mm) by its tooth count,
// N = round(D·cos β / m), held within its teethLimits; with `keepTeeth` by the module of its mesh
// group instead, m = D·cos β / N, held within the module's range. The diameter reached is the
// nearest the whole count or the range allows. Does nothing for other kinds and unknown ids.
void setPitchDiameter(Document& doc, ObjectId id, double diameter, bool keepTeeth);

// Sets the profile shift of gear or internal gear `id` to the smallest that keeps a rack-cut
// tooth free of undercut, rounded to 0.001: the transverse limit noUndercutShift(N, α_t) taken
// into the normal plane (÷ cos β), as the teeth are drawn in the transverse plane. Does nothing
// for other kinds and unknown ids.
void setNoUndercutShift(Document& doc, ObjectId id);

// Sets drive `id` so that a part turning at `coefficient` × the drive's speed turns at `rpm`:
// the drive gets rpm / coefficient (1: the drive's own speed), held within the speed range. A
// part that does not turn with the drive (|coefficient| ≤ kNoCoupling) passes `rpm` to the drive
// unchanged. Does nothing for an id that names no drive.
void setDriveSpeed(Document& doc, DriveId id, double rpm, double coefficient = 1);

}  // namespace dentara::document
