/*
 * Measures and empties folders while sparing files that this process has open. Clearing measures,
 * walks each folder's entries, removes what is not held, empties the response caches and measures
 * again to learn what was freed. The held paths come from the kernel with links resolved, so the
 * folders are resolved too before the two are compared.
 */
#include "core/settings/CacheCleaner.h"

#include "core/base/Paths.h"
#include "core/base/ResponseCaches.h"
#include "core/settings/OneDecimal.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace ondrel::CacheCleaner {
namespace {

namespace fs = std::filesystem;

// The folder as the open files name it, so that held paths and listed entries compare.
fs::path resolved(const fs::path& folder) {
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    return error ? folder : real;
}

int64_t allocatedBytes(const fs::path& file) {
    struct stat info {};
    // lstat looks at the link itself, so a link's target is not counted; a file that vanished
    // meanwhile counts as 0.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    // st_blocks counts units of 512 bytes: a file of 1 byte that takes up 8 blocks adds 4096.
    return static_cast<int64_t>(info.st_blocks) * 512;
}

// Whether a held file lies below the folder.
bool leadsToHeld(const fs::path& folder, const std::set<fs::path>& held) {
    // The closing slash keeps siblings apart: a held "/c/img2/a" does not make "/c/img" a folder
    // that leads to it.
    const std::string prefix = folder.string() + "/";
    return std::any_of(held.begin(), held.end(),
                       [&](const fs::path& file) { return file.string().starts_with(prefix); });
}

// Takes an entry whole unless a held file lies below it; only then does it descend and decide
// entry by entry, leaving the folder itself in place.
void removeUnheld(const fs::path& entry, const std::set<fs::path>& held) {
    if (held.contains(entry)) return;
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is removed as a link and its
    // target is never entered.
    if (fs::is_directory(fs::symlink_status(entry, error)) && !error && leadsToHeld(entry, held)) {
        for (fs::directory_iterator it(entry, error), end; !error && it != end; it.increment(error))
            removeUnheld(it->path(), held);
        return;
    }
    // An entry that refuses (no permission) stays, and the second measurement counts it again.
    fs::remove_all(entry, error);
}

} // namespace

std::vector<fs::path> dirs() {
    std::vector<fs::path> folders;
    try {
        folders.push_back(paths::cacheFolder());
    } catch (const std::exception&) {
        // No home folder: no caches folder either.
    }
    try {
        folders.push_back(paths::tempFolder());
    } catch (const std::exception&) {
        // No private temporary folder: nothing of ours in one.
    }
    return folders;
}

int64_t size(const std::vector<fs::path>& folders) {
    int64_t total = 0;
    for (const fs::path& folder : folders) {
        std::error_code error;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error))
            total += allocatedBytes(it->path());
    }
    return total;
}

std::set<fs::path> heldFiles() {
    std::set<fs::path> held;
    std::error_code error;
    for (fs::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        // Sockets and pipes read as names like "socket:[123]", which are not absolute paths and
        // drop out here.
        if (!linkError && target.is_absolute()) held.insert(target);
    }
    return held;
}

// The held set is a snapshot: a file opened after it was taken is not spared.
int64_t clear(const std::vector<fs::path>& folders, const std::set<fs::path>& held) {
    const int64_t before = size(folders);
    for (const fs::path& folder : folders) {
        const fs::path root = resolved(folder);
        std::error_code error;
        for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
            removeUnheld(it->path(), held);
    }
    ResponseCaches::clearAll();
    // Files written during the clearing can make the second measurement larger than the first,
    // hence the floor of 0.
    return std::max<int64_t>(0, before - size(folders));
}

std::string format(int64_t bytes, std::string_view languageCode) {
    constexpr int64_t kMiB = 1'048'576;
    // 1,536 bytes are 1.5 and round to "2 KB"; 1,048,575 bytes still give "1024 KB", and one byte
    // more gives 1.0 MB.
    if (bytes < kMiB) return std::to_string(std::llround(static_cast<double>(bytes) / 1024.0)) + " KB";
    return oneDecimal(static_cast<double>(bytes) / static_cast<double>(kMiB), languageCode) + " MB";
}

} // namespace ondrel::CacheCleaner
