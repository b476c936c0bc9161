// The holes section by kind: a hole editor for each bore (its type, then the rows that type
// takes, each a builder of its own) and a screw editor for each bolt circle.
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
    // Returns the value moved one step in the sign of direction, in millimetres. Imperial steps
    // are 25.4/64 ≈ 0.397 mm, or 25.4/16 = 1.5875 mm with Shift; metric steps are 0.1 mm, or 1 mm
    // with Shift.
    const double step = imperial ? 25.4 * (shift ? 1.0 / 16 : 1.0 / 64) : (shift ? 1 : 0.1);
    return value + direction * step;
}

// The module the free band measures its margins in: a wheel set's pitch / π.
double bandModule(double pitch) {
    // A non-positive pitch falls back to 5, which gives 5/π ≈ 1.59.
    return (pitch > 0 ? pitch : 5) / std::numbers::pi;
}

// Looks up the geometry pass's entry for id and returns it only if it holds type E. A missing
// entry, or one of another kind, gives null.
template <class E>
const E* entryOf(const AppState& state, ObjectId id) {
    const auto& objects = state.geometry().objects;
    const auto found = objects.find(id);
    return found == objects.end() ? nullptr : std::get_if<E>(&found->second);
}

// The record `member` of the kind parameters P of object `id`.
template <class P, class R>
RecordRef<R> recordOf(ObjectId id, R P::*member) {
    // Returns a read and a write accessor, each of which finds the params of id again in the
    // document it is given. Both give null when the object is not of kind P.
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
    // Gives 0 when the geometry has no hole set.
    return holes ? holes->centre : 0;
}

// The hole or the screws of wheel `w` of the chain or belt set `id`, in a document read or
// written: null when the object is neither.
template <class Doc>
auto* wheelHole(Doc& d, ObjectId id, std::size_t w) {
    using H = std::conditional_t<std::is_const_v<Doc>, const Hole, Hole>;
    // Chain params are tried first, then belt. w picks wheel 0 or 1 and is not checked here.
    if (auto* c = paramsIn<document::ChainParams>(d, id))
        return static_cast<H*>(&c->wheels[w].hole);
    if (auto* b = paramsIn<document::BeltParams>(d, id)) return static_cast<H*>(&b->wheels[w].hole);
    return static_cast<H*>(nullptr);
}
template <class Doc>
auto* wheelScrews(Doc& d, ObjectId id, std::size_t w) {
    using S = std::conditional_t<std::is_const_v<Doc>, const Screws, Screws>;
    // The same lookup as wheelHole, giving wheel w's screw record instead.
    if (auto* c = paramsIn<document::ChainParams>(d, id))
        return static_cast<S*>(&c->wheels[w].screws);
    if (auto* b = paramsIn<document::BeltParams>(d, id))
        return static_cast<S*>(&b->wheels[w].screws);
    return static_cast<S*>(nullptr);
}

// The hole set the geometry built for wheel `w` of a chain or belt set, or null.
const catalogues::HoleSet* wheelHoles(const AppState& state, ObjectId id, std::size_t w) {
    const auto entry = solver::wheelSetEntry(state.geometry(), id);
    // Null when the geometry has no wheel-set entry for id. Otherwise it is the chain's hole set
    // if the entry has a chain, else the belt's.
    if (!entry) return nullptr;
    return (entry->chain ? entry->chain->holes[w] : entry->belt->holes[w]).get();
}

// The band between the bore and the teeth of wheel `w` of a chain or belt set that its screw
// holes may take.
FreeBand wheelBand(const AppState& state, ObjectId id, std::size_t w) {
    const auto entry = solver::wheelSetEntry(state.geometry(), id);
    if (!entry) return FreeBand{};
    const catalogues::HoleSet* holes = wheelHoles(state, id, w);
    // Without a hole set the centre counts as 0.
    const double centre = holes ? holes->centre : 0;
    if (entry->chain) {
        const auto& s = entry->chain->wheels[w];
        if (!s) return FreeBand{};
        // The band's first limit is the root radius rf when it is positive, else R, and there is
        // no second limit. The margins use the module derived from the chain's pitch.
        return freeBand(s->rf > 0 ? s->rf : s->R, std::nullopt, centre,
                        bandModule(entry->chain->chain.p));
    }
    // A belt wheel takes the same route, using the belt's pitch.
    const auto& p = entry->belt->wheels[w];
    if (!p) return FreeBand{};
    return freeBand(p->rf > 0 ? p->rf : p->R, std::nullopt, centre,
                    bandModule(entry->belt->belt.p));
}

