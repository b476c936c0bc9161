// The panel's arithmetic without widgets: the signature that decides rebuilds, module steps,
// angle wrapping, and the bolt circle and hub proposals.
#include "desktop/rules/panel_rules.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dentara::ui {
namespace {

using document::ViewMode;

// In imperial mode the step moves the diametral pitch P = 25.4 / module. Direction +1 lowers P to
// a coarser tooth, and P stops at 0.5.
TEST(PanelRules, ModuleStepsMetricAndImperial) {
    struct Case {
        double module;
        int direction;
        bool imperial;
        double expected;
    };
    const Case cases[] = {
        {2.1, -1, false, 1.1},
        {1.9, 1, false, 2.1},
        {0.5, 1, false, 0.6},
        {2, -1, false, 1.8},
        {1, -1, false, 0.9},
        {0.1, -1, false, 0.05},
        {3, 1, false, 4},
        {25.4 / 4, 1, true, 25.4 / 3.8},  // P 4 → 3.8: coarser
        {25.4 / 8, -1, true, 25.4 / 8.5},
        {25.4 / 12, 1, true, 25.4 / 11},
        {25.4 / 0.6, 1, true, 25.4 / 0.5},  // P never below 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.module << " " << c.direction << " " << c.imperial);
        EXPECT_NEAR(moduleStep(c.module, c.direction, c.imperial), c.expected, 1e-9);
    }
}

// Results land in (−π, π]: both π and −π give π, and NaN gives 0.
TEST(PanelRules, AnglesWrapIntoHalfATurnEitherWay) {
    const double pi = std::numbers::pi;
    EXPECT_NEAR(wrapAngle(3 * pi / 2), -pi / 2, 1e-12);
    EXPECT_NEAR(wrapAngle(-3 * pi / 2), pi / 2, 1e-12);
    EXPECT_NEAR(wrapAngle(pi), pi, 1e-12);
    EXPECT_NEAR(wrapAngle(-pi), pi, 1e-12);
    EXPECT_EQ(wrapAngle(NAN), 0);
}

TEST(PanelRules, FourHolesOnTheDefaultGearGoInTheMiddleOfTheFreeBand) {
    // Module 2, 15 teeth: root radius 12.5; the 5 mm bore; wall max(0.8, 0.8).
    const FreeBand band = freeBand(12.5, std::nullopt, 2.5, 2);
    EXPECT_NEAR(band.lo, 3.3, 1e-12);
    EXPECT_NEAR(band.hi, 10.1, 1e-12);
    const document::Screws screws = withScrewCount({}, 4, band);
    EXPECT_EQ(screws.count, 4);
    EXPECT_LE(screws.d, 3);
    // The middle of the band is (3.3 + 10.1) / 2 = 6.7.
    EXPECT_NEAR(screws.r, 6.7, 1e-12);
    EXPECT_GE(screws.r - screws.d / 2, band.lo);
    EXPECT_LE(screws.r + screws.d / 2, band.hi);

    // A circle that fits stays; one that does not moves to the middle; a smaller hole stays.
    EXPECT_EQ(withScrewCount({.r = 5, .d = 2}, 6, band).r, 5);
    EXPECT_EQ(withScrewCount({.r = 5, .d = 2}, 6, band).d, 2);
    // Radius 9.5 with d 2 reaches 10.5, past hi 10.1, so the circle moves to the middle, 6.7.
    EXPECT_NEAR(withScrewCount({.r = 9.5, .d = 2}, 6, band).r, 6.7, 1e-12);
    // A ring's band lies between its root and its outer radius.
    const FreeBand rim = freeBand(40, 33, 0, 2);
    EXPECT_NEAR(rim.lo, 33 + 1.6 + 0.8, 1e-12);
    EXPECT_NEAR(rim.hi, 40 - 1.6 - 0.8, 1e-12);
    // With root 3, hi = 3 − 2.4 = 0.6, below lo 3.3, so the width comes out as 0 rather than
    // negative.
    EXPECT_EQ(freeBand(3, std::nullopt, 2.5, 2).width(), 0) << "no room gives no band";
}

TEST(PanelRules, AHubSideKeepsGoodSizesAndProposesTheRest) {
    using document::HubSide;
    const document::Hub proposed = withHubSide({}, HubSide::One, 4, 9, 2.8, 5.3);
    EXPECT_EQ(proposed.side, HubSide::One);
    EXPECT_EQ(proposed.d, 14.5);  // 2·min(9, max(6, 7.2)) = 14.4 → 14.5
    EXPECT_EQ(proposed.w, 5.5);   // max(2.8, 5.3) → 5.5
    EXPECT_LE(proposed.d / 2, 9 + 0.25);
    const document::Hub kept =
        withHubSide({.side = HubSide::One, .d = 12, .w = 8}, HubSide::Both, 4, 9, 2.8, 5.3);
    EXPECT_EQ(kept.d, 12);
    EXPECT_EQ(kept.w, 8);
}

// The signature stays equal when only a value changes. It differs for another view mode, a hex
// hole or a helical form. With no selection it reduces to the fixed string checked at the end.
TEST(PanelRules, TheSignatureChangesWithTheFieldsAndNotWithValues) {
    document::Document doc = document::defaultDocument();
    const std::string start = panelSignature(doc, ViewMode::TwoD);
    std::get<document::GearParams>(doc.objects.at(ObjectId{1}).params).N = 40;
    EXPECT_EQ(panelSignature(doc, ViewMode::TwoD), start) << "a value is no new field";
    EXPECT_NE(panelSignature(doc, ViewMode::ThreeD), start);
    auto& gear = std::get<document::GearParams>(doc.objects.at(ObjectId{1}).params);
    gear.hole.type = document::HoleType::Hex;
    EXPECT_NE(panelSignature(doc, ViewMode::TwoD), start);
    gear.hole.type = document::HoleType::Round;
    gear.helix.form = document::HelixForm::Helical;
    EXPECT_NE(panelSignature(doc, ViewMode::TwoD), start);
    doc.selectedId.reset();
    EXPECT_EQ(panelSignature(doc, ViewMode::TwoD), "none|1|metric|2d");
}

}  // namespace
}  // namespace dentara::ui
