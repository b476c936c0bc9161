// Kinds, their file words and display names, kind groups, planetary members and roles, and the
// file words of every enumeration in the document.
#include "core/document/kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/document/document.h"
#include "core/document/parameters.h"
#include "core/document/settings.h"

namespace dentara::document {
namespace {

TEST(DocumentKinds, WordsNamesAndGroupsInButtonOrder) {
    struct Case {
        Kind kind;
        std::string_view word;
        std::string_view display;
        bool toothed, wheelSet, axleOnly;
    };
    const Case cases[] = {
        {Kind::Gear, "gear", "Spur Gear", true, false, false},
        {Kind::Internal, "internal", "Internal Gear", true, false, false},
        {Kind::Rack, "rack", "Rack Gear", true, false, false},
        {Kind::Planetary, "planetary", "Planetary Gear Set", false, false, true},
        {Kind::Chain, "chain", "Chain Wheel Set", false, true, true},
        {Kind::Belt, "belt", "Belt Wheel Set", false, true, true},
    };
    // Stops the test before the loop if the table and kKinds differ in length, since the loop
    // indexes cases by kKinds' positions.
    ASSERT_EQ(std::size(cases), kKinds.size());
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.word));
        // Checks that kKinds lists the kinds in exactly this order, not only that each kind is
        // present.
        EXPECT_EQ(kKinds[i], c.kind);
        EXPECT_EQ(toString(c.kind), c.word);
        // Reading the word back must give the same kind, so toString and fromString stay inverse.
        EXPECT_EQ(fromString<Kind>(c.word), c.kind);
        EXPECT_EQ(typeName(c.kind), c.display);
        EXPECT_EQ(isToothed(c.kind), c.toothed);
        EXPECT_EQ(isWheelSet(c.kind), c.wheelSet);
        EXPECT_EQ(isAxleOnly(c.kind), c.axleOnly);
    }
}

TEST(DocumentKinds, UnknownOrMiscasedWordsReadAsNothing) {
    // The lookup is exact: no case folding, no trimming of spaces, and no synonyms, so every one
    // of these reads as no kind.
    for (std::string_view word : {"", "Gear", "GEAR", " gear", "spur", "ring", "sprocket"}) {
        SCOPED_TRACE(std::string(word));
        EXPECT_EQ(fromString<Kind>(word), std::nullopt);
    }
}

TEST(DocumentKinds, PlanetaryMembersAndTheirRoles) {
    struct Case {
        Member member;
        std::string_view word;
        std::string_view display;
    };
    const Case cases[] = {
        {Member::Sun, "sun", "Sun Gear"},
        {Member::Carrier, "carrier", "Planet Carrier"},
        {Member::Ring, "ring", "Ring Gear"},
    };
    ASSERT_EQ(std::size(cases), kMembers.size());
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.word));
        EXPECT_EQ(kMembers[i], c.member);
        EXPECT_EQ(toString(c.member), c.word);
        EXPECT_EQ(memberName(c.member), c.display);

        // Writing one member's role through roleOf touches that member alone.
        Roles roles;
        // roleOf returns a writable reference into Roles, so this assignment changes the stored
        // role.
        roleOf(roles, c.member) = Role::Input2;
        // std::as_const selects the const overload, so the read path is checked separately from
        // the write path.
        EXPECT_EQ(roleOf(std::as_const(roles), c.member), Role::Input2);
        for (Member other : kMembers) {
            if (other != c.member) {
                // Every other member must still hold the role a default Roles gives it, which
                // proves the write did not land in a shared or wrong slot.
                EXPECT_EQ(roleOf(roles, other), roleOf(Roles{}, other));
            }
        }
    }
}

// Every enumerator has its own word, and each word reads back as that enumerator.
template <typename E>
void expectWordsDistinctAndReversible(const char* enumName) {
    SCOPED_TRACE(enumName);
    std::set<E> values;
    std::set<std::string_view> words;
    // Walks the enumeration's own word table, so any enumerator added to that table is checked
    // with no change to this test.
    for (const auto& [value, word] : EnumText<E>::names) {
        SCOPED_TRACE(std::string(word));
        EXPECT_FALSE(word.empty());
        // insert reports false when the value is already present, so a repeated enumerator or a
        // repeated word fails here.
        EXPECT_TRUE(values.insert(value).second);
        EXPECT_TRUE(words.insert(word).second);
        // Each word must read back to its value and each value must write out as the same word, in
        // both directions.
        EXPECT_EQ(fromString<E>(word), value);
        EXPECT_EQ(toString(value), word);
    }
}

TEST(DocumentEnumText, EveryEnumerationHasDistinctReversibleWords) {
    // Covers fifteen enumerations; one missing from this list is not checked for duplicate or
    // irreversible words.
    expectWordsDistinctAndReversible<Kind>("Kind");
    expectWordsDistinctAndReversible<Member>("Member");
    expectWordsDistinctAndReversible<Connection>("Connection");
    expectWordsDistinctAndReversible<HoleType>("HoleType");
    expectWordsDistinctAndReversible<HubSide>("HubSide");
    expectWordsDistinctAndReversible<HelixForm>("HelixForm");
    expectWordsDistinctAndReversible<Hand>("Hand");
    expectWordsDistinctAndReversible<Role>("Role");
    expectWordsDistinctAndReversible<RackDisplay>("RackDisplay");
    expectWordsDistinctAndReversible<UnitSystem>("UnitSystem");
    expectWordsDistinctAndReversible<Theme>("Theme");
    expectWordsDistinctAndReversible<Visibility>("Visibility");
    expectWordsDistinctAndReversible<Projection>("Projection");
    expectWordsDistinctAndReversible<LoadMode>("LoadMode");
    expectWordsDistinctAndReversible<ViewMode>("ViewMode");
}

// The words whose spelling is easy to get wrong: mixed case, digits.
TEST(DocumentEnumText, FileWordsWithCapitalsAndDigits) {
    EXPECT_EQ(toString(HoleType::DFlat), "dflat");
    EXPECT_EQ(toString(HoleType::DoubleD), "doubleD");
    EXPECT_EQ(toString(HoleType::NutTrap), "nutTrap");
    EXPECT_EQ(toString(Role::Input2), "input2");
    EXPECT_EQ(toString(ViewMode::TwoD), "2d");
    EXPECT_EQ(toString(ViewMode::ThreeD), "3d");
    // All-lowercase forms of the mixed-case words are rejected, confirming the lookup is
    // case-sensitive for these too.
    EXPECT_EQ(fromString<HoleType>("doubled"), std::nullopt);
    EXPECT_EQ(fromString<HoleType>("nuttrap"), std::nullopt);
}

}  // namespace
}  // namespace dentara::document
