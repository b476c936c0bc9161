#include "desktop/panel/holes_section.h"

#include <algorithm>
#include <numbers>

#include "core/catalogues/fasteners.h"
#include "core/pass/geometry_pass.h"
#include "core/units/format.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

using document::Document;
using document::Hole;
using document::HoleType;
using document::Kind;
using document::Screws;

// Bolt circles step finer than other lengths: 0.1 mm (Shift 1 mm), or 1/64 in (Shift 1/16 in).
double screwStep(double value, int direction, bool shift, bool imperial) {
    const double step = imperial ? 25.4 * (shift ? 1.0 / 16 : 1.0 / 64) : (shift ? 1 : 0.1);
    return value + direction * step;
}

// The module the free band measures its margins in: a wheel set's pitch / π.
double bandModule(double pitch) {
    return (pitch > 0 ? pitch : 5) / std::numbers::pi;
}

template <class E>
const E* entryOf(const AppState& state, ObjectId id) {
    const auto& objects = state.geometry().objects;
    const auto found = objects.find(id);
    return found == objects.end() ? nullptr : std::get_if<E>(&found->second);
}

// The record `member` of the kind parameters P of object `id`.
template <class P, class R>
RecordRef<R> recordOf(ObjectId id, R P::*member) {
    return {[id, member](const Document& d) -> const R* {
                const P* p = paramsIn<P>(d, id);
                return p ? &(p->*member) : nullptr;
            },
            [id, member](Document& d) -> R* {
                P* p = paramsIn<P>(d, id);
                return p ? &(p->*member) : nullptr;
            }};
}

double centreOf(const std::shared_ptr<const catalogues::HoleSet>& holes) {
    return holes ? holes->centre : 0;
}

}  // namespace

HolesSection::HolesSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {}

