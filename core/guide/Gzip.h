#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace ondrel {

// Inflation of gzip-compressed guide documents, file to file in bounded memory.
namespace Gzip {

// "gzip header truncated", "inflate init", "inflate error" or "inflated guide too large".
class GzipError : public std::runtime_error {
public:
    explicit GzipError(const std::string& description)
        : std::runtime_error(description) {}
    std::string description() const { return what(); }
};

// Size of each read and each write.
inline constexpr size_t chunkBytes = 262'144;
// Most bytes an inflated guide may have: a small body can inflate a thousandfold and more.
inline constexpr uint64_t defaultMaxInflatedBytes = uint64_t{2} << 30;

// A file that starts with the gzip magic bytes is inflated into a new file in the program's
// temporary folder, whose path is answered (the caller deletes it); any other file gives
// nullopt. Inflating past maxBytes fails with "inflated guide too large". Throws
// GzipError, or std::system_error for the file system's failures; the new file is gone
// after any failure.
std::optional<std::filesystem::path> inflateIfNeeded(const std::filesystem::path& file,
                                                     uint64_t maxBytes = defaultMaxInflatedBytes);

// Inflates every gzip member from `in` (positioned at the first member) into `out`, at
// most maxBytes of them. A member cut off before its end of stream is an error: a partial
// guide is never passed on as complete.
void inflate(std::FILE* in, std::FILE* out, uint64_t maxBytes = defaultMaxInflatedBytes);

} // namespace Gzip

} // namespace ondrel
