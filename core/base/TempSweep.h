#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace ondrel::paths {

// A run that is killed never deletes its temporary files, so whatever lies in the private
// temporary folder longer than this is a leftover: no transfer or import of ours runs that
// long without touching its file.
inline constexpr std::chrono::seconds staleTempAge{3'600};

// The folder of one update download in the private temporary folder begins with this.
inline constexpr std::string_view updateDownloadPrefix = "ondrel-guncelleme-";

// Removes every file of the private temporary folder (download bodies, stream lists,
// inflated guides, any kind) last modified more than an hour ago, and the program's own
// folders (update downloads) in which nothing changed for an hour; then the folders of
// instances whose process is gone. Never throws. Run at program start and when a playlist
// sync or a guide sync starts.
void sweepTempFolder() noexcept;

// Whether the process is gone; one of another user still runs.
bool processGone(int pid) noexcept;

// Removes the instance folders ("run-<process id>") in `folder` whose process no longer runs;
// this process's and any other live one's stay. Answers how many went.
size_t removeDeadRunFolders(const std::filesystem::path& folder) noexcept;

// The same for one folder, judged at `now`; answers how many files and folders went. Other
// folders inside are left alone.
size_t sweepStaleFiles(const std::filesystem::path& folder, std::filesystem::file_time_type now) noexcept;

} // namespace ondrel::paths
