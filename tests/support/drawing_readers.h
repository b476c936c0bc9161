// Readers of our own SVG and DXF files for the tests: they take a drawing apart the way a
// consumer would, so a test checks what the file says rather than what the writer meant.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/point.h"

namespace dentara::testing {

// ---- SVG -------------------------------------------------------------------------------------

struct SvgPath {
    std::string id;           // empty when the path has none
    std::vector<Loop> loops;  // page units, y down; "L" as a straight Segment
    std::vector<char> kinds;  // per segment of all loops in order: 'L' or 'C'
};

// The cubic Béziers of a path's d attribute made of M, L, C and Z commands (our writer's).
inline std::optional<SvgPath> parsePathData(const std::string& d) {
    SvgPath path;
    const char* at = d.c_str();
    const char* end = at + d.size();
    const auto number = [&](double& v) {
        while (at < end && *at == ' ') ++at;
        char* stop = nullptr;
        v = std::strtod(at, &stop);
        if (stop == at) return false;
        at = stop;
        return true;
    };
    const auto point = [&](Point& p) { return number(p.x) && number(p.y); };
    Point current{};
    Loop loop;
    while (at < end) {
        const char command = *at++;
        Segment s{};
        switch (command) {
            case 'M':
                if (!point(current)) return std::nullopt;
                loop = {};
                break;
            case 'L':
                s.p0 = s.p1 = current;
                if (!point(s.p3)) return std::nullopt;
                s.p2 = s.p3;
                loop.segments.push_back(s);
                path.kinds.push_back('L');
                current = s.p3;
                break;
            case 'C':
                s.p0 = current;
                if (!point(s.p1) || !point(s.p2) || !point(s.p3)) return std::nullopt;
                loop.segments.push_back(s);
                path.kinds.push_back('C');
                current = s.p3;
                break;
            case 'Z':
                path.loops.push_back(loop);
                loop = {};
                break;
            default:
                return std::nullopt;
        }
    }
    return path;
}

// Every <path> of the document with its id, in order. Read by plain searching: a regular
// expression over a path of many thousands of characters recurses too deeply.
inline std::vector<SvgPath> svgPaths(const std::string& svg) {
    std::vector<SvgPath> paths;
    const auto attribute = [](std::string_view element, std::string_view name) {
        std::string key(1, ' ');
        key.append(name).append("=\"");
        const std::size_t at = element.find(key);
        if (at == std::string_view::npos) return std::string();
        const std::size_t start = at + key.size();
        return std::string(element.substr(start, element.find('"', start) - start));
    };
    for (std::size_t at = svg.find("<path "); at != std::string::npos;
         at = svg.find("<path ", at + 1)) {
        const std::string_view element(svg.data() + at, svg.find("/>", at) - at);
        auto path = parsePathData(attribute(element, "d"));
        if (!path) continue;
        path->id = attribute(element, "id");
        paths.push_back(std::move(*path));
    }
    return paths;
}

// ---- DXF -------------------------------------------------------------------------------------

struct DxfPolyline {
    std::string layer;
    bool closed = false;
    Polyline points;
};

struct DxfLine {
    std::string layer;
    Point a, b;
};

struct DxfCircle {
    std::string layer;
    Point centre;
    double r = 0;
};

struct DxfFile {
    std::map<std::string, std::string> header;        // "$INSUNITS" → its first value
    std::vector<std::pair<std::string, int>> layers;  // table entries: name, colour
    int layerCount = -1;                              // the table's own count (group 70)
    std::vector<DxfPolyline> polylines;
    std::vector<DxfLine> lines;
    std::vector<DxfCircle> circles;
    bool endsWithEof = false;
};

// Reads the group pairs of an R12 file; nothing when a code line is not a number.
inline std::optional<DxfFile> parseDxf(const std::string& text) {
    std::vector<std::pair<int, std::string>> pairs;
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        char* stop = nullptr;
        const long c = std::strtol(code.c_str(), &stop, 10);
        if (code.empty() || *stop != '\0') return std::nullopt;
        pairs.emplace_back(static_cast<int>(c), value);
    }
    DxfFile file;
    std::string section, entity, table;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [c, v] = pairs[i];
        const double number = std::strtod(v.c_str(), nullptr);
        if (c == 0) {
            entity = v;
            if (v == "EOF") file.endsWithEof = i + 1 == pairs.size();
            if (v == "POLYLINE") file.polylines.emplace_back();
            if (v == "VERTEX") file.polylines.back().points.emplace_back();
            if (v == "LINE") file.lines.emplace_back();
            if (v == "CIRCLE") file.circles.emplace_back();
            if (v == "LAYER" && section == "TABLES") file.layers.emplace_back("", 0);
            continue;
        }
        if (c == 2 && (entity == "SECTION")) section = v;
        if (c == 2 && entity == "TABLE") table = v;
        if (section == "HEADER" && c == 9) {
            if (i + 1 < pairs.size()) file.header[v] = pairs[i + 1].second;
            continue;
        }
        if (section == "TABLES") {
            if (entity == "TABLE" && table == "LAYER" && c == 70) file.layerCount = int(number);
            if (entity == "LAYER" && c == 2) file.layers.back().first = v;
            if (entity == "LAYER" && c == 62) file.layers.back().second = int(number);
            continue;
        }
        if (section != "ENTITIES") continue;
        if (entity == "POLYLINE") {
            if (c == 8) file.polylines.back().layer = v;
            if (c == 70) file.polylines.back().closed = (int(number) & 1) != 0;
        } else if (entity == "VERTEX") {
            if (c == 10) file.polylines.back().points.back().x = number;
            if (c == 20) file.polylines.back().points.back().y = number;
        } else if (entity == "LINE") {
            DxfLine& l = file.lines.back();
            if (c == 8) l.layer = v;
            if (c == 10) l.a.x = number;
            if (c == 20) l.a.y = number;
            if (c == 11) l.b.x = number;
            if (c == 21) l.b.y = number;
        } else if (entity == "CIRCLE") {
            DxfCircle& k = file.circles.back();
            if (c == 8) k.layer = v;
            if (c == 10) k.centre.x = number;
            if (c == 20) k.centre.y = number;
            if (c == 40) k.r = number;
        }
    }
    return file;
}

}  // namespace dentara::testing
