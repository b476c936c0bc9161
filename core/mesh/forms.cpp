// Rotation forms: building them from drives, constants and weighted sums, and evaluating them.
#include "core/mesh/forms.h"

#include <algorithm>
#include <cmath>

namespace dentara::solver {

// Builds rotation forms from one drive, from a constant, or as a weighted sum of other forms, and
// evaluates them against drive angles or rates. combine keeps every form's terms in ascending
// drive order, with one term per drive and no negligible coefficient. coefficient searches by that
// order and driveSpan reads the last term, so a form built any other way must keep the same order.
RotationForm unitForm(std::size_t drive) {
    return {.terms = {{.drive = drive, .k = 1}}, .c = 0};
}

RotationForm constantForm(double c) {
    return {.terms = {}, .c = c};
}

RotationForm combine(std::initializer_list<WeightedForm> terms, double c) {
    RotationForm out{.terms = {}, .c = c};
    std::size_t size = 0;
    for (const WeightedForm& t : terms)
        if (t.form) size += t.form->terms.size();
    out.terms.reserve(size);
    for (const WeightedForm& t : terms) {
        if (!t.form) continue;
        for (const DriveTerm& term : t.form->terms)
            out.terms.push_back({.drive = term.drive, .k = t.weight * term.k});
        out.c += t.weight * t.form->c;
    }
    // Every form is sorted: with one weighted form (the common case) nothing moves.
    std::stable_sort(out.terms.begin(), out.terms.end(),
                     [](const DriveTerm& a, const DriveTerm& b) { return a.drive < b.drive; });
    // Sorting puts equal drives side by side, and kept is the write index, so each run of one
    // drive collapses in place into a single summed term.
    std::size_t kept = 0;
    double largest = 0;
    for (std::size_t i = 0; i < out.terms.size(); ++i) {
        if (kept > 0 && out.terms[kept - 1].drive == out.terms[i].drive)
            out.terms[kept - 1].k += out.terms[i].k;
        else
            out.terms[kept++] = out.terms[i];
    }
    out.terms.resize(kept);
    // The largest magnitude is taken after merging, so a drive weighted 1 in one form and −1 in
    // another cancels to 0 and cannot set the scale for the cut.
    for (const DriveTerm& term : out.terms) largest = std::max(largest, std::abs(term.k));
    std::erase_if(out.terms, [&](const DriveTerm& term) {
        return term.k == 0 || std::abs(term.k) < kNegligibleCoefficient * largest;
    });
    return out;
}

double coefficient(const RotationForm& form, std::size_t drive) {
    const auto it = std::lower_bound(form.terms.begin(), form.terms.end(), drive,
                                     [](const DriveTerm& t, std::size_t d) { return t.drive < d; });
    return it != form.terms.end() && it->drive == drive ? it->k : 0.0;
}

std::size_t driveSpan(const RotationForm& form) {
    return form.terms.empty() ? 0 : form.terms.back().drive + 1;
}

double valueAt(const RotationForm& form, std::span<const double> thetas) {
    double v = form.c;
    for (const DriveTerm& term : form.terms)
        if (term.drive < thetas.size()) v += term.k * thetas[term.drive];
    return v;
}

double rateAt(const RotationForm& form, std::span<const double> rates) {
    double v = 0;
    for (const DriveTerm& term : form.terms)
        if (term.drive < rates.size()) v += term.k * rates[term.drive];
    return v;
}

bool dependsOnDrives(const RotationForm& form, double tolerance) {
    return std::any_of(form.terms.begin(), form.terms.end(),
                       [&](const DriveTerm& t) { return std::abs(t.k) > tolerance; });
}

}  // namespace dentara::solver
