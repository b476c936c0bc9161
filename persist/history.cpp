// Snapshots are compact document JSON: a few kilobytes each, so that 200 of them stay small.
#include "persist/history.h"

#include <chrono>

#include "persist/document_file.h"
#include "persist/document_json.h"
#include "persist/json_text.h"
#include "persist/loader.h"

namespace dentara::persist {

namespace {

std::string snapshot(const document::Document& doc) {
    return jsonText(documentJson(doc), JsonLayout::Compact);
}

// A snapshot made by this history reads back as the document it was taken from: the loader
// leaves a document that came through it or through the editing operations unchanged.
std::optional<document::Document> restore(const std::string& text,
                                          const document::Document& current) {
    const auto json = parseDocumentJson(text);
    if (!json) return std::nullopt;
    auto doc = loadDocument(*json);
    if (!doc) return std::nullopt;
    return document::copyViewSettings(std::move(*doc), current);
}

// Moves the newest snapshot of `from` into a document and `current` onto `to`.
std::optional<document::Document> step(std::vector<std::string>& from, std::vector<std::string>& to,
                                       const document::Document& current) {
    if (from.empty()) return std::nullopt;
    auto doc = restore(from.back(), current);
    from.pop_back();
    if (!doc) return std::nullopt;
    to.push_back(snapshot(current));
    return doc;
}

}  // namespace

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

History::History(MonotonicClock clock) : clock_(std::move(clock)) {}

void History::record(const document::Document& doc, std::string_view key) {
    const std::int64_t now = clock_();
    if (!key.empty() && lastKey_ == key && now - lastTime_ < kCoalesceMs) {
        lastTime_ = now;
        return;
    }
    past_.push_back(snapshot(doc));
    if (past_.size() > kHistoryLimit) past_.erase(past_.begin());
    future_.clear();
    lastKey_ = key.empty() ? std::nullopt : std::optional<std::string>(key);
    lastTime_ = now;
}

std::optional<document::Document> History::undo(const document::Document& current) {
    lastKey_.reset();
    return step(past_, future_, current);
}

std::optional<document::Document> History::redo(const document::Document& current) {
    lastKey_.reset();
    return step(future_, past_, current);
}

void History::reset() {
    past_.clear();
    future_.clear();
    lastKey_.reset();
    lastTime_ = 0;
}

}  // namespace dentara::persist
