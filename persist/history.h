// The undo history: snapshots of the whole document taken before each change, quick repeated
// changes of one field joined into one step. The application installs what undo and redo give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"

namespace dentara::persist {

// Steps kept for undo; recording one more drops the oldest.
inline constexpr std::size_t kHistoryLimit = 200;

// Edits with the same key closer together than this (ms) are one step: typing in a field,
// dragging a slider or holding a spinner gives one undo step, a pause gives a new one.
inline constexpr std::int64_t kCoalesceMs = 1500;

// Milliseconds of a monotonic clock.
using MonotonicClock = std::function<std::int64_t()>;

// std::chrono::steady_clock in milliseconds.
std::int64_t steadyMilliseconds();

class History {
public:
    explicit History(MonotonicClock clock = steadyMilliseconds);

    // Called before every document edit with the document as it is. `key` names what the edit
    // changes ("f:3:N", "settings:unitSystem"); empty for a structural edit, which never joins
    // another. An edit with the key of the last step within kCoalesceMs of the last edit joins
    // that step (and moves its time on); any other pushes a snapshot and clears redo.
    void record(const document::Document& doc, std::string_view key = {});

    // The document to install in place of `current`, which is kept for redo; nothing when there
    // is nothing to undo. It carries the view settings of `current`, so undo never changes the
    // theme or the display switches. The next edit starts a new step whatever its key.
    std::optional<document::Document> undo(const document::Document& current);

    // The mirror of undo: `current` is kept for undo.
    std::optional<document::Document> redo(const document::Document& current);

    // Forgets every step: opening a file, a new document, a link opened from outside.
    void reset();

    bool canUndo() const { return !past_.empty(); }
    bool canRedo() const { return !future_.empty(); }

private:
    MonotonicClock clock_;
    std::vector<std::string> past_;    // compact document JSON, oldest first
    std::vector<std::string> future_;  // most recently undone last
    std::optional<std::string> lastKey_;
    std::int64_t lastTime_ = 0;
};

}  // namespace dentara::persist
