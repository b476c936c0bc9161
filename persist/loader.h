// The document loader: every incoming document (file, session, autosave, share link) passes
// through it. It fills in what is missing, upgrades older shapes, repairs what can be repaired
// and rejects what cannot be a design. Text is turned into a JSON value by document_file.h.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/document/document.h"
#include "persist/read_result.h"

namespace dentara::persist {

// Ids above this are not accepted as object keys or parent ids; stored nextId and nextDriveId
// are held below it too, so that id arithmetic can never overflow an int.
inline constexpr int kMaxId = 1'000'000'000;

// A design holds tens of objects; a document that claims more than this many is refused, so
// that a crafted one cannot make the tree repairs and the drive rebuild take minutes.
inline constexpr std::size_t kMaxObjects = 5'000;

// Values nested deeper than this inside unknown members are replaced by null. Designs nest
// six levels deep; the limit keeps every recursive walk over the JSON value shallow.
inline constexpr int kMaxNesting = 100;

// The repaired document, or nothing when `value` cannot be a design. Never throws.
//
// Rejected (nothing): a value that is not an object; `objects` missing or not an object or
// holding more than kMaxObjects members; `rootId` missing, null or not a positive whole number;
// two keys of `objects` that name one id ("1" and "01"); no object under the root id once
// objects of unknown kinds are dropped.
//
// Repaired:
// - settings: the defaults overlaid by the stored settings; a value of the wrong type, an
//   unknown word or a number that is not finite keeps the default; a `scale` not above 0
//   becomes the default; numbers are held in their ranges (core/document/ranges.h);
// - `version` becomes 1;
// - objects: an entry whose key is not a positive whole number, or whose `type` is not one
//   of the six kinds, is dropped; the rest are the kind's defaults overlaid field by field by
//   the stored values (nested records too), with `id` taken from the key; wrong types, unknown
//   words and non-finite numbers keep the default; counts are rounded to whole numbers; every
//   number is held in its range (ranges.h: the ranges of the property panel, and bounds far
//   beyond any real part where the panel sets none, so that nothing can overflow through a
//   train); the contact distance of a rack's child is held in its range; a mesh child's
//   connection angle on a gear or internal gear, and any other `angle` beyond its range of a
//   thousand turns, is wrapped into −π to π; chain and belt sets get the spur form; an old
//   rack's `endless` flag becomes its `display`;
// - drives: `rpm` and the load's value are held in their ranges;
// - the root loses any parent and connection; objects that cannot be reached from the root
//   (parent missing or dropped, parent cycles, a second parentless object) are dropped;
// - `nextId` and `nextDriveId` become the larger of the stored value and one more than the
//   largest id in use; drives that are not objects are dropped; drive ids that are missing or
//   repeated are renewed; an empty or missing drive list becomes the default one; the drive
//   list is then rebuilt from the planetary roles (drive 1 turns the root);
// - a `selectedId` that names no object selects the root; null stays null;
// - a `view` of the wrong shape is dropped;
// - unknown members at the top level, in settings, in drives and in objects are kept in
//   order, with numbers that are not finite turned into null and integers beyond 2^53 held as
//   the nearest double, as a JavaScript program would hold them.
std::optional<document::Document> loadDocument(const nlohmann::ordered_json& value);

// loadDocument with the reason of a rejection, one whole sentence ("It holds more than 5000
// objects.").
ReadResult<document::Document> loadDocumentExplained(const nlohmann::ordered_json& value);

}  // namespace dentara::persist
