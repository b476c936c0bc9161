// Closing a chain of pieces into a Loop whose joins are exact, shared by the catalogue and hole
// outlines.
#pragma once

#include <initializer_list>
#include <utility>

#include "core/geometry/curves.h"

namespace dentara::geometry {

// The pieces as one Loop in which every segment starts exactly where the previous one ends.
// Pieces are built from separately computed points (an arc end from cos/sin, a line end from
// the same angle), so neighbouring ends agree only to rounding; each start is moved onto the
// previous end, together with its handle, which shifts nothing by more than that rounding.
inline Loop joinedLoop(Segments pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        Segment& s = pieces[i];
        const Point end = pieces[i == 0 ? pieces.size() - 1 : i - 1].p3;
        const Point shift = end - s.p0;
        s.p0 = end;
        s.p1 = s.p1 + shift;
    }
    return {std::move(pieces)};
}

// The parts, one after another, as one joined Loop.
inline Loop joinedLoop(std::initializer_list<Segments> parts) {
    Segments pieces;
    for (const Segments& part : parts) pieces.insert(pieces.end(), part.begin(), part.end());
    return joinedLoop(std::move(pieces));
}

}  // namespace dentara::geometry