// The note under a chain wheel's screws on where its hub reaches; "" when it has no hub.
std::string hubNote(const AppState& state, ObjectId id, std::size_t w) {
    const auto* g = entryOf<pass::ChainGeometry>(state, id);
    // Empty when the geometry is not a chain's or wheel w has no hub, so no note shows.
    if (!g || !g->hubs[w].hub) return std::string();
    // The hub radius is doubled to give a diameter, formatted as a length in the current units
    // with 2 decimals.
    return joined({"The hub reaches Ø ",
                   units::formatQuantity(2 * g->hubs[w].hub->r, units::Quantity::Length,
                                         state.unitContext(), 2),
                   ": holes inside it are bored through the hub, ones "
                   "outside it through the body alone."});
}

}  // namespace

// How a hole editor's rows read the hole and write a changed copy of the whole record.
struct HolesSection::HoleEdit {
    // Returns the current hole, or null when the record cannot be found.
    std::function<const Hole*()> read;
    // Applies a change to a copy of the record and stores it back as one edit.
    std::function<void(const std::function<void(Hole&)>&)> change;
};

HolesSection::HolesSection(AppState& state, QWidget* parent) : PanelSection(state, parent) {}

void HolesSection::rebuild() {
    // Nothing shows without a selection, and racks get no section at all, not even the heading.
    clear();
    const document::Object* object = selected();
    if (!object || document::kindOf(*object) == Kind::Rack) return;
    const ObjectId id = object->id;
    addHeading(QStringLiteral("Holes & shaft joints"));

    switch (document::kindOf(*object)) {
        case Kind::Gear:
            addGearHoles(id);
            break;
        case Kind::Internal:
            addInternalHoles(id);
            break;
        case Kind::Planetary:
            addPlanetaryHoles(id);
            break;
        case Kind::Chain:
        case Kind::Belt:
            // Chain and belt sets get two blocks, wheel 0 as Primary and wheel 1 as Secondary.
            for (std::size_t w = 0; w < 2; ++w)
                addWheelSetHoles(id, w, document::kindOf(*object) == Kind::Chain);
            break;
        case Kind::Rack:
            break;
    }
}

void HolesSection::addGearHoles(ObjectId id) {
    using P = document::GearParams;
    const AppState* state = &state_;
    // A gear has one centre hole and one set of screws. Its free band comes from the root radius
    // rf with no second limit, the centre of the gear's hole set and the gear's module.
    addHoleEditor(id, QStringLiteral("Center hole"), recordOf(id, &P::hole));
    addScrewEditor(
        id, QStringLiteral("Screw holes"), recordOf(id, &P::screws),
        [state, id] {
            const auto* g = entryOf<pass::GearGeometry>(*state, id);
            const auto* p = paramsIn<P>(state->document(), id);
            // Missing geometry or missing params gives an empty band.
            if (!g || !p) return FreeBand{};
            return freeBand(g->rf, std::nullopt, centreOf(g->holes), p->module);
        },
        [state, id]() -> const catalogues::HoleSet* {
            const auto* g = entryOf<pass::GearGeometry>(*state, id);
            return g ? g->holes.get() : nullptr;
        });
}

void HolesSection::addInternalHoles(ObjectId id) {
    using P = document::InternalParams;
    const AppState* state = &state_;
    addScrewEditor(
        id, QStringLiteral("Rim screw holes"), recordOf(id, &P::screws),
        [state, id] {
            const auto* g = entryOf<pass::InternalGeometry>(*state, id);
            const auto* p = paramsIn<P>(state->document(), id);
            if (!g || !p) return FreeBand{};
            // An internal gear gets only rim screws. Its band runs between the outer radius and rf
            // with centre 0.
            return freeBand(g->rOut, g->rf, 0, p->module);
        },
        [state, id]() -> const catalogues::HoleSet* {
            const auto* g = entryOf<pass::InternalGeometry>(*state, id);
            return g ? g->holes.get() : nullptr;
        });
}

