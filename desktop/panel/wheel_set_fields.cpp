// The kind properties of chain and belt wheel sets: the catalogue choice, the two wheels, the
// swap, and the wanted wheel distance with the real one in brackets.
#include <utility>

#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "core/solver/loads.h"
#include "core/units/format.h"
#include "desktop/panel/kind_section.h"
#include "desktop/panel/tooth_fields.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

using document::Document;

// Label prefixes for the flat-belt diameter rows, indexed by wheel.
const char* const kWheelNames[2] = {"Primary", "Secondary"};

// The distance target of a chain or belt set, whichever it is.
double* distanceOf(Document& doc, ObjectId id) {
    // The chain parameters are tried first, then the belt ones; other kinds give nullptr, and the
    // setter then writes nothing.
    if (auto* c = paramsIn<document::ChainParams>(doc, id)) return &c->distanceTarget;
    if (auto* b = paramsIn<document::BeltParams>(doc, id)) return &b->distanceTarget;
    return nullptr;
}

double distanceOf(const Document& doc, ObjectId id) {
    if (const auto* c = paramsIn<document::ChainParams>(doc, id)) return c->distanceTarget;
    if (const auto* b = paramsIn<document::BeltParams>(doc, id)) return b->distanceTarget;
    // kNoNumber stands for an object that is neither a chain set nor a belt set.
    return kNoNumber;
}

}  // namespace

