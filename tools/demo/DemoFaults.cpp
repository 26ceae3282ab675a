/*
 * Makes chosen streams fail on demand, from a table that holds one fault and its start time for
 * each stream. A response passes through guard(), which either replaces it with the fault's answer
 * or wraps its body in a generator that looks at the table again before each piece. A fault
 * ordered in the middle of a stream thus takes hold at the next piece. Hanging connections wait on
 * a condition variable until a new order or the release wakes them. One mutex covers the table,
 * the counter and the release mark.
 */
#include "tools/demo/DemoFaults.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

namespace ondrel::demo {
namespace {

using test::TestResponse;

// A body is handed on in pieces of at most this size, so a fault stops it within one piece.
constexpr size_t kPieceBytes = 64 * 1024;

constexpr std::string_view kHtmlPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Service unavailable</title></head>\n"
    "<body><h1>Service unavailable</h1><p>This line is not available at the moment.</p></body></html>\n";

// The body of a response as a source of pieces, whichever form it was given in.
std::function<std::optional<std::string>()> bodySource(const TestResponse& response) {
    if (response.file) {
        // Shared, because std::function copies its target and a stream cannot be copied. A file
        // that does not open reads nothing and so ends at once.
        auto in = std::make_shared<std::ifstream>(*response.file, std::ios::binary);
        return [in]() -> std::optional<std::string> {
            std::string piece(kPieceBytes, '\0');
            in->read(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.resize(static_cast<size_t>(in->gcount()));
            if (piece.empty()) return std::nullopt;
            return piece;
        };
    }
    if (response.generator) return response.generator;
    auto body = std::make_shared<std::optional<std::string>>(response.body);
    return [body]() -> std::optional<std::string> {
        if (!*body || (*body)->empty()) return std::nullopt;
        // Hands the whole text over in one go and leaves nothing behind, so the next call reports
        // the end.
        return std::exchange(*body, std::nullopt);
    };
}

} // namespace

std::optional<DemoFaults::Kind> DemoFaults::kindOf(std::string_view text) {
    // Compares against nameOf(), so the two directions cannot disagree; a new kind has to be added
    // to this list to be understood.
    for (const Kind kind :
         {Kind::none, Kind::close, Kind::forbidden, Kind::tooMany, Kind::html, Kind::hang, Kind::reset})
        if (nameOf(kind) == text) return kind;
    return std::nullopt;
}

std::string DemoFaults::nameOf(Kind kind) {
    switch (kind) {
    case Kind::none:
        return "none";
    case Kind::close:
        return "close";
    case Kind::forbidden:
        return "403";
    case Kind::tooMany:
        return "429";
    case Kind::html:
        return "html";
    case Kind::hang:
        return "hang";
    case Kind::reset:
        return "reset";
    }
    return "none";
}

DemoFaults::DemoFaults(const Clock& clock)
    : clock_(clock) {}

void DemoFaults::setReport(std::function<void(const std::string&)> report) {
    std::lock_guard lock(mutex_);
    report_ = std::move(report);
}

// The delay counts from this call. An order with a delay ends the earlier fault at once: a stream
// that hangs and gets "close" in 30 seconds runs normally until then.
void DemoFaults::set(int64_t streamId, Kind kind, int64_t delayMs) {
    delayMs = std::max<int64_t>(0, delayMs);
    std::function<void(const std::string&)> report;
    {
        std::lock_guard lock(mutex_);
        // A new order replaces the stream's earlier one.
        if (kind == Kind::none)
            faults_.erase(streamId);
        else
            faults_[streamId] = {kind, clock_.monotonicMs() + delayMs};
        // Copied under the lock and called after it, so a slow report holds up no stream and may
        // itself call back into this object.
        report = report_;
    }
    changed_.notify_all();
    if (!report) return;
    const std::string stream = "fault      stream " + std::to_string(streamId);
    report(kind == Kind::none
               ? stream + " cleared"
               : stream + " " + nameOf(kind) + " from " + std::to_string(delayMs / 1000) + " s on");
}

DemoFaults::Kind DemoFaults::current(int64_t streamId) const {
    std::lock_guard lock(mutex_);
    return currentLocked(streamId);
}

// The caller must hold mutex_. A fault whose start lies ahead counts as none.
DemoFaults::Kind DemoFaults::currentLocked(int64_t streamId) const {
    const auto it = faults_.find(streamId);
    if (it == faults_.end() || clock_.monotonicMs() < it->second.fromMs) return Kind::none;
    return it->second.kind;
}

size_t DemoFaults::holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
}

void DemoFaults::release() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a thread between its check and its wait cannot miss the wake-up.
        // Nothing here sets it back.
        released_ = true;
    }
    changed_.notify_all();
}

