/*
 * Runs a GET on a session thread and passes its progress to the reading thread through a
 * mutex-guarded State. start() submits the transfer; the head callback sets the status, the body
 * callback adds to a byte count, and finish() marks the end. waitResponse() and read() sleep on
 * the condition variable until one of these changes.
 */
#include "core/health/http/HTTPChunkReader.h"

#include "core/health/http/ProbeSession.h"

#include <algorithm>
#include <stdexcept>

namespace ondrel {

HTTPChunkReader::HTTPChunkReader(std::shared_ptr<ProbeSession> session, std::string url, int64_t timeoutMs)
    : session_(std::move(session)) {
    if (!net::isHttpUrl(url)) throw std::invalid_argument("Bad URL");
    request_.url = std::move(url);
    // A time-out of zero or less becomes 1 ms, that is 0.001 s.
    request_.timeoutSec = static_cast<double>(std::max<int64_t>(timeoutMs, 1)) / 1000.0;
    // Any status is an answer the caller judges; its headers (Retry-After) must come through.
    request_.requireSuccess = false;
    request_.followRedirects = false;
    request_.cancel = std::make_shared<net::CancelToken>();
}

// Only the token is cancelled; State stays alive through the closures that hold it.
HTTPChunkReader::~HTTPChunkReader() {
    request_.cancel->cancel();
}

void HTTPChunkReader::start() {
    if (started_) return;
    started_ = true;
    // libcurl handles carry their own callbacks, so every transfer gets a private copy of the
    // session's client with this reader's head callback: the same for every start.
    session_->submit(
        request_.url, request_.cancel,
        [state = state_, client = session_->client(), request = request_] {
            // The closure captures no pointer to the reader, which may be gone by now. The copied
            // request still shares its cancel token with the reader.
            transfer(state, client, request);
        },
        [state = state_] { finish(*state, std::nullopt); });
}

void HTTPChunkReader::transfer(const std::shared_ptr<State>& state, net::HttpClient client,
                               const net::HttpRequest& request) {
    client.onHeaders = [&state](const net::HttpResponse& response) {
        std::lock_guard guard(state->mutex);
        state->status = static_cast<int>(response.status);
        state->headers = response.headers;
        state->cond.notify_all();
    };
    try {
        client.stream(request, [&state](std::string_view data) {
            std::lock_guard guard(state->mutex);
            // Returning false stops the stream, and the check keeps late blocks from raising the
            // count that cancel() set to zero.
            if (state->cancelled) return false;
            state->pending += static_cast<int64_t>(data.size());
            state->cond.notify_all();
            return true;
        });
        finish(*state, std::nullopt);
    } catch (const net::HttpError& error) {
        // A cancellation is an ordinary end and leaves no error text.
        finish(*state, error.kind() == net::HttpError::Kind::Cancelled
                           ? std::nullopt
                           : std::optional<std::string>(error.what()));
    } catch (const std::exception& error) {
        finish(*state, std::string(error.what()));
    }
}

// Also called when the transfer was skipped before it began; setting done is what releases waiting
// calls in that case.
void HTTPChunkReader::finish(State& state, std::optional<std::string> error) {
    std::lock_guard guard(state.mutex);
    if (error && !state.cancelled) state.error = std::move(error);
    state.done = true;
    state.cond.notify_all();
}

std::optional<int> HTTPChunkReader::waitResponse() {
    std::unique_lock lock(state_->mutex);
    state_->cond.wait(lock, [this] { return state_->status || state_->done; });
    return state_->status;
}

std::optional<int64_t> HTTPChunkReader::read(int64_t max) {
    const int64_t m = std::max<int64_t>(max, 1);
    std::unique_lock lock(state_->mutex);
    state_->cond.wait(lock, [this] { return state_->pending > 0 || state_->done; });
    // Reached with zero only when done is set, so bytes that arrived before the end are still
    // handed out: 5 pending with max 3 give 3, then 2, then none.
    if (state_->pending == 0) return std::nullopt;
    // Blocks that came in while the reader was busy are taken together, up to m.
    const int64_t taken = std::min(state_->pending, m);
    state_->pending -= taken;
    return taken;
}

std::optional<std::string> HTTPChunkReader::header(std::string_view name) {
    std::lock_guard guard(state_->mutex);
    return state_->headers.get(name);
}

void HTTPChunkReader::cancel() {
    request_.cancel->cancel();
    std::lock_guard guard(state_->mutex);
    state_->cancelled = true;
    // Set here without waiting for the transfer thread, so blocked calls return at once.
    state_->done = true;
    state_->pending = 0;
    state_->cond.notify_all();
}

std::optional<std::string> HTTPChunkReader::error() {
    std::lock_guard guard(state_->mutex);
    return state_->error;
}

} // namespace ondrel
