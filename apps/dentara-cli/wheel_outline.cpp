// dentara-cli outline --kind sprocket|pulley: a chain sprocket or a belt pulley as JSON.
#include "apps/dentara-cli/wheel_outline.h"

#include <ostream>

#include "apps/dentara-cli/echo.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "core/geometry/pulley.h"
#include "core/geometry/sprocket.h"

namespace dentara::cli {

namespace {

std::string keyList(bool chains) {
    std::string list;
    const auto add = [&](std::string_view key) {
        if (!list.empty()) list += ", ";
        list += key;
    };
    if (chains)
        for (const auto& row : catalogues::chainCatalogue()) add(row.key);
    else
        for (const auto& row : catalogues::beltCatalogue()) add(row.key);
    return list;
}

// The members every wheel shares: kind and stats first, the outline last.
void beginShape(JsonWriter& json, std::string_view kind, const geometry::ShapeStats& stats) {
    // Opens the wheel's top-level object and leaves it open, so the caller writes the outline and
    // its own members after it and must call endObject before finish.
    json.beginObject();
    json.member("kind", kind);
    json.key("stats");
    json.beginObject();
    json.member("segmentsPerTooth", stats.segmentsPerTooth);
    json.member("totalSegments", stats.totalSegments);
    json.endObject();
}

}  // namespace

int runSprocketOutline(Call& call) {
    // Without --chain the key "04C" is used, and an unknown key is reported with the full list of
    // valid keys before any other option is read.
    const std::string key = call.value("chain").value_or("04C");
    const auto chain = catalogues::findChain(key);
    if (!chain)
        return call.usageError("--chain: expected one of " + keyList(true) + " (got " +
                               inQuotes(key) + ")");
    OptionReader read(call);
    const int teeth = read.whole("teeth", document::Field::ChainTeeth);
    // Any error OptionReader collected becomes a usage error here, so the profile is only built
    // from a tooth count that was read without error.
    if (!read.ok()) return call.usageError(read.error());

    const geometry::Sprocket s = geometry::sprocketProfile(teeth, chain->p, chain->d1);
    JsonWriter json(call.out);
    beginShape(json, "sprocket", s.stats);
    writeOutline(json, s.outline, s.types, s.loops);
    json.member("chain", chain->key);
    // The profile numbers go out as name/value pairs in this fixed order, followed by the tooth
    // count and the pointed flag, all inside the object beginShape opened.
    for (const auto& [name, v] : {std::pair{"p", s.p},
                                  {"d1", s.d1},
                                  {"R", s.R},
                                  {"ri", s.ri},
                                  {"re", s.re},
                                  {"ra", s.ra},
                                  {"rf", s.rf},
                                  {"rFlank", s.rFlank},
                                  {"alphaS", s.alphaS}})
        json.member(name, v);
    json.member("N", s.N);
    json.member("pointed", s.pointed);
    json.endObject();
    json.finish();
    return kDone;
}

int runPulleyOutline(Call& call) {
    const std::string key = call.value("belt").value_or("HTD5M");
    const auto belt = catalogues::findBelt(key);
    if (!belt)
        return call.usageError("--belt: expected one of " + keyList(false) + " (got " +
                               inQuotes(key) + ")");
    // A flat belt takes a diameter and a toothed belt a tooth count; passing the other option is
    // rejected here, before OptionReader runs.
    const bool flat = belt->profile == catalogues::BeltProfile::Flat;
    if (flat && call.has("teeth"))
        return call.usageError("--teeth: not for a flat belt (use --diameter)");
    if (!flat && call.has("diameter"))
        return call.usageError("--diameter: only for a flat belt (use --teeth)");
    OptionReader read(call);
    const int teeth = read.whole("teeth", document::Field::BeltTeeth);
    const double diameter = read.number("diameter", document::Field::FlatDiameter);
    if (!read.ok()) return call.usageError(read.error());

    // A flat belt gets a plain pulley built from half the given diameter, while a toothed belt's
    // profile comes from its catalogue row together with the tooth count.
    const geometry::Pulley p = flat
                                   ? geometry::flatPulley(diameter / 2)
                                   : geometry::pulleyProfile(catalogues::pulleyInput(*belt, teeth));
    JsonWriter json(call.out);
    beginShape(json, "pulley", p.stats);
    writeOutline(json, p.outline, p.types, p.loops);
    json.member("belt", belt->key);
    json.member("flat", flat);
    json.member("N", p.N);
    // Unlike the sprocket, N comes before the profile numbers here, and the flat flag tells a
    // reader which branch built them.
    for (const auto& [name, v] :
         {std::pair{"p", p.p}, {"a", p.a}, {"R", p.R}, {"Ro", p.Ro}, {"ra", p.ra}, {"rf", p.rf}})
        json.member(name, v);
    json.endObject();
    json.finish();
    return kDone;
}

}  // namespace dentara::cli
