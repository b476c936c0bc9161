// Rotation forms: building them from drives, constants and weighted sums, and evaluating them.
#include "core/solver/forms.h"

#include <algorithm>
#include <cmath>

namespace dentara::solver {

// k is sized to at least drive + 1 so that index `drive` always exists even when it is not below
// `drives`; unitForm(3, 2) gives k = {0, 0, 0, 1}, c = 0.
RotationForm unitForm(std::size_t drive, std::size_t drives) {
    RotationForm form;
    form.k.assign(std::max(drives, drive + 1), 0.0);
    form.k[drive] = 1;
    return form;
}

RotationForm constantForm(double c) {
    return {.k = {}, .c = c};
}

// The first pass finds the longest coefficient list so every term can add into it; null forms are
// skipped in both passes. Example: 2·{k={1}, c=0.5} and −1·{k={0, 3}, c=1} with c = 0.1 give k =
// {2, −3}, c = 0.1 + 1 − 1 = 0.1.
RotationForm combine(std::initializer_list<WeightedForm> terms, double c) {
    std::size_t size = 0;
    for (const WeightedForm& t : terms)
        if (t.form) size = std::max(size, t.form->k.size());
    RotationForm out{.k = std::vector<double>(size, 0.0), .c = c};
    for (const WeightedForm& t : terms) {
        if (!t.form) continue;
        for (std::size_t i = 0; i < t.form->k.size(); ++i) out.k[i] += t.weight * t.form->k[i];
        out.c += t.weight * t.form->c;
    }
    return out;
}

double coefficient(const RotationForm& form, std::size_t drive) {
    return drive < form.k.size() ? form.k[drive] : 0.0;
}

// Only the overlap of coefficients and angles is summed, which is how a missing coefficient or
// angle counts as 0; rateAt below does the same without c.
double valueAt(const RotationForm& form, std::span<const double> thetas) {
    double v = form.c;
    const std::size_t n = std::min(form.k.size(), thetas.size());
    for (std::size_t i = 0; i < n; ++i) v += form.k[i] * thetas[i];
    return v;
}

double rateAt(const RotationForm& form, std::span<const double> rates) {
    double v = 0;
    const std::size_t n = std::min(form.k.size(), rates.size());
    for (std::size_t i = 0; i < n; ++i) v += form.k[i] * rates[i];
    return v;
}

bool dependsOnDrives(const RotationForm& form, double tolerance) {
    return std::any_of(form.k.begin(), form.k.end(),
                       [&](double k) { return std::abs(k) > tolerance; });
}

}  // namespace dentara::solver