void KindSection::addSwapButton(ObjectId id) {
    AppState* state = &state_;
    addButton(QStringLiteral("Swap wheels"), QStringLiteral("The two wheels change places"),
              [state, id] {
                  // Both casts are tried, and only the one that matches the object's parameters
                  // swaps its two wheels.
                  state->edit(fieldKey(id, "swap"), [&](Document& doc) {
                      if (auto* c = paramsIn<document::ChainParams>(doc, id))
                          std::swap(c->wheels[0], c->wheels[1]);
                      if (auto* b = paramsIn<document::BeltParams>(doc, id))
                          std::swap(b->wheels[0], b->wheels[1]);
                  });
              })
        ->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void KindSection::addWheelDistance(ObjectId id, QString title) {
    AppState* state = &state_;
    QuantitySpec distance{
        .label = QStringLiteral("Wheel distance (D):"),
        .rules = {.quantity = units::Quantity::Length,
                  .drag = DragRange{.min = 20, .max = 1000},
                  .decimals = 2},
        .get = [state, id] { return distanceOf(state->document(), id); },
        .set =
            [state, id](double d, bool) {
                state->edit(fieldKey(id, "distanceTarget"), [&](Document& doc) {
                    if (double* target = distanceOf(doc, id)) *target = d;
                });
            },
        .suffix =
            [state, id] {
                // The bracketed real distance comes from the solver's result. It is empty until
                // the solver has an entry for this set.
                const auto entry = solver::wheelSetEntry(state->geometry(), id);
                if (!entry) return std::string();
                // The chain result is used when it is present; otherwise the belt result is used.
                const double real = entry->chain ? entry->chain->d : entry->belt->d;
                return units::formatQuantity(real, units::Quantity::Length, state->unitContext(),
                                             2);
            },
        .title = std::move(title),
    };
    // The document's DistanceTarget range is layered on top of the 20–1000 drag.
    limitTo(distance.rules, document::Field::DistanceTarget);
    addQuantity(std::move(distance));
}

void KindSection::addChainFields(ObjectId id) {
    AppState* state = &state_;
    using document::ChainParams;
    std::vector<SelectOption> chains;
    // Each option is keyed by the catalogue key and labelled with the name and the pitch to 3
    // digits.
    for (const catalogues::ChainSize& chain : catalogues::chainCatalogue())
        chains.push_back({std::string(chain.key), qs(chain.name) + QStringLiteral(" — p ") +
                                                      qs(units::formatNumber(chain.p, 3))});
    add(new SelectRow(
        QStringLiteral("Chain:"), std::move(chains),
        [state, id] {
            const auto* p = paramsIn<ChainParams>(state->document(), id);
            return p ? p->chain : std::string();
        },
        [state, id](const std::string& key) {
            state->edit(fieldKey(id, "chain"), [&](Document& doc) {
                if (auto* p = paramsIn<ChainParams>(doc, id)) p->chain = key;
            });
        },
        this));
    // Both wheels share the ChainTeeth range, whose bounds are copied into the min and max
    // lambdas.
    const document::ParameterRange& range = document::rangeOf(document::Field::ChainTeeth);
    for (std::size_t w = 0; w < 2; ++w) {
        addQuantity(teethSpec(
            w == 0 ? QStringLiteral("Primary wheel (PN):")
                   : QStringLiteral("Secondary wheel (SN):"),
            [state, id, w] {
                const auto* p = paramsIn<ChainParams>(state->document(), id);
                return p ? double(p->wheels[w].N) : kNoNumber;
            },
            [state, id, w](double n, bool) {
                // Keys end in "w0N" or "w1N", so each wheel's count has its own edit key.
                state->edit(fieldKey(id, joined({"w", std::to_string(w), "N"})),
                            [&](Document& doc) {
                                if (auto* p = paramsIn<ChainParams>(doc, id))
                                    p->wheels[w].N = static_cast<int>(n);
                            });
            },
            [min = range.min] { return min; }, [max = range.max] { return max; }, 120));
    }
    addSwapButton(id);
    addWheelDistance(id, QStringLiteral("Target distance; the value in brackets is the real one, "
                                        "snapped to a whole, even number of links"));
}

void KindSection::addBeltFields(ObjectId id) {
    AppState* state = &state_;
    using document::BeltParams;
    std::vector<SelectOption> belts;
    for (const catalogues::BeltSize& belt : catalogues::beltCatalogue())
        belts.push_back({std::string(belt.key), qs(belt.name)});
    add(new SelectRow(
        QStringLiteral("Belt:"), std::move(belts),
        [state, id] {
            const auto* p = paramsIn<BeltParams>(state->document(), id);
            return p ? p->belt : std::string();
        },
        [state, id](const std::string& key) {
            state->edit(fieldKey(id, "belt"), [&](Document& doc) {
                if (auto* p = paramsIn<BeltParams>(doc, id)) p->belt = key;
            });
        },
        this));
    // The profile is read at rebuild, so a flat belt gets diameter rows and a toothed belt gets
    // tooth counts.
    const auto* params = paramsIn<BeltParams>(state_.document(), id);
    const bool flat =
        params && catalogues::beltOr(params->belt).profile == catalogues::BeltProfile::Flat;
    for (std::size_t w = 0; w < 2; ++w) {
        // Flat belts have no teeth: the diameter replaces the count, and continue skips the teeth
        // row.
        if (flat) {
            QuantitySpec diameter{
                .label = QString::fromUtf8(kWheelNames[w]) + QStringLiteral(" wheel Ø:"),
                .rules = {.quantity = units::Quantity::Length,
                          .drag = DragRange{.min = 5, .max = 400}},
                .get =
                    [state, id, w] {
                        const auto* p = paramsIn<BeltParams>(state->document(), id);
                        return p ? p->wheels[w].D : kNoNumber;
                    },
                .set =
                    [state, id, w](double d, bool) {
                        state->edit(fieldKey(id, joined({"w", std::to_string(w), "D"})),
                                    [&](Document& doc) {
                                        if (auto* p = paramsIn<BeltParams>(doc, id))
                                            p->wheels[w].D = d;
                                    });
                    },
            };
            limitTo(diameter.rules, document::Field::FlatDiameter);
            addQuantity(std::move(diameter));
            continue;
        }
        // Toothed belts use the BeltTeeth range, with the same 120 drag cap as chains.
        const document::ParameterRange& range = document::rangeOf(document::Field::BeltTeeth);
        addQuantity(teethSpec(
            w == 0 ? QStringLiteral("Primary wheel (PN):")
                   : QStringLiteral("Secondary wheel (SN):"),
            [state, id, w] {
                const auto* p = paramsIn<BeltParams>(state->document(), id);
                return p ? double(p->wheels[w].N) : kNoNumber;
            },
            [state, id, w](double n, bool) {
                state->edit(fieldKey(id, joined({"w", std::to_string(w), "N"})),
                            [&](Document& doc) {
                                if (auto* p = paramsIn<BeltParams>(doc, id))
                                    p->wheels[w].N = static_cast<int>(n);
                            });
            },
            [min = range.min] { return min; }, [max = range.max] { return max; }, 120));
    }
    addSwapButton(id);
    // Only toothed belts snap the real distance to whole teeth, so the tooltip wording follows the
    // profile.
    addWheelDistance(id,
                     flat ? QStringLiteral("Target distance; the value in brackets is the real one")
                          : QStringLiteral("Target distance; the value in brackets is the real "
                                           "one, snapped to a whole number of belt teeth"));
}

}  // namespace dentara::ui
