/*
 * Collects text in memory and passes it to a plain or gzip file in blocks of about 1 MiB. write()
 * fills the buffer, flush() empties it into whichever handle is open, and close() flushes the
 * rest. A failed block only sets a flag, so writing goes on and the error surfaces as an exception
 * from close(); call it explicitly, because the destructor swallows that exception.
 */
#include "bench/gen/Sink.h"

#include <cstdio>
#include <stdexcept>
#include <zlib.h>

namespace ondrel::bench {

namespace {
constexpr size_t bufferSize = 1 << 20;
}

struct Sink::Impl {
    std::FILE* plain = nullptr;
    gzFile packed = nullptr;
    std::string name;
    bool failed = false;
};

Sink::Sink(const std::filesystem::path& file, bool gzip)
    : impl_(std::make_unique<Impl>()) {
    impl_->name = file.string();
    if (gzip) {
        impl_->packed = gzopen(impl_->name.c_str(), "wb6");
    } else {
        impl_->plain = std::fopen(impl_->name.c_str(), "wb");
    }
    if (!impl_->plain && !impl_->packed) throw std::runtime_error("cannot create " + impl_->name);
    buffer_.reserve(bufferSize);
}

Sink::~Sink() {
    try {
        close();
    } catch (...) {
        // A destructor must not throw; close() reports to callers that ask.
    }
}

void Sink::write(std::string_view text) {
    written_ += text.size();
    buffer_.append(text);
    // The limit is tested after appending, so a text is never split and a block can exceed 1 MiB.
    if (buffer_.size() >= bufferSize) flush();
}

Sink& Sink::operator<<(int64_t number) {
    char digits[24];
    // The longest value, -9223372036854775808, takes 20 characters and a terminator, within the
    // 24.
    int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
    write(std::string_view(digits, static_cast<size_t>(length)));
    return *this;
}

void Sink::flush() {
    if (buffer_.empty()) return;
    if (impl_->plain) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), impl_->plain) != buffer_.size())
            impl_->failed = true;
    } else if (impl_->packed) {
        if (gzwrite(impl_->packed, buffer_.data(), static_cast<unsigned>(buffer_.size())) <= 0)
            impl_->failed = true;
    }
    buffer_.clear();
}

void Sink::close() {
    if (!impl_->plain && !impl_->packed) return;
    flush();
    if (impl_->plain && std::fclose(impl_->plain) != 0) impl_->failed = true;
    if (impl_->packed && gzclose(impl_->packed) != Z_OK) impl_->failed = true;
    impl_->plain = nullptr;
    impl_->packed = nullptr;
    if (impl_->failed) throw std::runtime_error("cannot write " + impl_->name);
}

} // namespace ondrel::bench
