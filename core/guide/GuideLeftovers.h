#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

// The temporary files of a guide import (the download and the inflated document) carry the
// importing process's id in their names, so the next import can tell the files of a killed
// run, which nobody will ever delete, from those of an import that still runs.
namespace ondrel::GuideLeftovers {

inline constexpr std::string_view kDownloadPrefix = "xmltv-";
inline constexpr std::string_view kDownloadSuffix = ".download";
inline constexpr std::string_view kInflatedPrefix = "epg-";
inline constexpr std::string_view kInflatedSuffix = ".xml";

// "<prefix><process id>-<UUID><suffix>" in the private temporary folder; nothing is created.
std::filesystem::path newPath(std::string_view prefix, std::string_view suffix);

// Removes the guide files in `folder` whose process no longer runs; files of this process and
// of any other live one stay. Answers how many went; never throws.
size_t removeDeadRuns(const std::filesystem::path& folder) noexcept;
// The same in the private temporary folder, after the folders of instances that are gone
// (each with the guide files of its imports); answers how many files and folders went.
size_t removeDeadRuns() noexcept;

} // namespace ondrel::GuideLeftovers
