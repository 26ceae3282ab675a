/*
 * Turns playlist text into a read-only mapping whose file name is already gone, and reads it
 * without holding it all in memory. of() writes text to a temporary file and passes it to adopt(),
 * which maps the file and then removes it. walk() hands the mapped text out in blocks and calls
 * release() after each one.
 */
#include "core/sources/m3u/M3UTextFile.h"

#include "core/base/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

namespace ondrel {

namespace {

namespace fs = std::filesystem;

void removeQuietly(const fs::path& file) noexcept {
    std::error_code error;
    fs::remove(file, error);
}

} // namespace

std::shared_ptr<const M3UTextFile> M3UTextFile::adopt(const fs::path& file) {
    std::optional<MappedFile> mapped = MappedFile::open(file);
    // Kept at once, because removing the file below makes system calls that may overwrite errno
    // before the exception is built.
    const int mapError = errno;
    // From here on the file is reached through the mapping alone.
    removeQuietly(file);
    if (!mapped) throw std::system_error(mapError, std::generic_category(), "cannot map playlist text");
    // The parse reads the text front to back.
    const std::string_view bytes = mapped->bytes();
    if (!bytes.empty()) ::madvise(const_cast<char*>(bytes.data()), bytes.size(), MADV_SEQUENTIAL);
    return std::make_shared<const M3UTextFile>(Adopted{}, std::move(*mapped));
}

std::shared_ptr<const M3UTextFile> M3UTextFile::of(std::string_view text) {
    const fs::path file = paths::uniqueTempPath("m3u_text_", ".m3u");
    {
        // The stream lives in this inner scope alone, so it is closed before adopt() opens the
        // file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state before
        // the test.
        out.flush();
        if (!out) {
            out.close();
            removeQuietly(file);
            throw std::runtime_error("cannot write playlist text");
        }
    }
    return adopt(file);
}

void M3UTextFile::walk(const std::function<void(std::string_view block)>& fn) const {
    constexpr size_t blockBytes = size_t{4} << 20;
    const std::string_view text = view();
    for (size_t from = 0; from < text.size();) {
        size_t to = std::min(text.size(), from + blockBytes);
        // The search starts at `to`, so a block that is not the last holds at least 4 MiB and
        // grows to the end of the line it would have cut.
        if (to < text.size()) {
            const size_t brk = text.find('\n', to);
            to = brk == std::string_view::npos ? text.size() : brk + 1;
        }
        const std::string_view block = text.substr(from, to - from);
        fn(block);
        release(block);
        from = to;
    }
}

void M3UTextFile::release(std::string_view part) const noexcept {
    const std::string_view text = view();
    if (text.empty() || part.empty()) return;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<uintptr_t>(text.data());
    const uintptr_t end = base + text.size();
    // Whole pages only: the page holding the part's first byte may hold the text before it,
    // which is then read again when needed.
    uintptr_t from = reinterpret_cast<uintptr_t>(part.data()) & ~(page - 1);
    // The end needs no rounding, since madvise rounds the length up to whole pages. With 4096-byte
    // pages and a page-aligned base, a part from 5000 to 9000 drops 4096 to 12288.
    uintptr_t to = std::min(end, reinterpret_cast<uintptr_t>(part.data()) + part.size());
    if (from < base) from = base;
    if (to <= from) return;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace ondrel
