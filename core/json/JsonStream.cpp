/*
 * Feeds an ArrayScanner from a byte buffer, a mapped file or a stream, and lets it call the
 * caller's function for the objects it finds. The buffer goes in whole, the file in windows and
 * the stream in chunks; the two loops stop early once the scanner reports the closing bracket.
 * finish() has to come last, since it is what rejects an array that was not closed. An exception
 * from the callback leaves through these functions, and the local objects free the mapping or
 * chunk on the way.
 */
#include "core/json/JsonStream.h"

#include "core/json/ArrayScanner.h"
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace ondrel::JsonStream {

namespace {

// The mapping is scanned in windows; each window is given back to the kernel once it is
// behind the reader, which keeps the resident set small on files of hundreds of megabytes.
constexpr size_t kWindow = size_t{8} << 20;
constexpr size_t kStreamChunk = size_t{64} << 10;

// Owns the descriptor and the mapping together. Copying is deleted because a second destructor
// would unmap and close them again.
class FileMapping {
public:
    explicit FileMapping(const std::filesystem::path& file) {
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open " + file.string());
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            // The destructor does not run when a constructor throws, so the descriptor is closed
            // by hand. errno is saved first because close may overwrite it.
            int err = errno;
            ::close(fd_);
            throw std::system_error(err, std::generic_category(), "stat " + file.string());
        }
        size_ = static_cast<size_t>(st.st_size);
        // mmap refuses a length of zero. An empty file keeps a null data_, the scan loop is
        // skipped and finish() reports the unclosed array.
        if (size_ == 0) return;
        void* map = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (map == MAP_FAILED) {
            int err = errno;
            ::close(fd_);
            throw std::system_error(err, std::generic_category(), "mmap " + file.string());
        }
        data_ = static_cast<const char*>(map);
        ::madvise(map, size_, MADV_SEQUENTIAL);
    }
    ~FileMapping() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
        if (fd_ >= 0) ::close(fd_);
    }
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    const char* data() const { return data_; }
    size_t size() const { return size_; }

    // Drops the resident pages of [0, upTo); they are read back from the file if touched.
    void release(size_t from, size_t upTo) const {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        // madvise works on whole pages. Both ends round down, so a last page shared with the next
        // window stays resident: with 4096-byte pages, 5000 to 10000 becomes 4096 to 8192.
        from -= from % page;
        upTo -= upTo % page;
        if (upTo > from) ::madvise(const_cast<char*>(data_) + from, upTo - from, MADV_DONTNEED);
    }

private:
    int fd_ = -1;
    const char* data_ = nullptr;
    size_t size_ = 0;
};

// A template because the callback's type selects the scanner's constructor, and with it parsed
// objects or raw text.
template <class Fn>
void scanFile(const std::filesystem::path& file, const Fn& fn) {
    FileMapping mapping(file);
    ArrayScanner scanner(fn);
    size_t offset = 0;
    while (offset < mapping.size()) {
        const size_t n = std::min(kWindow, mapping.size() - offset);
        const bool more = scanner.feed(mapping.data() + offset, n);
        // Everything of this window is parsed or copied into the scanner by now.
        mapping.release(offset, offset + n);
        offset += n;
        if (!more) break;
    }
    scanner.finish();
}

} // namespace

void forEachObject(std::string_view data, const ObjectFn& fn) {
    ArrayScanner scanner(fn);
    // The whole buffer is one chunk, so no object is cut by a boundary.
    scanner.feed(data.data(), data.size());
    scanner.finish();
}

void forEachObject(const std::filesystem::path& file, const ObjectFn& fn) {
    scanFile(file, fn);
}

void forEachObjectText(const std::filesystem::path& file, const TextFn& fn) {
    scanFile(file, fn);
}

void forEachObject(std::istream& in, const ObjectFn& fn) {
    ArrayScanner scanner(fn);
    std::vector<char> chunk(kStreamChunk);
    // Reading through the buffer leaves the stream's state flags alone. Whole chunks are taken, so
    // bytes after the closing bracket may already be consumed when reading stops.
    std::streambuf* buf = in.rdbuf();
    while (buf) {
        const auto n = buf->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (n <= 0) break;
        if (!scanner.feed(chunk.data(), static_cast<size_t>(n))) break;
    }
    scanner.finish();
}

} // namespace ondrel::JsonStream