void HolesSection::addPlanetaryHoles(ObjectId id) {
    using P = document::PlanetaryParams;
    const AppState* state = &state_;
    // The sun and the planets each get a hole editor. Only the ring gets screws, checked against
    // the ring's own hole set.
    addHoleEditor(id, QStringLiteral("Sun gear hole"), recordOf(id, &P::sunHole));
    addHoleEditor(id, QStringLiteral("Planet gear holes"), recordOf(id, &P::planetHole));
    addScrewEditor(
        id, QStringLiteral("Ring gear screw holes"), recordOf(id, &P::ringScrews),
        [state, id] {
            const auto* g = entryOf<pass::PlanetaryGeometry>(*state, id);
            const auto* p = paramsIn<P>(state->document(), id);
            // The band is also empty when the geometry holds no built set.
            if (!g || !g->set || !p) return FreeBand{};
            return freeBand(g->rOut, g->set->ring.rf, 0, p->module);
        },
        [state, id]() -> const catalogues::HoleSet* {
            const auto* g = entryOf<pass::PlanetaryGeometry>(*state, id);
            return g ? g->ringHoles.get() : nullptr;
        });
}

void HolesSection::addWheelSetHoles(ObjectId id, std::size_t w, bool chain) {
    const AppState* state = &state_;
    const QString wheel = w == 0 ? QStringLiteral("Primary") : QStringLiteral("Secondary");
    // Both accessors give null for an object that is neither a chain nor a belt, so such an editor
    // shows only its type row.
    addHoleEditor(id, wheel + QStringLiteral(" wheel hole"),
                  {[id, w](const Document& d) { return wheelHole(d, id, w); },
                   [id, w](Document& d) { return wheelHole(d, id, w); }});
    std::function<std::string()> hubRemark;
    // Only chain sets carry the hub note. For belts hubRemark stays empty and addScrewEditor adds
    // no second remark.
    if (chain) hubRemark = [state, id, w] { return hubNote(*state, id, w); };
    addScrewEditor(
        id, wheel + QStringLiteral(" wheel screw holes"),
        {[id, w](const Document& d) { return wheelScrews(d, id, w); },
         [id, w](Document& d) { return wheelScrews(d, id, w); }},
        [state, id, w] { return wheelBand(*state, id, w); },
        [state, id, w] { return wheelHoles(*state, id, w); }, hubRemark);
}

void HolesSection::addHoleEditor(ObjectId id, const QString& title, RecordRef<Hole> ref) {
    addSubheading(title);
    // The rows below are picked from the type read now, at build time.
    const HoleEdit edit = holeEdit(id, title, ref);
    addHoleTypeRow(edit);
    const Hole* hole = edit.read();
    // Without a hole record, only the type row appears.
    if (!hole) return;
    const HoleType type = hole->type;
    // Round, D-flat, double-D and keyway holes take a diameter, and flats, across-flats and nut
    // traps add their own rows. Every type except None and Round gets a rotation, and a keyway
    // ends with the key note.
    if (type == HoleType::Round || type == HoleType::DFlat || type == HoleType::DoubleD ||
        type == HoleType::Keyway)
        addHoleDiameterRow(edit);
    if (type == HoleType::DFlat || type == HoleType::DoubleD) addFlatRow(edit, type);
    if (type == HoleType::Hex || type == HoleType::Square) addAcrossFlatsRow(edit);
    if (type == HoleType::NutTrap) addNutTrapRows(edit);
    if (type != HoleType::None && type != HoleType::Round) addHoleRotationRow(edit);
    if (type == HoleType::Keyway) addKeywayNote();
}

HolesSection::HoleEdit HolesSection::holeEdit(ObjectId id, const QString& title,
                                              RecordRef<Hole> ref) {
    AppState* state = &state_;
    // The key joins the object id and the editor's title, e.g. "hole:4:Center hole", so each
    // editor of an object edits under its own key.
    const std::string key = joined({"hole:", std::to_string(id.value), ":", title.toStdString()});
    return {
        .read = [state, ref]() -> const Hole* { return ref.read(state->document()); },
        // Writes a changed copy of the whole record.
        .change =
            [state, ref, key](const std::function<void(Hole&)>& f) {
                state->edit(key, [&](Document& doc) {
                    // When the record is gone nothing is written. Otherwise f works on a copy,
                    // which then replaces the record.
                    if (Hole* hole = ref.write(doc)) {
                        Hole copy = *hole;
                        f(copy);
                        *hole = copy;
                    }
                });
            },
    };
}

