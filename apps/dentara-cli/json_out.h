// The JSON output of every dentara-cli command: a writer that streams the text as it is
// produced, in the layout of the document file writer (persist/json_text.h) without white
// space: numbers as JavaScript writes them ("2", not "2.0"), strings escaped only where JSON
// requires it. Also the JSON forms of outlines shared by several commands: a segment is
// [x0, y0, x1, y1, x2, y2, x3, y3] in mm.
#pragma once

#include <concepts>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/curves.h"
#include "core/geometry/shape.h"
#include "core/mesh/mesh_pair.h"

namespace dentara::cli {

using Json = nlohmann::ordered_json;

// Writes one JSON value to a stream, piece by piece: commas and nesting are its own business.
// Text is buffered and handed to the stream in blocks, at the latest by flush() or the
// destructor; ok() turns false once the stream has failed, so a long writer can stop early.
// A number that is not finite is written null, as JSON has no other word for it; commands keep
// such values out of places where a number is expected.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The member name of the value written next (inside an object).
    void key(std::string_view name);

    void write(double v);
    void write(bool v);
    void write(std::string_view v);
    void write(const char* v) { write(std::string_view(v)); }
    void write(const std::string& v) { write(std::string_view(v)); }
    void write(std::nullptr_t);
    template <std::integral T>
    requires(!std::same_as<T, bool>) void write(T v) { write(static_cast<double>(v)); }
    template <typename T>
    void write(const std::optional<T>& v) {
        if (v)
            write(*v);
        else
            write(nullptr);
    }
    template <typename T>
    void write(const std::vector<T>& list) {
        beginArray();
        for (const T& v : list) write(v);
        endArray();
    }
    // A value built elsewhere, in the same layout.
    void writeValue(const Json& value);
    // A value already written as JSON text in the same layout, copied as it is.
    void writeText(std::string_view text);

    // key(name) then write(v).
    template <typename T>
    void member(std::string_view name, const T& v) {
        key(name);
        write(v);
    }

    // Hands what is buffered to the stream.
    void flush();
    // Ends the output: the value is complete, a newline follows it, and all is handed on.
    void finish();
    bool ok() const { return static_cast<bool>(out_); }

private:
    void separate();  // the comma before a value or a key, where one is due
    void spill() {
        if (buffer_.size() >= kBlock) flush();
    }

    static constexpr std::size_t kBlock = 1 << 16;  // bytes handed to the stream at once

    std::ostream& out_;
    std::string buffer_;
    std::vector<bool> open_;  // per open bracket: whether it holds a value already
    bool afterKey_ = false;
};

// A segment as [x0, y0, x1, y1, x2, y2, x3, y3].
void writeSegment(JsonWriter& json, const Segment& s);
void writeSegments(JsonWriter& json, const geometry::Segments& segments);
void writeTypes(JsonWriter& json, const geometry::CurveTypes& types);
// Loops as lists of segments.
void writeLoops(JsonWriter& json, const std::vector<Loop>& loops);
// The loops of a shape as {segments, types}, each with its own slice of the shape's
// concatenated tag list.
void writeLoopsWithTypes(JsonWriter& json, const std::vector<Loop>& loops,
                         const geometry::CurveTypes& types);

// Members `types`, `segments` (all loops concatenated) and `loops` of a shape.
void writeOutline(JsonWriter& json, const geometry::Segments& outline,
                  const geometry::CurveTypes& types, const std::vector<Loop>& loops);

// "external", "ringChild", "ringParent", "rackChild", "rackParent".
std::string_view pairKindName(solver::PairKind kind);
// The members of a pair record: its numbers and its engine's contact range.
void writePairMembers(JsonWriter& json, const solver::MeshPair& pair);

}  // namespace dentara::cli
