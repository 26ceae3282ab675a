#include "core/base/TempSweep.h"

#include "core/base/Paths.h"

namespace ondrel::paths {

namespace fs = std::filesystem;

size_t sweepStaleFiles(const fs::path& folder, fs::file_time_type now) noexcept {
    size_t removed = 0;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return 0;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code entryError;
        const fs::file_status status = it->symlink_status(entryError);
        if (entryError || fs::is_directory(status)) continue;
        const auto modified = fs::last_write_time(it->path(), entryError);
        if (entryError || now - modified <= staleTempAge) continue;
        if (fs::remove(it->path(), entryError)) ++removed;
    }
    return removed;
}

void sweepTempFolder() noexcept {
    try {
        sweepStaleFiles(tempFolder(), fs::file_time_type::clock::now());
    } catch (...) {
        // No private temporary folder: nothing of ours to sweep.
    }
}

} // namespace ondrel::paths