void HolesSection::addHoleTypeRow(const HoleEdit& edit) {
    std::vector<SelectOption> types;
    // One option per entry of the HoleType name table, valued by the stored name and labelled from
    // the catalogue.
    for (const auto& [type, name] : document::EnumText<HoleType>::names)
        types.push_back({std::string(name), qs(catalogues::holeTypeLabel(type))});
    add(new SelectRow(
        QStringLiteral("Type:"), std::move(types),
        [read = edit.read] {
            const Hole* hole = read();
            return std::string(hole ? document::toString(hole->type) : "");
        },
        [change = edit.change](const std::string& value) {
            change([&](Hole& hole) {
                // An unknown name falls back to None.
                hole.type = document::fromString<HoleType>(value).value_or(HoleType::None);
                // When the type changes, a diameter that is zero, negative or NaN is set to 5.
                // That matches what the diameter row shows for such a value.
                if (!(hole.d > 0)) hole.d = 5;
            });
        },
        this));
}

// The shared builder for every length row of a hole. get and set work on the hole record, and the
// row shows kNoNumber when there is none.
void HolesSection::addHoleLengthRow(const HoleEdit& edit, QString label,
                                    std::function<double(const Hole&)> get,
                                    std::function<void(Hole&, double)> set,
                                    std::optional<DragRange> drag, QString title) {
    QuantitySpec spec{
        .label = std::move(label),
        .rules = {.quantity = units::Quantity::Length, .drag = drag},
        .get =
            [read = edit.read, get] {
                const Hole* h = read();
                return h ? get(*h) : kNoNumber;
            },
        .set = [change = edit.change, set](double v, bool) { change([&](Hole& h) { set(h, v); }); },
        .title = std::move(title),
    };
    limitTo(spec.rules, document::Field::HoleLength);
    addQuantity(std::move(spec));
}

void HolesSection::addHoleDiameterRow(const HoleEdit& edit) {
    // Shows 5 for a non-positive diameter, the same default the type row stores.
    addHoleLengthRow(
        edit, QStringLiteral("Diameter:"), [](const Hole& h) { return h.d > 0 ? h.d : 5; },
        [](Hole& h, double v) { h.d = v; }, DragRange{.min = 1, .max = 60});
}

void HolesSection::addFlatRow(const HoleEdit& edit, HoleType type) {
    // Until a flat is set, it shows as a share of the diameter: an 8 mm D-flat shows 6.8 and an 8
    // mm double-D shows 5.6.
    const double share = type == HoleType::DFlat ? 0.85 : 0.7;
    addHoleLengthRow(
        edit,
        type == HoleType::DFlat ? QStringLiteral("Across the D:") : QStringLiteral("Across flats:"),
        [share](const Hole& h) { return h.flat.value_or(share * h.d); },
        [](Hole& h, double v) { h.flat = v; }, DragRange{.min = 1, .max = 60});
}

void HolesSection::addAcrossFlatsRow(const HoleEdit& edit) {
    // Shows 6 until a value is set.
    addHoleLengthRow(
        edit, QStringLiteral("Across flats:"), [](const Hole& h) { return h.af.value_or(6); },
        [](Hole& h, double v) { h.af = v; }, DragRange{.min = 1, .max = 40});
}

void HolesSection::addNutTrapRows(const HoleEdit& edit) {
    addNutSizeRow(edit);
    addNutCountRow(edit);
    // The bolt-circle diameter, centre bore and clearance show 0, 0 and 0.2 until they are set.
    addHoleLengthRow(
        edit, QStringLiteral("Bolt circle Ø:"), [](const Hole& h) { return h.bcd.value_or(0); },
        [](Hole& h, double v) { h.bcd = v; }, std::nullopt,
        QStringLiteral("0 = one nut at the centre"));
    addHoleLengthRow(
        edit, QStringLiteral("Centre bore Ø:"), [](const Hole& h) { return h.bore.value_or(0); },
        [](Hole& h, double v) { h.bore = v; }, std::nullopt);
    addHoleLengthRow(
        edit, QStringLiteral("Clearance:"), [](const Hole& h) { return h.clearance.value_or(0.2); },
        [](Hole& h, double v) { h.clearance = v; }, std::nullopt);
}

