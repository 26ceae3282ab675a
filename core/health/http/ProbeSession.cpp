/*
 * Gives each transfer its own thread and limits how many run per host. submit() registers the
 * token and counts the transfer; its thread then waits in takeSlot(), runs the work and frees the
 * slot, or calls the skip handler. One mutex guards the slots, tokens and counts, and close()
 * waits on the count.
 */
#include "core/health/http/ProbeSession.h"

#include "core/health/http/HTTPChunkReader.h"
#include "core/text/Ascii.h"

#include <algorithm>

namespace ondrel {

namespace {

// "host:port" of an address, lower case; only a grouping key for the connection limit.
std::string authorityOf(std::string_view url) {
    const size_t scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    // The path is cut off before the search for '@', so one in a path or query is not taken for
    // the end of a user part.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    return text::asciiLowered(rest);
}

} // namespace

ProbeSession::ProbeSession(net::HttpClient client)
    : client_(std::move(client)) {}

ProbeSession::~ProbeSession() {
    close();
    // threads_ joins after this body; every transfer has ended already.
}

void ProbeSession::close() {
    std::unique_lock lock(mutex_);
    // Never reset, so closing is final. A transfer must not call close() itself, since its own
    // count would keep the wait from ending.
    closing_ = true;
    for (const auto& weak : tokens_)
        if (const auto token = weak.lock()) token->cancel();
    freed_.notify_all();
    ended_.wait(lock, [this] { return transfers_ == 0; });
}

std::shared_ptr<ProbeSession> ProbeSession::shared() {
    static const std::shared_ptr<ProbeSession> session = std::make_shared<ProbeSession>();
    return session;
}

std::shared_ptr<ChunkReader> ProbeSession::open(const std::string& url, int64_t timeoutMs) {
    return std::make_shared<HTTPChunkReader>(shared_from_this(), url, timeoutMs);
}

void ProbeSession::submit(const std::string& url, std::shared_ptr<net::CancelToken> token,
                          std::function<void()> work, std::function<void()> skipped) {
    {
        std::lock_guard guard(mutex_);
        std::erase_if(tokens_, [](const auto& weak) { return weak.expired(); });
        tokens_.push_back(token);
        if (closing_) token->cancel();
        // Counted before the thread starts, so a close() in between waits for it too.
        ++transfers_;
    }
    threads_.spawn([this, host = authorityOf(url), token = std::move(token), work = std::move(work),
                    skipped = std::move(skipped)] {
        if (takeSlot(host, *token)) {
            work();
            releaseSlot(host);
        } else {
            skipped();
        }
        std::lock_guard guard(mutex_);
        --transfers_;
        ended_.notify_all();
    });
}

bool ProbeSession::takeSlot(const std::string& host, const net::CancelToken& token) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (closing_ || token.cancelled()) return false;
        // Looked up again on each pass, because releaseSlot() may erase the entry during the wait.
        int& busy = busy_[host];
        if (busy < MAX_PER_HOST) {
            ++busy;
            return true;
        }
        // A cancel sets no signal here; waking now and then notices it.
        freed_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

void ProbeSession::releaseSlot(const std::string& host) {
    std::lock_guard guard(mutex_);
    // Dropping entries at zero keeps the map to hosts in use.
    if (const auto it = busy_.find(host); it != busy_.end() && --it->second <= 0) busy_.erase(it);
    freed_.notify_all();
}

} // namespace ondrel
