// Design checks: every problem of a built design becomes a warning sentence attached to one
// object. Checks never change the document; holes that do not fit are already left out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/pass/geometry_pass.h"

namespace dentara::pass {

using Warnings = std::map<ObjectId, std::vector<std::string>>;

// The warnings of a built design: each object's own checks in ascending id order, then the
// checks of every mesh, attached to the mesh's child. Objects without warnings have no entry.
Warnings designWarnings(const document::Document& doc, const GeometryResult& geo);

// "0.87": a value cut (not rounded) to two decimals, so 0.999 never reads as 1.00.
std::string truncatedTwoDecimals(double v);

}  // namespace dentara::pass
