// The stored state: a few string values kept between runs (the autosaved design and the
// remembered panels) in one JSON file in a folder the program chooses. Every write replaces
// the file whole by way of a temporary file, so that a kill at any moment leaves either the old
// file or the new one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/outcome.h"

namespace dentara::persist {

// The keys in use: the design as last edited (compact JSON), and "1" or "0" for whether the
// info box and the manual panel were open.
inline constexpr std::string_view kDocumentKey = "dn3.document";
inline constexpr std::string_view kInfoKey = "dn3.info";
inline constexpr std::string_view kHelpKey = "dn3.help";

// The file in the store's folder, and the temporary file a write goes through.
inline constexpr std::string_view kStoreFileName = "state.json";
inline constexpr std::string_view kStoreTemporaryName = "state.json.tmp";

// A store file larger than this is not read (the store then starts empty).
inline constexpr std::size_t kMaxStoreBytes = 96u << 20;

// The two steps of a write, apart so that a test can stop between them. `writeFile` writes the
// whole text to a file and makes it durable; `replaceFile` renames a file over another in one
// step. Each returns false when it failed.
struct StoreWriteSteps {
    std::function<bool(const std::filesystem::path&, std::string_view)> writeFile;
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>
        replaceFile;
};

// The steps on the real file system.
StoreWriteSteps fileSystemSteps();

class KeyValueStore {
public:
    // Reads `folder`/state.json. A file that is missing, unreadable, too large, not JSON or not
    // an object makes an empty store; members whose values are not strings are left out. The
    // folder is made on the first write if it does not exist. Never throws.
    explicit KeyValueStore(std::filesystem::path folder, StoreWriteSteps steps = fileSystemSteps());

    std::optional<std::string> get(std::string_view key) const;

    // Sets the value and writes the whole store: first to the temporary file, then renamed over
    // the store file. When a step fails, the value is kept in memory and the file on disk stays
    // as it was; the outcome says why, for the caller to ignore or log.
    Outcome set(std::string_view key, std::string value);

    const std::filesystem::path& file() const { return file_; }

private:
    Outcome write() const;

    std::filesystem::path folder_;
    std::filesystem::path file_;
    StoreWriteSteps steps_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace dentara::persist