DemoFaults::Kind DemoFaults::waitOutHang(int64_t streamId) {
    std::unique_lock lock(mutex_);
    ++holding_;
    // A hang that has begun does not end by time, so waking on set() and release() is enough. The
    // check uses currentLocked() because the lock is already held.
    changed_.wait(lock, [&] { return released_ || currentLocked(streamId) != Kind::hang; });
    --holding_;
    // A stopping server lets its held connections go as closed ones.
    return released_ ? Kind::close : currentLocked(streamId);
}

// Even a stream without a fault is wrapped, so that one ordered later can still cut it. A reset
// changes nothing in the response here.
TestResponse DemoFaults::guard(int64_t streamId, TestResponse response) {
    Kind kind = current(streamId);
    if (kind == Kind::hang) kind = waitOutHang(streamId);
    if (kind != Kind::none && kind != Kind::reset) return answer(kind);
    return watched(streamId, std::move(response));
}

TestResponse DemoFaults::answer(Kind kind) {
    TestResponse response;
    switch (kind) {
    case Kind::forbidden:
        return TestResponse::text("Forbidden\n", 403);
    case Kind::tooMany:
        // Written whole, for the reason phrase and the Retry-After header providers send.
        response.raw = "HTTP/1.1 429 Too Many Requests\r\nRetry-After: 30\r\nContent-Type: text/plain\r\n"
                       "Content-Length: 18\r\nConnection: close\r\n\r\nToo Many Requests\n";
        return response;
    case Kind::html:
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body = std::string(kHtmlPage);
        return response;
    default:
        // Closed without a byte.
        response.raw = std::string();
        return response;
    }
}

TestResponse DemoFaults::watched(int64_t streamId, TestResponse response) {
    // A response written out whole has no separate body to cut, so it passes unwatched.
    if (response.raw) return response;
    // A body of known size keeps announcing it, so a cut one ends short of what it promised.
    if (!response.contentLength) {
        if (response.file) {
            std::error_code error;
            // The form with an error code does not throw; if the size cannot be read, no length is
            // announced.
            const auto size = std::filesystem::file_size(*response.file, error);
            if (!error) response.contentLength = static_cast<size_t>(size);
        } else if (!response.generator) {
            response.contentLength = response.body.size();
        }
    }
    // Has to be taken before the generator is replaced below, or the new generator would call
    // itself.
    auto source = bodySource(response);
    const size_t pieceBytes =
        response.dripBytes > 0 ? std::min(response.dripBytes, kPieceBytes) : kPieceBytes;
    // Keeps what is left of a source piece between calls: with the full piece size, 100000 bytes
    // go out as 65536 and then 34464.
    auto pending = std::make_shared<std::string>();
    // Captures this object, which must therefore outlive the response.
    response.generator = [this, streamId, source, pending, pieceBytes]() -> std::optional<std::string> {
        Kind kind = current(streamId);
        if (kind == Kind::hang) kind = waitOutHang(streamId);
        if (kind != Kind::none && kind != Kind::reset) return std::nullopt; // the connection ends here
        if (pending->empty()) {
            std::optional<std::string> next = source();
            if (!next) return std::nullopt;
            *pending = std::move(*next);
            // An empty piece means nothing yet, while nullopt would end the body.
            if (pending->empty()) return std::string();
        }
        std::string piece = pending->substr(0, pieceBytes);
        pending->erase(0, piece.size());
        return piece;
    };
    // The source holds its own copy of the text or its own open file, so the generator is left as
    // the only form of the body.
    response.file.reset();
    response.body.clear();
    return response;
}

} // namespace ondrel::demo
