#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ondrel::bench {

// Buffered writer of one generated file, plain or gzip. Inputs are written as they are made,
// so a generator's memory use stays flat whatever the size of the file.
class Sink {
public:
    Sink(const std::filesystem::path& file, bool gzip);
    ~Sink();
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void write(std::string_view text);
    Sink& operator<<(std::string_view text) {
        write(text);
        return *this;
    }
    Sink& operator<<(int64_t number);
    // Flushes and closes; throws std::runtime_error when the file could not be written.
    void close();
    // Bytes handed to the sink (before compression).
    uint64_t written() const { return written_; }

private:
    void flush();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string buffer_;
    uint64_t written_ = 0;
};

} // namespace ondrel::bench
