// The streaming JSON writer of dentara-cli and the JSON forms of outlines.
#include "apps/dentara-cli/json_out.h"

#include <algorithm>

#include "persist/json_number.h"
#include "persist/json_text.h"

namespace dentara::cli {

namespace {

// Whether a string can be written between quotes as it is: printable ASCII without a quote
// or a backslash. Curve type names and keys are; everything else goes through the escaper.
bool plainAscii(std::string_view text) {
    // Control characters and bytes of 0x80 and above fail this test whether char is signed or
    // unsigned, so UTF-8 text always goes through the escaper.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
}

void appendString(std::string& out, std::string_view text) {
    if (plainAscii(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += persist::jsonString(text);
    }
}

}  // namespace

// No comma is written right after a key (the flag is cleared) or at top level. Otherwise a comma
// goes before every element but the first. In {"a":1,"b":2}, the key "a" marks the object
// non-empty, 1 follows the key, and "b" then gets the comma.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (open_.empty()) return;
    if (open_.back()) buffer_ += ',';
    open_.back() = true;
}

void JsonWriter::beginObject() {
    separate();
    buffer_ += '{';
    // The new bracket starts out holding no value yet.
    open_.push_back(false);
}

void JsonWriter::endObject() {
    // Closing needs no separator. spill runs only after closes, strings and whole values, so runs
    // of numbers can grow the buffer past kBlock until the next such point.
    buffer_ += '}';
    open_.pop_back();
    spill();
}

void JsonWriter::beginArray() {
    separate();
    buffer_ += '[';
    open_.push_back(false);
}

void JsonWriter::endArray() {
    buffer_ += ']';
    open_.pop_back();
    spill();
}

void JsonWriter::key(std::string_view name) {
    separate();
    appendString(buffer_, name);
    buffer_ += ':';
    afterKey_ = true;
}

void JsonWriter::write(double v) {
    separate();
    persist::appendJsonNumber(buffer_, v);
}

void JsonWriter::write(bool v) {
    separate();
    buffer_ += v ? "true" : "false";
}

void JsonWriter::write(std::string_view v) {
    separate();
    appendString(buffer_, v);
    spill();
}

void JsonWriter::write(std::nullptr_t) {
    separate();
    buffer_ += "null";
}

// The compact layout keeps the embedded value free of white space, like the rest of the output.
void JsonWriter::writeValue(const Json& value) {
    separate();
    buffer_ += persist::jsonText(value, persist::JsonLayout::Compact);
    spill();
}

void JsonWriter::writeText(std::string_view text) {
    separate();
    buffer_ += text;
    spill();
}

void JsonWriter::flush() {
    // The buffer is cleared even when the write fails; the failure shows only through ok().
    if (!buffer_.empty()) out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

void JsonWriter::finish() {
    // The caller must have closed every bracket first; the newline follows the single top-level
    // value.
    buffer_ += '\n';
    flush();
}

void writeSegment(JsonWriter& json, const Segment& s) {
    json.beginArray();
    for (const double v : {s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y})
        json.write(v);
    json.endArray();
}

void writeSegments(JsonWriter& json, const geometry::Segments& segments) {
    json.beginArray();
    for (const Segment& s : segments) writeSegment(json, s);
    json.endArray();
}

void writeTypes(JsonWriter& json, const geometry::CurveTypes& types) {
    json.beginArray();
    for (const auto t : types) json.write(geometry::curveTypeName(t));
    json.endArray();
}

void writeLoops(JsonWriter& json, const std::vector<Loop>& loops) {
    json.beginArray();
    for (const Loop& loop : loops) writeSegments(json, loop.segments);
    json.endArray();
}

// Each loop's types are the slice [at, at + its segment count) of types, clamped to types.size().
// For loops of 3 and 2 segments with 4 types, the first loop gets types 0–2 and the second gets
// only type 3.
void writeLoopsWithTypes(JsonWriter& json, const std::vector<Loop>& loops,
                         const geometry::CurveTypes& types) {
    json.beginArray();
    std::size_t at = 0;
    for (const Loop& loop : loops) {
        // Clamping begin as well gives an empty types array once the list is used up.
        const std::size_t begin = std::min(at, types.size());
        const std::size_t end = std::min(types.size(), at + loop.segments.size());
        json.beginObject();
        json.key("segments");
        writeSegments(json, loop.segments);
        json.key("types");
        json.beginArray();
        for (std::size_t i = begin; i < end; ++i) json.write(geometry::curveTypeName(types[i]));
        json.endArray();
        json.endObject();
        at += loop.segments.size();
    }
    json.endArray();
}

// Writes members only, so the caller must already have opened an object.
void writeOutline(JsonWriter& json, const geometry::Segments& outline,
                  const geometry::CurveTypes& types, const std::vector<Loop>& loops) {
    json.key("types");
    writeTypes(json, types);
    json.key("segments");
    writeSegments(json, outline);
    json.key("loops");
    writeLoops(json, loops);
}

std::string_view pairKindName(solver::PairKind kind) {
    switch (kind) {
        case solver::PairKind::External:
            return "external";
        case solver::PairKind::RingChild:
            return "ringChild";
        case solver::PairKind::RingParent:
            return "ringParent";
        case solver::PairKind::RackChild:
            return "rackChild";
        case solver::PairKind::RackParent:
            return "rackParent";
    }
    // Reached only for a value outside the listed enumerators.
    return "external";
}

// Writes members only; the caller opens and closes the surrounding object.
void writePairMembers(JsonWriter& json, const solver::MeshPair& pair) {
    json.member("kind", pairKindName(pair.kind));
    json.member("a", pair.a);
    json.member("alphaW", pair.alphaW);
    json.member("tipReduction", pair.tipReduction);
    json.member("contactRatio", pair.contactRatio);
    json.member("lag", pair.lag);
    json.member("clamped", pair.clamped);
    json.member("noMesh", pair.noMesh);
    const solver::MeshEngine& e = pair.engine;
    json.key("engine");
    json.beginObject();
    json.member("lineLength", e.lineLength);
    json.member("basePitch", e.basePitch);
    json.member("sLo", e.sLo);
    json.member("sHi", e.sHi);
    json.member("halfPlay", e.halfPlay);
    json.endObject();
}

}  // namespace dentara::cli
