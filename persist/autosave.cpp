// The autosaved design is stored as compact JSON and read back through the loader.
#include "persist/autosave.h"

#include "persist/document_file.h"
#include "persist/document_json.h"
#include "persist/json_text.h"
#include "persist/loader.h"

namespace dentara::persist {

Outcome Autosave::flush(const document::Document& doc) {
    deadline_.reset();
    return store_.set(kDocumentKey, jsonText(documentJson(doc), JsonLayout::Compact));
}

document::Document startingDocument(const KeyValueStore& store) {
    if (const auto text = store.get(kDocumentKey))
        if (const auto json = parseDocumentJson(*text))
            if (auto doc = loadDocument(*json)) return std::move(*doc);
    return document::defaultDocument();
}

}  // namespace dentara::persist
