/*
 * Maps a regular file and owns the mapping until destruction or until a move hands it on. The
 * descriptor is closed early, as a mapping outlives it.
 */
#include "core/base/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ondrel {

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& file) {
    // O_NOFOLLOW refuses a symbolic link as the last path component only; links in parent folders
    // are followed.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<size_t>(info.st_size);
    // mmap refuses a length of zero, so an empty file becomes a null mapping with empty bytes.
    if (size == 0) {
        ::close(fd);
        return MappedFile(nullptr, 0);
    }
    // The file lies in a folder of the program's alone, so nothing changes it while mapped.
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return std::nullopt;
    return MappedFile(data, size);
}

// The source is left null, so its destructor unmaps nothing.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(data_, size_);
}

} // namespace ondrel
