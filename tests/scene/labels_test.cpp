// Label texts in both unit systems and fitting a label into the bands of a wheel.
#include "scene/labels.h"

#include <gtest/gtest.h>

#include "core/document/document.h"
#include "scene/stroke_font.h"

namespace dentara::scene {
namespace {

using document::Kind;
using units::UnitContext;
using units::UnitSystem;

const UnitContext kMetric{.unitSystem = UnitSystem::Metric};
const UnitContext kImperial{.unitSystem = UnitSystem::Imperial};

document::Object objectOf(Kind kind, int id, std::string name = {}) {
    document::Object o = document::newObject(kind, ObjectId{id});
    o.name = std::move(name);
    return o;
}

TEST(LabelText, WritesEveryKindInBothUnitSystems) {
    document::Object helical = objectOf(Kind::Gear, 4, "Drive");
    auto& hp = std::get<document::GearParams>(helical.params);
    hp.helix.form = document::HelixForm::Helical;
    hp.helix.angle = 30 * document::kDegree;
    hp.N = 20;
    hp.module = 1.5;
    hp.pressureAngle = 14.5 * document::kDegree;

    struct Case {
        document::Object object;
        LabelKind kind;
        UnitContext units;
        std::string extra;
        std::string text;
    };
    const Case cases[] = {
        {objectOf(Kind::Gear, 1), LabelKind::Gear, kMetric, "", "*1 M2 N=15 D=30mm PA=20"},
        {objectOf(Kind::Gear, 1), LabelKind::Gear, kImperial, "",
         "*1 N=15 Pitch D=1.181 P=12.7 PA=20"},
        {objectOf(Kind::Internal, 2, "Ring"), LabelKind::Internal, kMetric, "",
         "Ring *2 M2 N=30 D=60mm PA=20"},
        // D uses the transverse module 1.5/cos 30°; M and PA stay the normal values.
        {helical, LabelKind::Gear, kMetric, "", "Drive *4 M1.5 N=20 D=34.64mm PA=14.5"},
        {objectOf(Kind::Planetary, 3), LabelKind::Ring, kMetric, "",
         "Planetary Gearset - *3 Ring - M2 N=30 D=60mm PA=20"},
        {objectOf(Kind::Planetary, 3, "Hub"), LabelKind::Ring, kImperial, "",
         "Hub Planetary Gearset - *3 Ring - N=30 D=2.362 PA=20"},
        {objectOf(Kind::Planetary, 3, "Hub"), LabelKind::Sun, kImperial, "", "*3 Sun - N=12"},
        {objectOf(Kind::Planetary, 3), LabelKind::Planet, kMetric, "", "*3 Planet - N=9"},
        {objectOf(Kind::Chain, 5, "Lift"), LabelKind::Wheel, kMetric, "N=18/12 P=6.35 mm",
         "Lift *5 N=18/12 P=6.35 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(labelText(c.object, c.kind, c.units, c.extra), c.text);
    }
}

TEST(FitLabel, CentresInTheBandWithAMarginOfOneTextHeight) {
    const std::string text = "*1 M2 N=15 D=30mm PA=20";
    const VerticalExtent e = textExtent(text);
    const double h = e.high - e.low;
    const auto label = fitLabel(text, {{2.5, 12.5}}, 10);
    ASSERT_TRUE(label);
    // Width 10 holds the text plus a margin of one text height on each side.
    EXPECT_NEAR(label->size, 10 / 3.0 / h, 1e-12);
    // The ink's middle sits at the band's middle.
    const double inkMiddle = label->radius + ((e.low + e.high) / 2 - kFontMiddle) * label->size;
    EXPECT_NEAR(inkMiddle, 7.5, 1e-12);
    EXPECT_EQ(label->text, text);
}

TEST(FitLabel, KeepsThePreferredRadiusInsideTheBandAndCapsTheSize) {
    const std::string text = "*1 M2";
    const VerticalExtent e = textExtent(text);
    const double cap = 0.3;
    for (const double preferred : {-100.0, 8.0, 100.0}) {
        SCOPED_TRACE(preferred);
        const auto label = fitLabel(text, {{2, 14}}, cap, preferred);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->size, cap);
        const double margin = (e.high - e.low) * cap;
        const double inkLow = label->radius + (e.low - kFontMiddle) * cap;
        const double inkHigh = label->radius + (e.high - kFontMiddle) * cap;
        EXPECT_GE(inkLow, 2 + margin - 1e-12);
        EXPECT_LE(inkHigh, 14 - margin + 1e-12);
        if (preferred == 8.0) {
            EXPECT_EQ(label->radius, 8.0);
        }
    }
}

TEST(FitLabel, PicksTheLargerBandAndFallsBackToTheHalfMargin) {
    const std::string text = "*2 N=18/12";
    const double h = textExtent(text).high - textExtent(text).low;
    // Of two bands the wider gives the larger label; the first wins a tie.
    const auto split = fitLabel(text, {{3, 5}, {7, 12}}, 10);
    ASSERT_TRUE(split);
    EXPECT_NEAR(split->size, 5 / 3.0 / h, 1e-12);
    EXPECT_GT(split->radius, 7);

    // A band that gives less than 0.25 mm with a full margin but enough with half of one.
    // Margin factor 1 gives width/3/h ≈ 0.21 mm, factor 0.5 gives width/2/h ≈ 0.31 mm.
    const double width = 0.25 * h * 2.5;
    const auto tight = fitLabel(text, {{10, 10 + width}}, 10);
    ASSERT_TRUE(tight);
    EXPECT_NEAR(tight->size, width / 2 / h, 1e-12);

    // Too narrow for either margin: no label, as for a band turned inside out.
    EXPECT_FALSE(fitLabel(text, {{10, 10 + 0.25 * h * 1.9}}, 10));
    EXPECT_FALSE(fitLabel(text, {{12, 10}}, 10));
    EXPECT_FALSE(fitLabel(text, {}, 10));
}

}  // namespace
}  // namespace dentara::scene
