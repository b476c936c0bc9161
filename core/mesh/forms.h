// Rotation forms: a part's rotation (a rack's travel) as an affine function of the drive angles,
// solved once per change and evaluated on every frame. The tree walk that builds them is
// kinematics.h.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace dentara::solver {

// One coefficient of a form: the drive (0-based: drive 1 is 0) and its weight.
struct DriveTerm {
    std::size_t drive = 0;
    double k = 0;
    friend bool operator==(const DriveTerm&, const DriveTerm&) = default;
};

// c + Σ kᵢ·θᵢ over the drive angles θ (rad). Rotations are in rad, rack travel in mm. Only the
// drives that move the part are stored, in ascending drive order, so that a design with many
// drives (a planetary set's member drives, one per set) keeps every form as short as the drives
// that reach it. A drive not listed, or beyond the list of drive angles, counts as 0.
struct RotationForm {
    std::vector<DriveTerm> terms{};  // ascending drive, no two alike, no coefficient 0
    double c = 0;                    // rad, or mm for a travel
    friend bool operator==(const RotationForm&, const RotationForm&) = default;
};

// Below this fraction of a form's largest coefficient a coefficient is dropped: its term moves
// the part by less than the rounding of the sum, even with that drive 10¹⁰ times faster than the
// largest one's. Long chains of planetary sets, each with a drive of its own, would otherwise
// carry the vanishing share of every earlier drive down the chain.
inline constexpr double kNegligibleCoefficient = 1e-30;

// The form of drive `drive` (0-based): k = 1 for that drive, c = 0.
RotationForm unitForm(std::size_t drive);

// No coefficients, c given.
RotationForm constantForm(double c);

// One term of a combination: weight × form.
struct WeightedForm {
    double weight = 0;
    const RotationForm* form = nullptr;  // null counts as the zero form
};

// Σ wⱼ·Fⱼ + c, with coefficients that cancel to 0, or fall below kNegligibleCoefficient of the
// largest, left out.
RotationForm combine(std::initializer_list<WeightedForm> terms, double c = 0);

// The coefficient of drive `drive` (0-based); 0 when not stored.
double coefficient(const RotationForm& form, std::size_t drive);

// One more than the highest drive stored: the length of the dense list of coefficients.
std::size_t driveSpan(const RotationForm& form);

// c + Σ kᵢ·θᵢ.
double valueAt(const RotationForm& form, std::span<const double> thetas);

// Σ kᵢ·ωᵢ for drive rates ω (any unit; the constant drops out). With ω in rpm the rate of a
// rotation is in rpm, and the rate of a travel times 2π is in mm/min.
double rateAt(const RotationForm& form, std::span<const double> rates);

// Whether some coefficient's magnitude exceeds `tolerance`.
bool dependsOnDrives(const RotationForm& form, double tolerance);

}  // namespace dentara::solver
