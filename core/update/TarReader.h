#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ondrel {

// A gzip stream or tar header that cannot be read, or an archive past its size bound.
class TarError : public std::runtime_error {
public:
    explicit TarError(const std::string& text)
        : std::runtime_error(text) {}
};

struct TarEntry {
    enum class Type { file, directory, symlink, hardlink, other };

    std::string path; // as the archive writes it, long names and extended headers applied
    std::string linkTarget;
    Type type = Type::file;
    uint32_t mode = 0;
    uint64_t size = 0;
};

// Reads the entries of a gzip-compressed tar archive (ustar, with the GNU long-name and the
// POSIX extended headers) held in memory, one after another, inflating only what it reads.
class TarGzReader {
public:
    // Inflating more than maxInflated bytes in all throws TarError.
    TarGzReader(std::string_view archive, uint64_t maxInflated);
    ~TarGzReader();
    TarGzReader(const TarGzReader&) = delete;
    TarGzReader& operator=(const TarGzReader&) = delete;

    // The next entry, skipping what is left of the current one; absent at the archive's end.
    std::optional<TarEntry> next();
    // Reads on in the current entry's data; 0 at its end.
    size_t read(char* out, size_t size);
    // The current entry's data, when it holds at most maxBytes; TarError otherwise.
    std::string readAll(uint64_t maxBytes);

private:
    class Inflater;

    void skipRest();
    std::string readBlockData(uint64_t size, uint64_t maxBytes);

    std::unique_ptr<Inflater> inflater_;
    uint64_t remaining_ = 0; // of the current entry's data
    uint64_t padding_ = 0;   // after it, up to the next 512-byte block
    bool ended_ = false;
};

} // namespace ondrel
