// The document as a JSON value, members in the order of the file form; the loader (loader.h)
// reads such a value back. Text is made from it by json_text.h.
#pragma once

#include <nlohmann/json.hpp>

#include "core/document/document.h"

namespace dentara::persist {

// Top level: version, settings, drives, objects, rootId, nextId, nextDriveId, selectedId, view
// (only when captured), then the members this program does not know, in their stored order.
// Settings, drives and objects likewise write their known members first, then their unknown
// ones. Objects are keyed by their id in decimal. Numbers are stored as they are, including
// non-finite ones, which the text writer turns into null.
nlohmann::ordered_json documentJson(const document::Document& doc);

nlohmann::ordered_json settingsJson(const document::Settings& settings);
nlohmann::ordered_json driveJson(const document::Drive& drive);
nlohmann::ordered_json objectJson(const document::Object& object);

}  // namespace dentara::persist
