#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace ondrel {

// A loopback HTTP server that the player reads every http(s) stream through. The player only
// ever reaches 127.0.0.1 and never sees a redirect: the relay follows them itself, to http and
// https addresses only, and reads manifests (HLS playlists, DASH and other markup) whole, up to
// a bound, rewriting every address they name back to the relay. So however a stream leads on,
// the player never chooses another way (a local file, a camera, a microphone) to read it.
class StreamRelay {
public:
    // The bound a manifest starts with until the owner sets another.
    static constexpr size_t defaultManifestLimitBytes = 4 * 1024 * 1024;

    StreamRelay();
    ~StreamRelay();
    StreamRelay(const StreamRelay&) = delete;
    StreamRelay& operator=(const StreamRelay&) = delete;

    // The address the player asks for in place of an absolute http(s) address. Paths keep
    // their form, so that addresses relative to it stay with the same server.
    std::string relayed(std::string_view absolute) const;
    // The largest manifest passed on; a larger one is refused.
    void setManifestLimit(size_t bytes) { manifestLimit_.store(bytes); }
    uint16_t port() const { return port_; }

private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void acceptLoop();
    void serve(Connection& connection);
    void reapFinished();

    std::string token_;
    int listenFd_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<size_t> manifestLimit_{defaultManifestLimitBytes};
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::list<std::unique_ptr<Connection>> connections_;
    std::thread acceptor_;
};

} // namespace ondrel
