#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ondrel {

// Measures and empties the folders of disposable files: the program's caches folder and its
// private temporary folder (never the shared system one). Keeps no state; every call walks the
// disk and blocks, so the views call it on a worker.
namespace CacheCleaner {

// The caches folder ($XDG_CACHE_HOME/<bundle id>, left out when there is no home folder), then
// the private temporary folder (left out when it cannot be made).
std::vector<std::filesystem::path> dirs();

// The allocated size on disk of every regular file below the folders, hidden and nested ones
// included; links and folders add nothing, a missing folder counts as empty.
int64_t size(const std::vector<std::filesystem::path>& folders);
inline int64_t size() {
    return size(dirs());
}

// The files this process holds open: a running download, guide import or update.
std::set<std::filesystem::path> heldFiles();

// Removes everything inside the folders except the held files (and the folders that lead to
// them, which keep only those), which the next clear or the hourly sweep takes once they are
// let go; removing them now would break their transfer. The folders themselves stay. Also
// empties the shared response caches. Answers the bytes freed, never below 0.
int64_t clear(const std::vector<std::filesystem::path>& folders, const std::set<std::filesystem::path>& held);
inline int64_t clear(const std::vector<std::filesystem::path>& folders) {
    return clear(folders, heldFiles());
}
inline int64_t clear() {
    return clear(dirs());
}

// "<n> KB" below 1 MiB (halves rounded away from zero), else "<n.n> MB" with a decimal comma in
// every language but English.
std::string format(int64_t bytes, std::string_view languageCode);

} // namespace CacheCleaner
} // namespace ondrel
