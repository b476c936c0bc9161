// Decoration records per kind of wheel: guides, markers, labels and centre marks.
#include "scene/wheel_decor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/document/train_fixtures.h"
#include "scene/stroke_font.h"
#include "support/solved_design.h"

namespace dentara::scene {
namespace {

using document::Kind;
using document::fixtures::makeTrain;

std::vector<Decor> decorOf(const document::Document& doc, int id,
                           units::UnitSystem system = units::UnitSystem::Metric) {
    // Solves the whole document, then asks decorFor for object id alone, in metric units unless
    // told otherwise.
    const testing::SolvedDesign d(doc);
    return decorFor(doc.objects.at(ObjectId{id}), d.geo.objects.at(ObjectId{id}),
                    {.unitSystem = system});
}

TEST(DecorFor, TheDefaultGearCarriesItsFourCirclesMarkerLabelAndMark) {
    const document::Document doc = document::defaultDocument();
    const std::vector<Decor> decor = decorOf(doc, 1);
    ASSERT_EQ(decor.size(), 1u);
    const Decor& d = decor[0];
    ASSERT_EQ(d.guides.size(), 4u);
    // Module 2 with N = 15 gives reference radius 15, tip 15 + 2 = 17 and root 15 − 1.25·2 = 12.5.
    // Guide 1 is left unchecked.
    EXPECT_EQ(d.guides[0].kind, GuideClass::Root);
    EXPECT_DOUBLE_EQ(d.guides[0].radius, 12.5);
    EXPECT_DOUBLE_EQ(d.guides[2].radius, 15);
    EXPECT_DOUBLE_EQ(d.guides[3].radius, 17);
    // The first-tooth marker sits on the reference circle at angle 0.
    EXPECT_EQ(d.marker, (Marker{.x = 15, .y = 0, .r = 0.78}));
    EXPECT_DOUBLE_EQ(d.mark, 1.8);
    EXPECT_EQ(d.member, "body");
    ASSERT_TRUE(d.label);
    EXPECT_EQ(d.label->text, "*1 M2 N=15 D=30mm PA=20");
    // The largest size the band allows, capped at min(1.5, m/3)·0.7.
    EXPECT_LE(d.label->size, 2.0 / 3 * 0.7 + 1e-12);
    EXPECT_GE(d.label->size, 0.25);

    const std::vector<Decor> imperial = decorOf(doc, 1, units::UnitSystem::Imperial);
    ASSERT_TRUE(imperial[0].label);
    // The imperial label gives the 30 mm pitch diameter as 1.181 in, and P = 12.7 is 25.4/m.
    EXPECT_EQ(imperial[0].label->text, "*1 N=15 Pitch D=1.181 P=12.7 PA=20");
}

TEST(DecorFor, ABoreThatLeavesNoRoomLeavesTheGearWithoutALabel) {
    document::Document doc = document::defaultDocument();
    // A bore of diameter 21 leaves only 10.5 to 12.5 mm before the root circle, which is too
    // narrow for a label.
    document::fixtures::gear(doc, 1).hole = {.type = document::HoleType::Round, .d = 21};
    const std::vector<Decor> decor = decorOf(doc, 1);
    ASSERT_EQ(decor.size(), 1u);
    EXPECT_FALSE(decor[0].label);
}

TEST(DecorFor, ARingOfScrewsSplitsTheLabelsBand) {
    document::Document doc = document::defaultDocument();
    auto& gear = document::fixtures::gear(doc, 1);
    // With m = 2 and N = 60, the root radius is 57.5. The ring of screws at radius 5 with diameter
    // 2 occupies 4 to 6 mm.
    gear.N = 60;
    gear.screws = {.count = 6, .r = 5, .d = 2, .angle = 0};
    const std::vector<Decor> decor = decorOf(doc, 1);
    ASSERT_TRUE(decor[0].label);
    // Between the bore and the screws (2.5 to 4 mm) a label would be tiny; outside them
    // (6 mm to the root at 57.5 mm) it gets its full size.
    const Label& label = *decor[0].label;
    const VerticalExtent e = textExtent(label.text);
    // The lowest ink of the label is its radius plus (e.low − kFontMiddle)·size, which must clear
    // the screw ring at 6 mm.
    EXPECT_GE(label.radius + (e.low - kFontMiddle) * label.size, 6);
    EXPECT_DOUBLE_EQ(label.size, 2.0 / 3 * 0.7);  // min(1.5, m/3)·0.7
}

TEST(DecorFor, AnInternalGearsMarkerSitsHalfAPitchAlongBetweenTipAndRoot) {
    const document::Document doc = makeTrain({{.id = 1, .kind = Kind::Internal}});
    const std::vector<Decor> decor = decorOf(doc, 1);
    ASSERT_EQ(decor.size(), 1u);
    const testing::SolvedDesign d(doc);
    const auto& g = std::get<pass::InternalGeometry>(d.geo.objects.at(ObjectId{1}));
    // The marker sits midway between the tip and root radii, at angle π/30, which this check takes
    // as half a pitch.
    const double r = (g.ra + g.rf) / 2, a = std::numbers::pi / 30;
    EXPECT_NEAR(decor[0].marker.x, r * std::cos(a), 1e-12);
    EXPECT_NEAR(decor[0].marker.y, r * std::sin(a), 1e-12);
    ASSERT_TRUE(decor[0].label);
    // For an internal gear, the label band lies between the root circle and the outer rim.
    EXPECT_GT(decor[0].label->radius, g.rf);
    EXPECT_LT(decor[0].label->radius, g.rOut);
}

TEST(DecorFor, APlanetarySetsMembersEachHaveTheirRecord) {
    const document::Document doc = makeTrain({{.id = 1, .kind = Kind::Planetary}});
    const std::vector<Decor> decor = decorOf(doc, 1);
    // The records come in the order ring, sun, then the planets, with the last planet at index 4.
    // Planets carry no guides.
    ASSERT_EQ(decor.size(), 5u);
    EXPECT_EQ(decor[0].member, "ring");
    EXPECT_EQ(decor[0].mark, 3);
    EXPECT_EQ(decor[0].guides.size(), 3u);
    EXPECT_EQ(decor[1].member, "sun");
    EXPECT_EQ(decor[4].member, "planet:2");
    EXPECT_TRUE(decor[4].guides.empty());
    const testing::SolvedDesign d(doc);
    const auto& p = std::get<solver::PlanetaryGeometry>(d.geo.objects.at(ObjectId{1}));
    EXPECT_DOUBLE_EQ(decor[1].mark, std::max(1.6, 0.12 * p.set->sun.r));
    ASSERT_TRUE(decor[1].label && decor[0].label);
    EXPECT_EQ(decor[1].label->text, "*1 Sun - N=12");
    EXPECT_EQ(decor[0].label->text, "Planetary Gearset - *1 Ring - M2 N=30 D=60mm PA=20");
}

TEST(DecorFor, OnlyTheLargerChainWheelIsLabelled) {
    struct Case {
        int NA, NB;
        std::size_t labelled;
        std::string text;
    };
    // In both cases only wheel A's record is labelled. The label changes with which wheel is
    // larger: the first case's text carries the pitch and the second's does not.
    const Case cases[] = {
        {18, 12, 0, "*1 N=18/12 P=6.35 mm"},
        {12, 18, 1, "*1 N=12/18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        document::Document doc = makeTrain({{.id = 1, .kind = Kind::Chain}});
        auto& params = std::get<document::ChainParams>(document::fixtures::at(doc, 1).params);
        params.wheels[0].N = c.NA;
        params.wheels[1].N = c.NB;
        // Small round bores keep room for a label on either wheel.
        params.wheels[0].hole = params.wheels[1].hole = {.type = document::HoleType::Round, .d = 3};
        const std::vector<Decor> decor = decorOf(doc, 1);
        ASSERT_EQ(decor.size(), 2u);
        ASSERT_TRUE(decor[c.labelled].label);
        EXPECT_EQ(decor[c.labelled].label->text, c.text);
        EXPECT_FALSE(decor[1 - c.labelled].label);
        EXPECT_EQ(decor[0].member, "A");
        // Wheel B's centre mark is 3 in both cases.
        EXPECT_EQ(decor[1].mark, 3);
    }
}

TEST(DecorFor, BeltPulleysHaveTwoCirclesAndNoLabel) {
    const std::vector<Decor> decor = decorOf(makeTrain({{.id = 1, .kind = Kind::Belt}}), 1);
    // Each pulley gets two guides, no label, and a marker radius of at least 0.4.
    ASSERT_EQ(decor.size(), 2u);
    for (const Decor& d : decor) {
        EXPECT_EQ(d.guides.size(), 2u);
        EXPECT_FALSE(d.label);
        EXPECT_GE(d.marker.r, 0.4);
    }
    // A rack produces no decor records at all.
    EXPECT_TRUE(decorOf(makeTrain({{.id = 1, .kind = Kind::Rack}}), 1).empty());
}

}  // namespace
}  // namespace dentara::scene
