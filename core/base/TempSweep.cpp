#include "core/base/TempSweep.h"

#include "core/base/Paths.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <unistd.h>

namespace ondrel::paths {

namespace fs = std::filesystem;

namespace {

bool isOwnFolder(const fs::path& path) {
    return path.filename().string().starts_with(updateDownloadPrefix);
}

// Whether the folder and everything below it were last changed more than an hour ago; a
// download still running keeps touching its file. Anything unreadable counts as fresh.
bool wholeFolderStale(const fs::path& folder, fs::file_time_type now) {
    std::error_code error;
    const auto changed = fs::last_write_time(folder, error);
    if (error || now - changed <= staleTempAge) return false;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    if (error) return false;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) return false;
        // A link's target may lie anywhere: its time says nothing of the download.
        if (it->is_symlink(error) || error) continue;
        const auto entryChanged = fs::last_write_time(it->path(), error);
        if (error || now - entryChanged <= staleTempAge) return false;
    }
    return true;
}

// The process id of an instance folder's name, or 0 for any other name.
pid_t runOwner(std::string_view name) {
    if (!name.starts_with(kRunFolderPrefix)) return 0;
    name.remove_prefix(std::string_view(kRunFolderPrefix).size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return 0;
    return pid;
}

} // namespace

bool processGone(int pid) noexcept {
    // A process of another user answers EPERM: it still runs.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

size_t removeDeadRunFolders(const fs::path& folder) noexcept {
    size_t removed = 0;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return 0;
    const pid_t self = ::getpid();
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const pid_t owner = runOwner(it->path().filename().string());
        if (owner == 0 || owner == self || !processGone(owner)) continue;
        std::error_code entryError;
        if (!fs::is_directory(it->symlink_status(entryError)) || entryError) continue;
        if (fs::remove_all(it->path(), entryError) > 0 && !entryError) ++removed;
    }
    return removed;
}

size_t sweepStaleFiles(const fs::path& folder, fs::file_time_type now) noexcept {
    size_t removed = 0;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return 0;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code entryError;
        const fs::file_status status = it->symlink_status(entryError);
        if (entryError) continue;
        if (fs::is_directory(status)) {
            // A killed update download never removes its folder, nor the partial package in it.
            if (isOwnFolder(it->path()) && wholeFolderStale(it->path(), now) &&
                fs::remove_all(it->path(), entryError) > 0 && !entryError)
                ++removed;
            continue;
        }
        const auto modified = fs::last_write_time(it->path(), entryError);
        if (entryError || now - modified <= staleTempAge) continue;
        if (fs::remove(it->path(), entryError)) ++removed;
    }
    return removed;
}

void sweepTempFolder() noexcept {
    try {
        const auto now = fs::file_time_type::clock::now();
        sweepStaleFiles(tempFolder(), now);
        const fs::path shared = sharedTempFolder();
        removeDeadRunFolders(shared);
        // Files loose beside the instance folders come from runs before there were any.
        sweepStaleFiles(shared, now);
    } catch (...) {
        // No private temporary folder: nothing of ours to sweep.
    }
}

} // namespace ondrel::paths