void HolesSection::rebuild() {
    clear();
    const document::Object* object = selected();
    if (!object || document::kindOf(*object) == Kind::Rack) return;
    const ObjectId id = object->id;
    const AppState* state = &state_;
    addHeading(QStringLiteral("Holes & shaft joints"));

    switch (document::kindOf(*object)) {
        case Kind::Gear: {
            using P = document::GearParams;
            addHoleEditor(id, QStringLiteral("Center hole"), recordOf(id, &P::hole));
            addScrewEditor(
                id, QStringLiteral("Screw holes"), recordOf(id, &P::screws),
                [state, id] {
                    const auto* g = entryOf<pass::GearGeometry>(*state, id);
                    const auto* p = paramsIn<P>(state->document(), id);
                    if (!g || !p) return FreeBand{};
                    return freeBand(g->rf, std::nullopt, centreOf(g->holes), p->module);
                },
                [state, id]() -> const catalogues::HoleSet* {
                    const auto* g = entryOf<pass::GearGeometry>(*state, id);
                    return g ? g->holes.get() : nullptr;
                });
            break;
        }
        case Kind::Internal: {
            using P = document::InternalParams;
            addScrewEditor(
                id, QStringLiteral("Rim screw holes"), recordOf(id, &P::screws),
                [state, id] {
                    const auto* g = entryOf<pass::InternalGeometry>(*state, id);
                    const auto* p = paramsIn<P>(state->document(), id);
                    if (!g || !p) return FreeBand{};
                    return freeBand(g->rOut, g->rf, 0, p->module);
                },
                [state, id]() -> const catalogues::HoleSet* {
                    const auto* g = entryOf<pass::InternalGeometry>(*state, id);
                    return g ? g->holes.get() : nullptr;
                });
            break;
        }
        case Kind::Planetary: {
            using P = document::PlanetaryParams;
            addHoleEditor(id, QStringLiteral("Sun gear hole"), recordOf(id, &P::sunHole));
            addHoleEditor(id, QStringLiteral("Planet gear holes"), recordOf(id, &P::planetHole));
            addScrewEditor(
                id, QStringLiteral("Ring gear screw holes"), recordOf(id, &P::ringScrews),
                [state, id] {
                    const auto* g = entryOf<pass::PlanetaryGeometry>(*state, id);
                    const auto* p = paramsIn<P>(state->document(), id);
                    if (!g || !g->set || !p) return FreeBand{};
                    return freeBand(g->rOut, g->set->ring.rf, 0, p->module);
                },
                [state, id]() -> const catalogues::HoleSet* {
                    const auto* g = entryOf<pass::PlanetaryGeometry>(*state, id);
                    return g ? g->ringHoles.get() : nullptr;
                });
            break;
        }
        case Kind::Chain:
        case Kind::Belt: {
            const bool chain = document::kindOf(*object) == Kind::Chain;
            for (std::size_t w = 0; w < 2; ++w) {
                const QString wheel =
                    w == 0 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
                auto holeOf = [id, w](auto& d) {
                    using Doc = std::remove_reference_t<decltype(d)>;
                    using H = std::conditional_t<std::is_const_v<Doc>, const Hole, Hole>;
                    if (auto* c = paramsIn<document::ChainParams>(d, id))
                        return static_cast<H*>(&c->wheels[w].hole);
                    if (auto* b = paramsIn<document::BeltParams>(d, id))
                        return static_cast<H*>(&b->wheels[w].hole);
                    return static_cast<H*>(nullptr);
                };
                auto screwsOf = [id, w](auto& d) {
                    using Doc = std::remove_reference_t<decltype(d)>;
                    using S = std::conditional_t<std::is_const_v<Doc>, const Screws, Screws>;
                    if (auto* c = paramsIn<document::ChainParams>(d, id))
                        return static_cast<S*>(&c->wheels[w].screws);
                    if (auto* b = paramsIn<document::BeltParams>(d, id))
                        return static_cast<S*>(&b->wheels[w].screws);
                    return static_cast<S*>(nullptr);
                };
                addHoleEditor(id, wheel + QStringLiteral(" wheel hole"),
                              {[holeOf](const Document& d) { return holeOf(d); },
                               [holeOf](Document& d) { return holeOf(d); }});
                auto holeSet = [state, id, w]() -> const catalogues::HoleSet* {
                    const auto entry = solver::wheelSetEntry(state->geometry(), id);
                    if (!entry) return nullptr;
                    return (entry->chain ? entry->chain->holes[w] : entry->belt->holes[w]).get();
                };
                std::function<std::string()> hubRemark;
                if (chain)
                    hubRemark = [state, id, w] {
                        const auto* g = entryOf<pass::ChainGeometry>(*state, id);
                        if (!g || !g->hubs[w].hub) return std::string();
                        return joined(
                            {"The hub reaches Ø ",
                             units::formatQuantity(2 * g->hubs[w].hub->r, units::Quantity::Length,
                                                   state->unitContext(), 2),
                             ": holes inside it are bored through the hub, ones "
                             "outside it through the body alone."});
                    };
                addScrewEditor(
                    id, wheel + QStringLiteral(" wheel screw holes"),
                    {[screwsOf](const Document& d) { return screwsOf(d); },
                     [screwsOf](Document& d) { return screwsOf(d); }},
                    [state, id, w, holeSet] {
                        const auto entry = solver::wheelSetEntry(state->geometry(), id);
                        if (!entry) return FreeBand{};
                        const catalogues::HoleSet* holes = holeSet();
                        const double centre = holes ? holes->centre : 0;
                        if (entry->chain) {
                            const auto& s = entry->chain->wheels[w];
                            if (!s) return FreeBand{};
                            return freeBand(s->rf > 0 ? s->rf : s->R, std::nullopt, centre,
                                            bandModule(entry->chain->chain.p));
                        }
                        const auto& p = entry->belt->wheels[w];
                        if (!p) return FreeBand{};
                        return freeBand(p->rf > 0 ? p->rf : p->R, std::nullopt, centre,
                                        bandModule(entry->belt->belt.p));
                    },
                    holeSet, hubRemark);
            }
            break;
        }
        case Kind::Rack:
            break;
    }
}

