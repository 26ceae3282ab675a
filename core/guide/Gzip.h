#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace ondrel {

// Inflation of gzip-compressed guide documents, file to file in bounded memory.
namespace Gzip {

// "gzip header truncated", "inflate init" or "inflate error".
class GzipError : public std::runtime_error {
public:
    explicit GzipError(const std::string& description)
        : std::runtime_error(description) {}
    std::string description() const { return what(); }
};

// Size of each read and each write.
inline constexpr size_t chunkBytes = 262'144;

// A file that starts with the gzip magic bytes is inflated into a new file in the program's
// temporary folder, whose path is answered (the caller deletes it); any other file gives
// nullopt. Throws GzipError, or std::system_error for the file system's failures.
std::optional<std::filesystem::path> inflateIfNeeded(const std::filesystem::path& file);

// Inflates every gzip member from `in` (positioned at the first member) into `out`.
// A member cut off before its end of stream is an error: a partial guide is never
// passed on as complete.
void inflate(std::FILE* in, std::FILE* out);

} // namespace Gzip

} // namespace ondrel
