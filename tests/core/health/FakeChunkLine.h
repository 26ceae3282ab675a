#pragma once

#include "core/health/http/ChunkReader.h"
#include "tests/support/ManualClock.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondrel::testing {

// One answer of the fake line.
struct FakeAnswer {
    std::optional<int> status = 200; // none: the transfer ends without a head
    std::vector<std::pair<std::string, std::string>> headers;
    int64_t bodyBytes = 90'000'000;
    int64_t headDelayMs = 0;
    std::optional<std::string> error; // the transfer fails after its body

    static FakeAnswer body(int64_t bytes) {
        FakeAnswer a;
        a.bodyBytes = bytes;
        return a;
    }
    static FakeAnswer withStatus(int code, std::vector<std::pair<std::string, std::string>> headers = {}) {
        FakeAnswer a;
        a.status = code;
        a.headers = std::move(headers);
        return a;
    }
    // The transfer ends without a head.
    static FakeAnswer noHead(std::string error) {
        FakeAnswer a;
        a.status.reset();
        a.bodyBytes = 0;
        a.error = std::move(error);
        return a;
    }
    FakeAnswer delayed(int64_t ms) const {
        FakeAnswer a = *this;
        a.headDelayMs = ms;
        return a;
    }
    FakeAnswer failing(std::string text) const {
        FakeAnswer a = *this;
        a.error = std::move(text);
        return a;
    }
};

// A download line in test time: each read moves the manual clock by stepMs and brings the
// bytes the line carries meanwhile (mbps as a function of ms since the test's first byte), so
// a ten-second test runs in a moment and every figure is exact.
class FakeChunkLine final : public ChunkClient {
public:
    explicit FakeChunkLine(const test::ManualClock& clock)
        : clock_(clock) {}

    // The rate of the step that starts this many ms after the first byte (-stepMs: the first).
    std::function<double(int64_t msSinceFirstByte)> mbps = [](int64_t) { return 80.0; };
    // Divides the 250 ms windows, and a step at 120 Mbit/s fits one read of 65,536 bytes.
    int64_t stepMs = 2;
    // Request i gets answers[min(i, size - 1)].
    std::vector<FakeAnswer> answers{FakeAnswer{}};
    // Called after every read that returns a count, with ms since the first byte.
    std::function<void(int64_t)> afterRead;

    struct Opened {
        std::string url;
        int64_t timeoutMs;
    };
    const std::vector<Opened>& opened() const { return opened_; }

    std::shared_ptr<ChunkReader> open(const std::string& url, int64_t timeoutMs) override {
        opened_.push_back({url, timeoutMs});
        const FakeAnswer& answer = answers[std::min(opened_.size(), answers.size()) - 1];
        return std::make_shared<Reader>(*this, answer);
    }

private:
    class Reader final : public ChunkReader {
    public:
        Reader(FakeChunkLine& line, FakeAnswer answer)
            : line_(line)
            , answer_(std::move(answer))
            , left_(answer_.bodyBytes) {}

        void start() override {}
        std::optional<int> waitResponse() override {
            line_.clock_.advance(answer_.headDelayMs);
            return cancelled_ ? std::nullopt : answer_.status;
        }
        std::optional<int64_t> read(int64_t max) override {
            if (cancelled_ || !answer_.status) return std::nullopt;
            const int64_t m = std::max<int64_t>(max, 1);
            while (pending_ == 0) {
                if (left_ == 0) {
                    ended_ = true;
                    return std::nullopt;
                }
                if (line_.firstByteAt_ < 0) line_.firstByteAt_ = line_.clock_.monotonicMs() + line_.stepMs;
                // A line silent for ten minutes has timed out.
                if (line_.clock_.monotonicMs() - line_.firstByteAt_ > 600'000) {
                    ended_ = true;
                    return std::nullopt;
                }
                // The rate at the step's start: a step ending at t carries (t - step, t].
                const double rate = line_.mbps(line_.clock_.monotonicMs() - line_.firstByteAt_);
                line_.clock_.advance(line_.stepMs);
                pending_ = std::min(left_, static_cast<int64_t>(std::llround(rate * 125.0 * line_.stepMs)));
                left_ -= pending_;
            }
            const int64_t taken = std::min(pending_, m);
            pending_ -= taken;
            if (line_.afterRead) line_.afterRead(line_.clock_.monotonicMs() - line_.firstByteAt_);
            return taken;
        }
        std::optional<std::string> header(std::string_view name) override {
            for (const auto& [key, value] : answer_.headers)
                if (key == name) return value;
            return std::nullopt;
        }
        void cancel() override { cancelled_ = true; }
        std::optional<std::string> error() override {
            return (ended_ || !answer_.status) && !cancelled_ ? answer_.error : std::nullopt;
        }

    private:
        FakeChunkLine& line_;
        FakeAnswer answer_;
        int64_t left_;
        int64_t pending_ = 0;
        bool cancelled_ = false;
        bool ended_ = false;
    };

    const test::ManualClock& clock_;
    int64_t firstByteAt_ = -1;
    std::vector<Opened> opened_;
};

} // namespace ondrel::testing