void HolesSection::addHoleEditor(ObjectId id, const QString& title, RecordRef<Hole> ref) {
    AppState* state = &state_;
    addSubheading(title);
    const std::string key = joined({"hole:", std::to_string(id.value), ":", title.toStdString()});
    // Writes a changed copy of the whole record.
    auto change = [state, ref, key](const std::function<void(Hole&)>& f) {
        state->edit(key, [&](Document& doc) {
            if (Hole* hole = ref.write(doc)) {
                Hole copy = *hole;
                f(copy);
                *hole = copy;
            }
        });
    };
    auto read = [state, ref]() -> const Hole* { return ref.read(state->document()); };

    std::vector<SelectOption> types;
    for (const auto& [type, name] : document::EnumText<HoleType>::names)
        types.push_back({std::string(name), qs(catalogues::holeTypeLabel(type))});
    add(new SelectRow(
        QStringLiteral("Type:"), std::move(types),
        [read] {
            const Hole* hole = read();
            return std::string(hole ? document::toString(hole->type) : "");
        },
        [change](const std::string& value) {
            change([&](Hole& hole) {
                hole.type = document::fromString<HoleType>(value).value_or(HoleType::None);
                if (!(hole.d > 0)) hole.d = 5;
            });
        },
        this));

    const Hole* hole = read();
    if (!hole) return;
    const HoleType type = hole->type;
    // A length field on one optional entry of the hole, showing `fallback` while it is absent.
    auto length = [&](QString label, std::function<double(const Hole&)> get,
                      std::function<void(Hole&, double)> set, std::optional<DragRange> drag,
                      QString title = {}) {
        QuantitySpec spec{
            .label = std::move(label),
            .rules = {.quantity = units::Quantity::Length, .drag = drag},
            .get =
                [read, get] {
                    const Hole* h = read();
                    return h ? get(*h) : kNoNumber;
                },
            .set = [change, set](double v, bool) { change([&](Hole& h) { set(h, v); }); },
            .title = std::move(title),
        };
        limitTo(spec.rules, document::Field::HoleLength);
        addQuantity(std::move(spec));
    };

    if (type == HoleType::Round || type == HoleType::DFlat || type == HoleType::DoubleD ||
        type == HoleType::Keyway)
        length(
            QStringLiteral("Diameter:"), [](const Hole& h) { return h.d > 0 ? h.d : 5; },
            [](Hole& h, double v) { h.d = v; }, DragRange{.min = 1, .max = 60});
    if (type == HoleType::DFlat || type == HoleType::DoubleD) {
        const double share = type == HoleType::DFlat ? 0.85 : 0.7;
        length(
            type == HoleType::DFlat ? QStringLiteral("Across the D:")
                                    : QStringLiteral("Across flats:"),
            [share](const Hole& h) { return h.flat.value_or(share * h.d); },
            [](Hole& h, double v) { h.flat = v; }, DragRange{.min = 1, .max = 60});
    }
    if (type == HoleType::Hex || type == HoleType::Square)
        length(
            QStringLiteral("Across flats:"), [](const Hole& h) { return h.af.value_or(6); },
            [](Hole& h, double v) { h.af = v; }, DragRange{.min = 1, .max = 40});
    if (type == HoleType::NutTrap) {
        std::vector<SelectOption> sizes;
        for (const catalogues::NutSize& nut : catalogues::nutTable())
            sizes.push_back({std::string(nut.key), qs(nut.key) + QStringLiteral(" (s ") +
                                                       qs(units::formatNumber(nut.s)) +
                                                       QStringLiteral(")")});
        add(new SelectRow(
            QStringLiteral("Nut size:"), std::move(sizes),
            [read] {
                const Hole* h = read();
                return h ? h->size.value_or(std::string(catalogues::kDefaultNut)) : std::string();
            },
            [change](const std::string& value) { change([&](Hole& h) { h.size = value; }); },
            this));
        QuantitySpec count{
            .label = QStringLiteral("Count:"),
            .get =
                [read] {
                    const Hole* h = read();
                    return h ? double(h->count.value_or(1)) : kNoNumber;
                },
            .set = [change](double v,
                            bool) { change([&](Hole& h) { h.count = static_cast<int>(v); }); },
        };
        limitTo(count.rules, document::Field::NutCount);
        addQuantity(std::move(count));
        length(
            QStringLiteral("Bolt circle Ø:"), [](const Hole& h) { return h.bcd.value_or(0); },
            [](Hole& h, double v) { h.bcd = v; }, std::nullopt,
            QStringLiteral("0 = one nut at the centre"));
        length(
            QStringLiteral("Centre bore Ø:"), [](const Hole& h) { return h.bore.value_or(0); },
            [](Hole& h, double v) { h.bore = v; }, std::nullopt);
        length(
            QStringLiteral("Clearance:"), [](const Hole& h) { return h.clearance.value_or(0.2); },
            [](Hole& h, double v) { h.clearance = v; }, std::nullopt);
    }
    if (type != HoleType::None && type != HoleType::Round) {
        QuantitySpec rotation{
            .label = QStringLiteral("Rotation:"),
            .rules = {.quantity = units::Quantity::Angle},
            .get =
                [read] {
                    const Hole* h = read();
                    return h ? h->angle.value_or(0) : kNoNumber;
                },
            .set = [change](double v, bool) { change([&](Hole& h) { h.angle = v; }); },
        };
        limitTo(rotation.rules, document::Field::Angle);
        addQuantity(std::move(rotation));
    }
    if (type == HoleType::Keyway)
        add(new Remark(
            [] { return std::string("Key size follows DIN 6885 for the bore diameter."); },
            RemarkStyle::Note, this));
}

