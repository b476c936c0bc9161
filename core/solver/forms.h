// Rotation forms: a part's rotation (a rack's travel) as an affine function of the drive angles,
// solved once per change and evaluated on every frame. The tree walk that builds them is
// kinematics.h.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace dentara::solver {

// c + Σ kᵢ·θᵢ over the drive angles θ (rad). Rotations are in rad, rack travel in mm. `k` may be
// shorter or longer than the list of drive angles: a missing coefficient or a missing angle
// counts as 0.
struct RotationForm {
    std::vector<double> k{};  // one coefficient per drive, in drive order
    double c = 0;             // rad, or mm for a travel
    friend bool operator==(const RotationForm&, const RotationForm&) = default;
};

// The form of drive `drive` (0-based: drive 1 is index 0) among `drives` drives: kᵢ = 1 for
// that drive, every other coefficient and c 0. k has max(drives, drive + 1) entries.
RotationForm unitForm(std::size_t drive, std::size_t drives);

// All coefficients 0 (none stored), c given.
RotationForm constantForm(double c);

// One term of a combination: weight × form.
struct WeightedForm {
    double weight = 0;
    const RotationForm* form = nullptr;  // null counts as the zero form
};

// Σ wⱼ·Fⱼ + c. The result has as many coefficients as the longest form.
RotationForm combine(std::initializer_list<WeightedForm> terms, double c = 0);

// The coefficient of drive `drive` (0-based); 0 beyond the stored ones.
double coefficient(const RotationForm& form, std::size_t drive);

// c + Σ kᵢ·θᵢ.
double valueAt(const RotationForm& form, std::span<const double> thetas);

// Σ kᵢ·ωᵢ for drive rates ω (any unit; the constant drops out). With ω in rpm the rate of a
// rotation is in rpm, and the rate of a travel times 2π is in mm/min.
double rateAt(const RotationForm& form, std::span<const double> rates);

// Whether some coefficient's magnitude exceeds `tolerance`.
bool dependsOnDrives(const RotationForm& form, double tolerance);

}  // namespace dentara::solver
