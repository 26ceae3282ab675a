#pragma once

#include "core/base/Clock.h"
#include "core/health/http/ChunkReader.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel::testing {

// Test time that the transfer itself drives: it passes only as the readers of client() hand
// over bytes, one millisecond per `mbps` × 125 bytes. A test over a real loopback line then
// measures `mbps` however late a loaded machine delivers the bytes, where real-time windows
// would take the machine's pauses for a choppy line. The wall time stays real.
class TransferClock final : public Clock {
public:
    TransferClock(ChunkClient& inner, double mbps)
        : client_(inner, bytes_)
        , bytesPerMs_(mbps * 125.0) {}

    // Opens through the inner client; what its readers read moves this clock.
    ChunkClient& client() { return client_; }

    int64_t wallMs() const override { return Clock::system().wallMs(); }
    int64_t monotonicMs() const override {
        return static_cast<int64_t>(static_cast<double>(bytes_.load()) / bytesPerMs_);
    }
    int64_t uptimeMs() const override { return monotonicMs(); }
    void sleepMs(int64_t ms) const override { Clock::system().sleepMs(ms); }

private:
    class CountingReader final : public ChunkReader {
    public:
        CountingReader(std::shared_ptr<ChunkReader> inner, std::atomic<int64_t>& bytes)
            : inner_(std::move(inner))
            , bytes_(bytes) {}
        void start() override { inner_->start(); }
        std::optional<int> waitResponse() override { return inner_->waitResponse(); }
        std::optional<int64_t> read(int64_t max) override {
            const std::optional<int64_t> n = inner_->read(max);
            if (n) bytes_ += *n;
            return n;
        }
        std::optional<std::string> header(std::string_view name) override { return inner_->header(name); }
        void cancel() override { inner_->cancel(); }
        std::optional<std::string> error() override { return inner_->error(); }

    private:
        const std::shared_ptr<ChunkReader> inner_;
        std::atomic<int64_t>& bytes_;
    };

    class CountingClient final : public ChunkClient {
    public:
        CountingClient(ChunkClient& inner, std::atomic<int64_t>& bytes)
            : inner_(inner)
            , bytes_(bytes) {}
        std::shared_ptr<ChunkReader> open(const std::string& url, int64_t timeoutMs) override {
            return std::make_shared<CountingReader>(inner_.open(url, timeoutMs), bytes_);
        }

    private:
        ChunkClient& inner_;
        std::atomic<int64_t>& bytes_;
    };

    std::atomic<int64_t> bytes_{0};
    CountingClient client_;
    const double bytesPerMs_;
};

} // namespace ondrel::testing
