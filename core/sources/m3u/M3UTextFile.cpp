#include "core/sources/m3u/M3UTextFile.h"

#include "core/base/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ondrel {

namespace {

namespace fs = std::filesystem;

void removeQuietly(const fs::path& file) noexcept {
    std::error_code error;
    fs::remove(file, error);
}

// Closes the descriptor on every way out; the mapping keeps the file's pages reachable.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

std::shared_ptr<const M3UTextFile> M3UTextFile::adopt(const fs::path& file) {
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    const int openError = errno;
    // From here on the file is reached through the descriptor and the mapping alone.
    removeQuietly(file);
    if (d.fd < 0) {
        errno = openError;
        fail("cannot open playlist text");
    }
    struct stat info {};
    if (::fstat(d.fd, &info) != 0) fail("cannot read playlist text");
    const auto size = static_cast<size_t>(info.st_size);
    if (size == 0) return std::shared_ptr<const M3UTextFile>(new M3UTextFile(nullptr, 0));
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, d.fd, 0);
    if (data == MAP_FAILED) fail("cannot map playlist text");
    // The parse reads the text front to back.
    ::madvise(data, size, MADV_SEQUENTIAL);
    return std::shared_ptr<const M3UTextFile>(new M3UTextFile(static_cast<const char*>(data), size));
}

std::shared_ptr<const M3UTextFile> M3UTextFile::of(std::string_view text) {
    const fs::path file = paths::uniqueTempPath("m3u_text_", ".m3u");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            removeQuietly(file);
            throw std::runtime_error("cannot write playlist text");
        }
    }
    return adopt(file);
}

M3UTextFile::~M3UTextFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

void M3UTextFile::walk(const std::function<void(std::string_view block)>& fn) const {
    constexpr size_t blockBytes = size_t{4} << 20;
    const std::string_view text = view();
    for (size_t from = 0; from < text.size();) {
        size_t to = std::min(text.size(), from + blockBytes);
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
    if (!data_ || part.empty()) return;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<uintptr_t>(data_);
    const uintptr_t end = base + size_;
    // Whole pages only: the page holding the part's first byte may hold the text before it,
    // which is then read again when needed.
    uintptr_t from = reinterpret_cast<uintptr_t>(part.data()) & ~(page - 1);
    uintptr_t to = std::min(end, reinterpret_cast<uintptr_t>(part.data()) + part.size());
    if (from < base) from = base;
    if (to <= from) return;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace ondrel