void HolesSection::addScrewEditor(ObjectId id, const QString& title, RecordRef<Screws> ref,
                                  std::function<FreeBand()> band,
                                  std::function<const catalogues::HoleSet*()> holes,
                                  std::function<std::string()> hubRemark) {
    AppState* state = &state_;
    addSubheading(title);
    const std::string key = joined({"screws:", std::to_string(id.value), ":", title.toStdString()});
    auto change = [state, ref, key](const std::function<void(Screws&)>& f) {
        state->edit(key, [&](Document& doc) {
            if (Screws* screws = ref.write(doc)) {
                Screws copy = *screws;
                f(copy);
                *screws = copy;
            }
        });
    };
    auto read = [state, ref]() -> const Screws* { return ref.read(state->document()); };

    QuantitySpec count{
        .label = QStringLiteral("Number of holes:"),
        .rules = {.drag = DragRange{.min = 0, .max = 12, .snap = 1}},
        .get =
            [read] {
                const Screws* s = read();
                return s ? double(s->count) : kNoNumber;
            },
        .set =
            [change, band](double n, bool) {
                const FreeBand free = band();
                change([&](Screws& s) { s = withScrewCount(s, static_cast<int>(n), free); });
            },
        .title = QStringLiteral("0 = no screw holes"),
    };
    limitTo(count.rules, document::Field::ScrewCount);
    addQuantity(std::move(count));

    const bool imperial = this->imperial();
    auto length = [&](QString label, double Screws::*member, DragRange drag, QString title) {
        QuantitySpec spec{
            .label = std::move(label),
            .rules = {.quantity = units::Quantity::Length,
                      .step = [imperial](double v, int d,
                                         bool shift) { return screwStep(v, d, shift, imperial); },
                      .drag = drag,
                      .decimals = 2},
            .get =
                [read, member] {
                    const Screws* s = read();
                    return s ? s->*member : kNoNumber;
                },
            .set = [change, member](double v, bool) { change([&](Screws& s) { s.*member = v; }); },
            .title = std::move(title),
        };
        limitTo(spec.rules, document::Field::ScrewLength);
        addQuantity(std::move(spec));
    };
    length(QStringLiteral("Bolt circle radius:"), &Screws::r, {.min = 1, .max = 60},
           QStringLiteral("Radius of the circle the holes sit on"));
    length(QStringLiteral("Hole diameter:"), &Screws::d, {.min = 1, .max = 20}, {});

    QuantitySpec rotation{
        .label = QStringLiteral("Rotation:"),
        .rules = {.quantity = units::Quantity::Angle},
        .get =
            [read] {
                const Screws* s = read();
                return s ? s->angle : kNoNumber;
            },
        .set = [change](double v, bool) { change([&](Screws& s) { s.angle = v; }); },
    };
    limitTo(rotation.rules, document::Field::Angle);
    addQuantity(std::move(rotation));

    add(new Remark(
        [holes] {
            const catalogues::HoleSet* set = holes();
            const bool dropped =
                set &&
                std::ranges::find(set->dropped, catalogues::Dropped::Screws) != set->dropped.end();
            return dropped ? std::string(
                                 "These holes don't fit: too close to the teeth, the centre "
                                 "hole or each other. They are left out.")
                           : std::string();
        },
        RemarkStyle::Warning, this));
    if (hubRemark) add(new Remark(hubRemark, RemarkStyle::Note, this));
}

}  // namespace dentara::ui
