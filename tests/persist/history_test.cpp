// The undo history on a clock the test moves by hand: which edits join one step, how far back
// undo reaches, what redo keeps, and that undo never takes the user's view settings away.
#include "persist/history.h"

#include <gtest/gtest.h>

#include <variant>

#include "fixtures.h"

namespace dentara::persist {
namespace {

using namespace document;

// A default document whose root gear has `teeth` teeth: each value is a distinct design.
Document design(int teeth) {
    Document doc = defaultDocument();
    std::get<GearParams>(doc.objects.at(ObjectId{1}).params).N = teeth;
    return doc;
}

int teethOf(const Document& doc) {
    return std::get<GearParams>(doc.objects.at(ObjectId{1}).params).N;
}

class HistoryTest : public ::testing::Test {
protected:
    std::int64_t now = 10'000;  // ms
    History history{[this] { return now; }};

    // Records `before` as an edit with `key` at `at` ms, as the application does before it
    // applies the change.
    void edit(const Document& before, std::string_view key, std::int64_t at) {
        now = at;
        history.record(before, key);
    }

    // Undoes until nothing is left, returning the tooth counts passed through.
    std::vector<int> undoAll(Document current) {
        std::vector<int> seen;
        while (auto previous = history.undo(current)) {
            seen.push_back(teethOf(*previous));
            current = *previous;
        }
        return seen;
    }
};

TEST_F(HistoryTest, TypingIntoOneFieldWithinTheIntervalIsOneStep) {
    // Typing "1", "2", "3" into the tooth count: 15 → 1 → 12 → 123, a keystroke a second.
    edit(design(15), "f:1:N", 0);
    edit(design(1), "f:1:N", 1000);
    edit(design(12), "f:1:N", 2000);  // 2 s after the first, 1 s after the last: still joined
    EXPECT_EQ(undoAll(design(123)), std::vector<int>{15});
}

TEST_F(HistoryTest, APauseOrAnotherKeyStartsANewStep) {
    struct Case {
        const char* name;
        const char* firstKey;
        const char* secondKey;
        std::int64_t secondAt;
        std::vector<int> undone;
    };
    const Case cases[] = {
        {"pause of 2 s", "f:1:N", "f:1:N", 2000, {20, 15}},
        {"exactly the interval", "f:1:N", "f:1:N", 1500, {20, 15}},
        {"just inside the interval", "f:1:N", "f:1:N", 1499, {15}},
        {"another field", "f:1:N", "f:1:module", 500, {20, 15}},
        {"another object", "f:1:N", "f:2:N", 500, {20, 15}},
        {"a structural edit after a field", "f:1:N", "", 100, {20, 15}},
        {"structural edits never join", "", "", 100, {20, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history.reset();
        edit(design(15), c.firstKey, 0);
        edit(design(20), c.secondKey, c.secondAt);
        EXPECT_EQ(undoAll(design(25)), c.undone);
    }
}

TEST_F(HistoryTest, KeepsTheLatest200Steps) {
    for (int i = 0; i <= 200; ++i) edit(design(10 + i), "", i * 10'000);  // 201 steps
    const std::vector<int> undone = undoAll(design(300));
    ASSERT_EQ(undone.size(), 200u);
    EXPECT_EQ(undone.front(), 210);
    EXPECT_EQ(undone.back(), 11);  // the first state, 10, is gone
    EXPECT_FALSE(history.canUndo());
}

TEST_F(HistoryTest, RedoReturnsWhatUndoTookAndANewStepClearsIt) {
    edit(design(15), "f:1:N", 0);
    edit(design(20), "f:1:N", 5000);
    const Document current = design(25);

    EXPECT_FALSE(history.canRedo());
    const auto back = history.undo(current);
    ASSERT_TRUE(back);
    EXPECT_EQ(teethOf(*back), 20);
    EXPECT_TRUE(history.canRedo());
    const auto forward = history.redo(*back);
    ASSERT_TRUE(forward);
    EXPECT_EQ(*forward, current);
    EXPECT_FALSE(history.canRedo());

    // Undo twice, then a new edit: redo has nothing left.
    const auto once = history.undo(*forward);
    const auto twice = history.undo(*once);
    ASSERT_TRUE(twice);
    EXPECT_EQ(teethOf(*twice), 15);
    edit(*twice, "f:1:N", 6000);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo(design(40)));
    EXPECT_TRUE(history.canUndo());
}

// After an undo the same field starts a new step, however soon it is edited again.
TEST_F(HistoryTest, UndoEndsTheStepBeingJoined) {
    edit(design(15), "f:1:N", 0);
    edit(design(20), "f:1:N", 5000);
    const auto back = history.undo(design(25));
    edit(*back, "f:1:N", 5100);
    EXPECT_EQ(undoAll(design(30)), (std::vector<int>{20, 15}));
}

TEST_F(HistoryTest, UndoAndRedoKeepTheReceiversViewSettings) {
    Document before = design(15);
    before.settings.unitSystem = UnitSystem::Imperial;
    edit(before, "f:1:N", 0);

    Document current = design(20);
    current.settings.theme = Theme::Dark;
    current.settings.grid = false;
    current.settings.lineOfAction = true;
    const auto back = history.undo(current);
    ASSERT_TRUE(back);
    EXPECT_EQ(teethOf(*back), 15);
    EXPECT_EQ(back->settings.unitSystem, UnitSystem::Imperial);  // a design setting: undone
    EXPECT_EQ(back->settings.theme, Theme::Dark);
    EXPECT_FALSE(back->settings.grid);
    EXPECT_TRUE(back->settings.lineOfAction);

    Document switched = *back;
    switched.settings.theme = Theme::Light;
    const auto forward = history.redo(switched);
    ASSERT_TRUE(forward);
    EXPECT_EQ(teethOf(*forward), 20);
    EXPECT_EQ(forward->settings.theme, Theme::Light);
}

// Snapshots hold the whole document: unknown members, the view and the selection come back.
TEST_F(HistoryTest, SnapshotsRestoreWholeDocuments) {
    const Document full = testing::readText(testing::fixtureText("full_train.dn")).value();
    edit(full, "", 0);
    const auto back = history.undo(design(20));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, copyViewSettings(full, design(20)));
}

TEST_F(HistoryTest, ResetForgetsEverything) {
    edit(design(15), "f:1:N", 0);
    edit(design(20), "", 100);
    ASSERT_TRUE(history.undo(design(25)));
    edit(design(21), "f:1:N", 200);
    history.reset();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.undo(design(25)));
    // The last key is forgotten too: the same key right away is a step of its own.
    edit(design(30), "f:1:N", 300);
    EXPECT_EQ(undoAll(design(32)), std::vector<int>{30});
}

}  // namespace
}  // namespace dentara::persist
