#pragma once

#include "core/health/http/ChunkReader.h"
#include "core/net/Http.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ondrel {

class ProbeSession;

// A streamed GET on the probe session. The transfer runs on the session's thread and hands
// over only byte counts, so a 90 MB body needs no buffer; what arrived and was not read yet
// waits as a count.
class HTTPChunkReader final : public ChunkReader {
public:
    // The URL must be an http(s) address (std::invalid_argument otherwise).
    HTTPChunkReader(std::shared_ptr<ProbeSession> session, std::string url, int64_t timeoutMs);
    // Cancels a transfer still running; the session's thread ends it shortly after.
    ~HTTPChunkReader() override;
    HTTPChunkReader(const HTTPChunkReader&) = delete;
    HTTPChunkReader& operator=(const HTTPChunkReader&) = delete;

    void start() override;
    std::optional<int> waitResponse() override;
    std::optional<int64_t> read(int64_t max) override;
    std::optional<std::string> header(std::string_view name) override;
    void cancel() override;
    std::optional<std::string> error() override;

private:
    // Shared with the transfer, which may outlive the reader by a moment.
    struct State {
        std::mutex mutex;
        std::condition_variable cond;
        int64_t pending = 0;
        bool done = false;
        bool cancelled = false;
        std::optional<int> status;
        net::HttpHeaders headers;
        std::optional<std::string> error;
    };

    static void transfer(const std::shared_ptr<State>& state, net::HttpClient client,
                         const net::HttpRequest& request);
    static void finish(State& state, std::optional<std::string> error);

    std::shared_ptr<ProbeSession> session_;
    net::HttpRequest request_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    bool started_ = false;
};

} // namespace ondrel
