#include "core/guide/Gzip.h"

#include "core/guide/GuideLeftovers.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace ondrel::Gzip {

namespace {

constexpr unsigned char kFlagHcrc = 2;
constexpr unsigned char kFlagExtra = 4;
constexpr unsigned char kFlagName = 8;
constexpr unsigned char kFlagComment = 16;

[[noreturn]] void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file); // errors on closing are ignored
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Buffered reading of the compressed file: header bytes one at a time, data in chunks.
class Input {
public:
    explicit Input(std::FILE* file)
        : file_(file)
        , buffer_(chunkBytes) {}

    // The next byte, or nullopt at end of file.
    std::optional<unsigned char> next() {
        if (pos_ == end_ && !refill()) return std::nullopt;
        return buffer_[pos_++];
    }
    unsigned char byte() {
        std::optional<unsigned char> b = next();
        if (!b) throw GzipError("gzip header truncated");
        return *b;
    }
    // Reads the next chunk when the buffer is used up; false at end of file.
    bool refill() {
        if (pos_ < end_) return true;
        size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        if (n == 0 && std::ferror(file_)) throwErrno("read");
        pos_ = 0;
        end_ = n;
        return n > 0;
    }
    unsigned char* data() { return buffer_.data() + pos_; }
    size_t available() const { return end_ - pos_; }
    void consume(size_t n) { pos_ += n; }

private:
    std::FILE* file_;
    std::vector<unsigned char> buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
};

// The rest of a member header after its two magic bytes.
void skipHeader(Input& in) {
    in.byte(); // compression method
    unsigned char flags = in.byte();
    for (int i = 0; i < 6; ++i)
        in.byte(); // time, extra flags, operating system
    if (flags & kFlagExtra) {
        unsigned length = in.byte();
        length += 256u * in.byte();
        for (unsigned i = 0; i < length; ++i)
            in.byte();
    }
    if (flags & kFlagName) {
        while (in.byte() != 0) {
        }
    }
    if (flags & kFlagComment) {
        while (in.byte() != 0) {
        }
    }
    if (flags & kFlagHcrc) {
        in.byte();
        in.byte();
    }
}

class RawInflater {
public:
    RawInflater() {
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw GzipError("inflate init");
    }
    ~RawInflater() { inflateEnd(&stream_); }
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    void reset() {
        if (inflateReset(&stream_) != Z_OK) throw GzipError("inflate error");
    }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
};

// The inflated file with its running size; nothing past the bound is ever written.
struct Output {
    std::FILE* file;
    uint64_t maxBytes;
    uint64_t written = 0;
};

void writeAll(Output& out, const unsigned char* data, size_t n) {
    if (n > out.maxBytes - out.written) throw GzipError("inflated guide too large");
    if (n > 0 && std::fwrite(data, 1, n, out.file) != n) throwErrno("write");
    out.written += n;
}

// Inflates one member's DEFLATE data; answers when its end of stream was reached.
void inflateMember(Input& in, RawInflater& inflater, std::vector<unsigned char>& output, Output& out) {
    z_stream& z = inflater.stream();
    for (;;) {
        if (in.available() == 0 && !in.refill()) throw GzipError("inflate error"); // cut off
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(in.available());
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        int status = ::inflate(&z, Z_NO_FLUSH);
        in.consume(in.available() - z.avail_in);
        writeAll(out, output.data(), output.size() - z.avail_out);
        if (status == Z_STREAM_END) return;
        if (status != Z_OK && status != Z_BUF_ERROR) throw GzipError("inflate error");
    }
}

} // namespace

void inflate(std::FILE* inFile, std::FILE* outFile, uint64_t maxBytes) {
    Input in(inFile);
    Output out{outFile, maxBytes};
    in.byte();
    in.byte(); // magic bytes, checked by the caller
    skipHeader(in);
    std::vector<unsigned char> output(chunkBytes);
    RawInflater inflater;
    for (;;) {
        inflateMember(in, inflater, output, out);
        // Trailer (CRC-32 and length), not verified; a short one ends the file.
        for (int i = 0; i < 8; ++i) {
            if (!in.next()) return;
        }
        // Further members continue the document; anything else after a member is ignored.
        std::optional<unsigned char> first = in.next();
        if (!first || *first != 0x1F) return;
        std::optional<unsigned char> second = in.next();
        if (!second || *second != 0x8B) return;
        skipHeader(in);
        inflater.reset();
    }
}

std::optional<std::filesystem::path> inflateIfNeeded(const std::filesystem::path& file, uint64_t maxBytes) {
    FilePtr in(std::fopen(file.c_str(), "rb"));
    if (!in) throwErrno("open");
    unsigned char magic[2] = {0, 0};
    size_t got = std::fread(magic, 1, 2, in.get());
    if (got < 2 && std::ferror(in.get())) throwErrno("read");
    if (got != 2 || magic[0] != 0x1F || magic[1] != 0x8B) return std::nullopt;
    if (std::fseek(in.get(), 0, SEEK_SET) != 0) throwErrno("seek");

    std::filesystem::path outPath =
        GuideLeftovers::newPath(GuideLeftovers::kInflatedPrefix, GuideLeftovers::kInflatedSuffix);
    int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throwErrno("open");
    FilePtr out(::fdopen(fd, "wb"));
    if (!out) {
        int saved = errno;
        ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(outPath, ignored);
        throw std::system_error(saved, std::generic_category(), "open");
    }
    try {
        inflate(in.get(), out.get(), maxBytes);
        if (std::fflush(out.get()) != 0) throwErrno("write");
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(outPath, ignored);
        throw;
    }
    return outPath;
}

} // namespace ondrel::Gzip
