/*
 * Names the guide import's temporary files and removes those whose process has ended. newPath
 * writes the process id into the name and ownerOf reads it back, so the two must keep the same
 * layout: prefix, id, dash, UUID, suffix.
 */
#include "core/guide/GuideLeftovers.h"

#include "core/base/Paths.h"
#include "core/base/TempSweep.h"
#include "core/base/Uuid.h"

#include <charconv>
#include <optional>
#include <string>
#include <unistd.h>

namespace ondrel::GuideLeftovers {
namespace {

namespace fs = std::filesystem;

// The process id in a guide file's name, or absent for any other name.
std::optional<pid_t> ownerOf(std::string_view name) {
    for (const auto& [prefix, suffix] :
         {std::pair{kDownloadPrefix, kDownloadSuffix}, std::pair{kInflatedPrefix, kInflatedSuffix}}) {
        if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        // The first dash ends the process id; the UUID after it may hold more.
        const size_t dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0) return std::nullopt;
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
        // The id must fill the whole stretch before the dash, so "12a-" is no guide file.
        if (error != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
        return pid;
    }
    return std::nullopt;
}

} // namespace

fs::path newPath(std::string_view prefix, std::string_view suffix) {
    return paths::tempFolder() /
           (std::string(prefix) + std::to_string(::getpid()) + "-" + newUuid() + std::string(suffix));
}

size_t removeDeadRuns(const fs::path& folder) noexcept {
    size_t removed = 0;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return 0;
    const pid_t self = ::getpid();
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const std::optional<pid_t> owner = ownerOf(it->path().filename().string());
        // Files of this process and of others still running may be in use and stay.
        if (!owner || *owner == self || !paths::processGone(*owner)) continue;
        std::error_code entryError;
        // symlink_status does not follow links, so a link with a matching name is left alone, as
        // is a folder.
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError) continue;
        if (fs::remove(it->path(), entryError)) ++removed;
    }
    return removed;
}

size_t removeDeadRuns() noexcept {
    try {
        // A killed import's files lie in its instance's folder, which goes with it.
        return paths::removeDeadRunFolders(paths::sharedTempFolder()) + removeDeadRuns(paths::tempFolder());
    } catch (...) {
        return 0; // no private temporary folder: nothing of ours to remove
    }
}

} // namespace ondrel::GuideLeftovers
