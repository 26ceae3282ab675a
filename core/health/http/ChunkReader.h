#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

// One streamed GET whose body is only counted, never kept. Blocking calls are made from one
// test thread; cancel() may come from any thread and wakes a waiting call.
class ChunkReader {
public:
    virtual ~ChunkReader() = default;

    virtual void start() = 0;
    // The HTTP status once the head arrived; none when the transfer ended first.
    virtual std::optional<int> waitResponse() = 0;
    // Takes at most `max` (at least 1) of the bytes that arrived and answers how many; waits
    // for more; none once the transfer has ended and nothing is left.
    virtual std::optional<int64_t> read(int64_t max) = 0;
    // A response header, its name compared without case.
    virtual std::optional<std::string> header(std::string_view name) = 0;
    virtual void cancel() = 0;
    // Why the transfer failed; none when it did not, or was cancelled.
    virtual std::optional<std::string> error() = 0;
};

// Opens the readers of the speed tests and connectivity probes.
class ChunkClient {
public:
    virtual ~ChunkClient() = default;
    // timeoutMs bounds each wait for more data, not the whole transfer.
    virtual std::shared_ptr<ChunkReader> open(const std::string& url, int64_t timeoutMs) = 0;
};

} // namespace ondrel