void HolesSection::addNutSizeRow(const HoleEdit& edit) {
    std::vector<SelectOption> sizes;
    // Each option is keyed by the nut's name and labelled with its formatted s value in brackets.
    for (const catalogues::NutSize& nut : catalogues::nutTable())
        sizes.push_back({std::string(nut.key), qs(nut.key) + QStringLiteral(" (s ") +
                                                   qs(units::formatNumber(nut.s)) +
                                                   QStringLiteral(")")});
    add(new SelectRow(
        QStringLiteral("Nut size:"), std::move(sizes),
        [read = edit.read] {
            const Hole* h = read();
            // An unset size shows the catalogue's default nut, and a missing hole shows no choice.
            return h ? h->size.value_or(std::string(catalogues::kDefaultNut)) : std::string();
        },
        [change = edit.change](const std::string& value) {
            change([&](Hole& h) { h.size = value; });
        },
        this));
}

void HolesSection::addNutCountRow(const HoleEdit& edit) {
    // The value is truncated to an int when stored, so 2.7 becomes 2, and the NutCount rules
    // apply.
    QuantitySpec count{
        .label = QStringLiteral("Count:"),
        .get =
            [read = edit.read] {
                const Hole* h = read();
                // Shows one nut until a count is set.
                return h ? double(h->count.value_or(1)) : kNoNumber;
            },
        .set = [change = edit.change](
                   double v, bool) { change([&](Hole& h) { h.count = static_cast<int>(v); }); },
    };
    limitTo(count.rules, document::Field::NutCount);
    addQuantity(std::move(count));
}

void HolesSection::addHoleRotationRow(const HoleEdit& edit) {
    QuantitySpec rotation{
        .label = QStringLiteral("Rotation:"),
        .rules = {.quantity = units::Quantity::Angle},
        .get =
            [read = edit.read] {
                const Hole* h = read();
                // An unset rotation shows 0.
                return h ? h->angle.value_or(0) : kNoNumber;
            },
        .set = [change = edit.change](double v, bool) { change([&](Hole& h) { h.angle = v; }); },
    };
    limitTo(rotation.rules, document::Field::Angle);
    addQuantity(std::move(rotation));
}

void HolesSection::addKeywayNote() {
    add(new Remark([] { return std::string("Key size follows DIN 6885 for the bore diameter."); },
                   RemarkStyle::Note, this));
}

void HolesSection::addScrewEditor(ObjectId id, const QString& title, RecordRef<Screws> ref,
                                  std::function<FreeBand()> band,
                                  std::function<const catalogues::HoleSet*()> holes,
                                  std::function<std::string()> hubRemark) {
    AppState* state = &state_;
    addSubheading(title);
    // The key is built as for holes, e.g. "screws:4:Screw holes", so each screw editor has its own
    // edit key.
    const std::string key = joined({"screws:", std::to_string(id.value), ":", title.toStdString()});
    // The same copy-then-replace pattern as holeEdit; nothing is written when the record is
    // missing.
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
                // The free band is worked out again at the moment of the change, so withScrewCount
                // sees the current geometry. The count is truncated to an int.
                change([&](Screws& s) { s = withScrewCount(s, static_cast<int>(n), free); });
            },
        .title = QStringLiteral("0 = no screw holes"),
    };
    limitTo(count.rules, document::Field::ScrewCount);
    addQuantity(std::move(count));

    // Read once at build time, so the steps follow a change of unit system only after a rebuild.
    const bool imperial = this->imperial();
    // Captures by reference and is called only just below, while those locals live. Each call adds
    // one length row with the finer screw steps and 2 decimals.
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
                    // Reads the chosen field through the member pointer, so one builder serves
                    // both r and d.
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

    // Empty unless the geometry reports that screw holes were dropped from this hole set.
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
    // The hub note is added only when a remark was passed in.
    if (hubRemark) add(new Remark(hubRemark, RemarkStyle::Note, this));
}

}  // namespace dentara::ui
