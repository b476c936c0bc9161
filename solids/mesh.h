// The triangle mesh every solid builder returns: positions, outward triangles, the feature lines
// the 3-D view draws, and what a toothed solid knows of its own twist. The builders live beside
// this file; the file writers in export/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/document/parameters.h"

namespace dentara::exports {

struct Point3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Point3&, const Point3&) = default;
};

// Indices into `positions`, counter-clockwise seen from outside.
using Triangle = std::array<std::uint32_t, 3>;

// A feature line: the vertices it passes through, closed when the last joins the first.
struct FeatureEdge {
    std::vector<std::uint32_t> ids{};
    bool closed = false;
    friend bool operator==(const FeatureEdge&, const FeatureEdge&) = default;
};

// The helix twist of a toothed solid as a function of height: radians about the axis for round
// parts, millimetres of shift along x for racks. Call it with z in mm.
struct Twist {
    document::HelixForm form = document::HelixForm::Spur;
    double rate = 0;  // rad/mm (round parts) or mm/mm (racks), hand included
    double gap = 0;   // groove width of the double form, mm
    double operator()(double z) const;
    friend bool operator==(const Twist&, const Twist&) = default;
};

struct Mesh {
    std::vector<Point3> positions{};  // mm, in the part's own frame, z along the axis
    std::vector<Triangle> triangles{};
    std::vector<FeatureEdge> edges{};
    // Toothed solids only: the twist, the tooth form actually used and the groove width (0 unless
    // the form is double).
    std::optional<Twist> twistAt{};
    document::HelixForm form = document::HelixForm::Spur;
    double gap = 0;
    double z0 = 0, z1 = 0;  // lowest and highest z the solid spans, mm
    double y0 = 0, y1 = 0;  // belt strips: the back face and the tooth tops, mm
    // Empty for a sound solid. Otherwise the whole sentence that says why a face could not be
    // closed: the mesh then has holes and must not be written as a solid.
    std::string fault{};
    friend bool operator==(const Mesh&, const Mesh&) = default;
};

}  // namespace dentara::exports
