// The autosave: the design as last edited, kept in the stored state so that the next start
// finds it. The timing is plain logic driven by the program's timer; the write goes to the
// store (store.h).
#pragma once

#include <cstdint>
#include <optional>

#include "core/common/outcome.h"
#include "core/document/document.h"
#include "persist/store.h"

namespace dentara::persist {

// The design is written this long (ms) after the last change, so that a drag or an animation
// does not write the store at every frame.
inline constexpr std::int64_t kAutosaveDelayMs = 400;

class Autosave {
public:
    explicit Autosave(KeyValueStore& store) : store_(store) {}

    // A change at `now` (ms of a monotonic clock): the write is due kAutosaveDelayMs later,
    // restarting any deadline already set.
    void changed(std::int64_t now) { deadline_ = now + kAutosaveDelayMs; }

    // Whether the pending write is due at `now`; false when nothing is pending.
    bool due(std::int64_t now) const { return deadline_ && now >= *deadline_; }

    // When the pending write is due, for the program's timer; nothing when none is pending.
    std::optional<std::int64_t> deadline() const { return deadline_; }

    // Stores `doc` (its view captured by the caller) at once and clears the pending write:
    // when the deadline has passed, and when the program is closing. A storage failure is
    // returned for the caller to ignore or log; the program works on without storage.
    Outcome flush(const document::Document& doc);

private:
    KeyValueStore& store_;
    std::optional<std::int64_t> deadline_;
};

// The document to start with: the autosaved design when the store holds one that loads, the
// default document in every other case (missing, not JSON, rejected by the loader).
document::Document startingDocument(const KeyValueStore& store);

}  // namespace dentara::persist
