#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace ondrel::test {

// A speed-test service on 127.0.0.1 with an ephemeral port: "/__down?bytes=N" answers N
// bytes, "/generate_204" an empty 204, anything else 404. Switches shape each answer: pacing,
// jitter, bursts, a slow start, a stall, an early close, any status with its headers, a late
// head, no answer at all, a captive portal. Every wait ends promptly when the server stops;
// the body is never held in memory.
class SpeedTestStandin {
public:
    struct Behaviour {
        int status = 0;                                           // 0: 200, or 204 for the check path
        std::vector<std::pair<std::string, std::string>> headers; // e.g. {"Retry-After", "120"}
        std::optional<int64_t> bodyBytes;                         // instead of the asked size
        double rateMbps = 0;                                      // 0: as fast as the socket takes it
        double jitter = 0;     // 0..1: each 2 ms slice runs at rate × (1 ± up to jitter)
        int64_t burstOnMs = 0; // with burstOffMs: bursts at (on + off) / on × rate, then silence
        int64_t burstOffMs = 0;
        int64_t rampMs = 0; // the first rampMs of the body at rampMbps
        double rampMbps = 0;
        std::optional<int64_t> stallAfterBytes; // then send nothing more, holding the connection
        std::optional<int64_t> closeAfterBytes; // then close, short of the announced length
        int64_t headDelayMs = 0;                // before the head
        bool noAnswer = false;                  // read the request, never answer
        bool portal =
            false; // a captive portal: the service redirected to its login, its page (200) elsewhere
    };

    static constexpr std::string_view DOWN_PATH = "/__down";
    static constexpr std::string_view CHECK_PATH = "/generate_204";

    SpeedTestStandin();
    ~SpeedTestStandin();
    SpeedTestStandin(const SpeedTestStandin&) = delete;
    SpeedTestStandin& operator=(const SpeedTestStandin&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    std::string url(std::string_view pathAndQuery) const { return baseUrl() + std::string(pathAndQuery); }

    // Applies to the requests that arrive from now on.
    void setDown(Behaviour behaviour);
    void setCheck(Behaviour behaviour);
    // How a head delay passes: a real sleep by default; a test may move its clock instead.
    void setHeadDelay(std::function<void(int64_t ms)> wait);
    // Called (on a server thread) when an answer starts holding: a stall or no answer.
    void setOnHold(std::function<void()> callback);

    size_t requestCount(std::string_view path) const;
    // Body bytes written to sockets so far.
    int64_t bytesSent() const { return bytesSent_.load(); }

private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> bytesSent_{0};
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    Behaviour down_;
    Behaviour check_;
    std::function<void(int64_t)> headDelay_;
    std::function<void()> onHold_;
    std::map<std::string, size_t, std::less<>> counts_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace ondrel::test
