// The store file is one JSON object of strings, written compact. Reading it never trusts it:
// whatever is wrong with the file, the store starts empty or without the bad members.
#include "persist/store.h"

#include <cstdio>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "persist/json_text.h"
#include "persist/json_value.h"
#include "persist/utf8.h"

namespace dentara::persist {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::FILE* openFile(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

// Hands what the system holds of the file to the disk.
bool syncFile(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxStoreBytes) return std::nullopt;
    const File file(openFile(path, false), &std::fclose);
    if (!file) return std::nullopt;
    std::string text(size, '\0');
    if (std::fread(text.data(), 1, text.size(), file.get()) != text.size()) return std::nullopt;
    return text;
}

// Written, flushed and synced to the disk before the rename, so that even a power cut after
// the rename cannot leave an empty store file.
bool writeDurably(const std::filesystem::path& path, std::string_view text) {
    File file(openFile(path, true), &std::fclose);
    if (!file) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    ok = ok && std::fflush(file.get()) == 0 && syncFile(file.get());
    return std::fclose(file.release()) == 0 && ok;
}

bool renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);  // replaces `to` in one step
    return !error;
}

}  // namespace

StoreWriteSteps fileSystemSteps() {
    return {.writeFile = writeDurably, .replaceFile = renameOver};
}

KeyValueStore::KeyValueStore(std::filesystem::path folder, StoreWriteSteps steps)
    : folder_(std::move(folder)), file_(folder_ / kStoreFileName), steps_(std::move(steps)) {
    const auto text = readSmallFile(file_);
    if (!text) return;
    const auto json = parseJson(repairUtf8(*text));
    if (!json || !json->is_object()) return;
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.value().is_string()) values_[it.key()] = it.value().get<std::string>();
}

std::optional<std::string> KeyValueStore::get(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

Outcome KeyValueStore::set(std::string_view key, std::string value) {
    const auto it = values_.find(key);
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    return write();
}

Outcome KeyValueStore::write() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values_) appendMember(json, key, value);
    const std::string text = jsonText(json, JsonLayout::Compact);

    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path temporary = folder_ / kStoreTemporaryName;
    if (!steps_.writeFile(temporary, text))
        return refuse("The stored state could not be written to " + temporary.string() + ".");
    if (!steps_.replaceFile(temporary, file_))
        return refuse("The stored state could not be moved into place at " + file_.string() + ".");
    return {};
}

}  // namespace dentara::persist
