#pragma once

#include "core/base/ThreadSpawner.h"
#include "core/health/http/ChunkReader.h"
#include "core/net/Http.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ondrel {

// The HTTP client of every speed test and connectivity probe: nothing cached or written to
// disk, no cookies, no redirects followed (a portal's redirect is not the service's answer),
// and at most two connections per host at a time. Each transfer runs on a thread of the
// session; closing or destroying the session cancels what still runs and waits for it.
class ProbeSession final : public ChunkClient, public std::enable_shared_from_this<ProbeSession> {
public:
    static constexpr int MAX_PER_HOST = 2;

    explicit ProbeSession(net::HttpClient client = {});
    ~ProbeSession() override;
    // Cancels every transfer, waits until each has ended and refuses new ones from then on.
    void close();
    ProbeSession(const ProbeSession&) = delete;
    ProbeSession& operator=(const ProbeSession&) = delete;

    // The one session of the process, made on first use.
    static std::shared_ptr<ProbeSession> shared();

    std::shared_ptr<ChunkReader> open(const std::string& url, int64_t timeoutMs) override;

    // A copy of the client the transfers use; each transfer sets its own head callback on it.
    net::HttpClient client() const { return client_; }
    // Runs `work` on a thread of its own once a connection to the URL's host is free; the
    // wait ends early when `token` is cancelled, and then `work` is not run but `skipped` is.
    void submit(const std::string& url, std::shared_ptr<net::CancelToken> token, std::function<void()> work,
                std::function<void()> skipped);

private:
    bool takeSlot(const std::string& host, const net::CancelToken& token);
    void releaseSlot(const std::string& host);

    const net::HttpClient client_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::map<std::string, int, std::less<>> busy_;
    std::vector<std::weak_ptr<net::CancelToken>> tokens_;
    bool closing_ = false;
    int transfers_ = 0; // submitted and not ended
    std::condition_variable ended_;
    // Last member: its destructor joins the transfers while the fields above still live.
    ThreadSpawner threads_;
};

} // namespace ondrel
