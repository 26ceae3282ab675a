/*
 * Runs the download tests and the connectivity check over a chunked HTTP client. A test first asks
 * refused(), then opens requests one after another until a limit, a failure, a cancel or a
 * judgement ends it. Its reads pass through ReadCount, whose total and elapsed time span all
 * requests of the run, then to the sampler or verdict engine, and then to the live figure.
 * Requests ties each transfer to the handle, reports refusals to the back-off and stamps the
 * finished test. The result is worked out only after finish() has settled whether the run was
 * cancelled.
 */
#include "core/health/speed/PlayerByteCount.h"
#include "core/health/speed/SpeedBackoff.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/VerdictEngine.h"
#include "core/net/Http.h"

#include <algorithm>
#include <deque>

namespace ondrel {

namespace {

// Added to a run's time limit to get its deadline: that counts from the start of the run, while
// elapsed time counts only from the first read.
constexpr int64_t VERDICT_GRACE_MS = 4000;
constexpr int64_t STANDALONE_GRACE_MS = 3000;
constexpr int64_t LIVE_FROM_MS = 500;
constexpr int64_t LIVE_EVERY_MS = 300;
constexpr int64_t LIVE_SPAN_MS = 1000;
constexpr int64_t CHECK_EVERY_MS = 100;
constexpr int64_t STREAM_SPAN_MS = 1001;
constexpr int64_t VERDICT_MIN_MS = 1500;
constexpr int64_t CHECK_READ_BYTES = 4096;
constexpr int64_t CHECK_MAX_BYTES = 16'384;

// 1,250,000 bytes in 1000 ms give 10 Mbit/s. `ms` must not be 0; the callers see to that.
double mbitPerSecond(int64_t bytes, double ms) {
    return static_cast<double>(bytes) * 8.0 / (ms / 1000.0) / 1'000'000.0;
}

// The figure shown while a test runs: the throughput of the last second (or less).
class LiveFigure {
public:
    void afterRead(const SpeedProbeSampler& sampler, int64_t elapsed,
                   const SpeedProbe::LiveCallback& onLive) {
        // The first figure comes with the first read from 500 ms on, the next ones at least 300 ms
        // apart. This also keeps the span below from being 0.
        if (elapsed < LIVE_FROM_MS || (sent_ && elapsed - lastAt_ < LIVE_EVERY_MS)) return;
        sent_ = true;
        lastAt_ = elapsed;
        const int64_t w = std::min(elapsed, LIVE_SPAN_MS);
        const int64_t bytes = sampler.bytesAt(elapsed) - sampler.bytesAt(elapsed - w);
        if (onLive) onLive(static_cast<float>(mbitPerSecond(bytes, static_cast<double>(w))));
    }

private:
    bool sent_ = false;
    int64_t lastAt_ = 0;
};

// What the requests of one run have in common.
class Requests {
public:
    Requests(ChunkClient& client, SpeedProbe::Handle& handle, const std::string& url, SpeedBackoff* backoff,
             const Clock& clock)
        : client_(client)
        , handle_(handle)
        , url_(url)
        , backoff_(backoff)
        , clock_(clock) {}

    // Opens the next request and waits for its head; none when the test has to end.
    std::shared_ptr<ChunkReader> open(int64_t deadline) {
        if (!net::isHttpUrl(url_)) return nullptr;
        // What is left until the run's deadline becomes the request's timeout, at least 1 ms even
        // when the deadline has just passed.
        const int64_t remaining = std::max<int64_t>(deadline - clock_.monotonicMs(), 0);
        auto reader = client_.open(url_, remaining < 2 ? 1 : remaining);
        // The handle keeps this action after the request is over, so it holds the reader weakly:
        // once the reader is gone, a late cancel() does nothing. When the cancel came first, the
        // handle does not run the action, and the reader is cancelled here.
        if (handle_.replaceAction([weak = std::weak_ptr<ChunkReader>(reader)] {
                if (const auto r = weak.lock()) r->cancel();
            }))
            reader->cancel();
        ++count_;
        reader->start();
        const std::optional<int> status = reader->waitResponse();
        // Redirects count as failures too. Without any head the reader is still handed out, and
        // close() looks at its error after the read loop.
        if (status && (*status < 200 || *status > 299)) {
            handle_.error = "HTTP " + std::to_string(*status);
            statusFailed_ = true;
            if (backoff_ && SpeedBackoff::backsOff(*status)) {
                const std::optional<std::string> retryAfter = reader->header("Retry-After");
                backoff_->onRateLimited(retryAfter ? std::optional<std::string_view>(*retryAfter)
                                                   : std::nullopt);
            }
            reader->cancel();
            return nullptr;
        }
        return reader;
    }

    // After the read loop; answers whether the next request may start.
    bool close(ChunkReader& reader, bool drained, int64_t total) {
        // Taken before cancel(), so that this cancel cannot show up as an error. Once the handle
        // is cancelled no error is recorded, as the transfer was cut on purpose.
        const std::optional<std::string> error = reader.error();
        if (error && !handle_.cancelled()) handle_.error = error;
        reader.cancel();
        return drained && total > 0 && !error;
    }

    // The run is over: one that was not cancelled counts as a test for the back-off. Answers
    // whether it was cancelled.
    bool finish() {
        const bool cancelled = handle_.cancelled();
        // Stores the time at which the run ended, also after an HTTP error. Runs turned away by
        // refused() never get here.
        if (backoff_ && !cancelled) backoff_->onTestStarted();
        return cancelled;
    }

    int64_t count() const { return count_; }
    bool statusFailed() const { return statusFailed_; }

private:
    ChunkClient& client_;
    SpeedProbe::Handle& handle_;
    const std::string& url_;
    SpeedBackoff* backoff_;
    const Clock& clock_;
    int64_t count_ = 0;
    bool statusFailed_ = false;
};

// The bytes and time of one run's reads, counted from its first read.
class ReadCount {
public:
    enum class Step { drained, cancelled, read };

    // Reads the next chunk, keeping the run within `limit` bytes in all; a read that arrives
    // after the test was cancelled is not counted.
    Step next(ChunkReader& reader, int64_t limit, const SpeedProbe::Handle& handle, const Clock& clock) {
        // Asks for no more than is left, so the caller must stop at total >= limit. With a limit
        // of 100,000,000 bytes, a file of 90,000,000 is followed by 10,000,000 of a second one.
        const std::optional<int64_t> n = reader.read(std::min(limit - total, SpeedProbe::READ_BYTES));
        if (!n) return Step::drained;
        const int64_t at = clock.monotonicMs();
        // Set once per run, so pauses between requests count as elapsed time. The first read
        // itself is at 0 ms, with its bytes already in the total.
        if (!first_) first_ = at;
        if (handle.cancelled()) return Step::cancelled;
        total += *n;
        elapsed = at - *first_;
        return Step::read;
    }

    int64_t total = 0;   // bytes
    int64_t elapsed = 0; // ms from the first read to the latest

private:
    std::optional<int64_t> first_;
};

// A run that sends nothing: not configured, or the service asked for a pause.
bool refused(SpeedProbe::Handle& handle, const std::string& url, SpeedBackoff* backoff) {
    if (url.empty()) {
        handle.error = std::string(SpeedProbe::NOT_CONFIGURED);
        return true;
    }
    if (backoff && backoff->blocked()) {
        handle.error = std::string(SpeedProbe::BACKOFF);
        return true;
    }
    return false;
}

} // namespace

SpeedProbe::Result SpeedProbe::runVerdict(ChunkClient& client, Handle& handle, VerdictEngine& engine,
                                          const std::function<int64_t()>& streamBytes, const std::string& url,
                                          int64_t maxBytes, int64_t maxMs, const LiveCallback& onLive,
                                          SpeedBackoff* backoff, const Clock& clock) {
    if (refused(handle, url, backoff)) return {};
    const auto now = [&clock] { return clock.monotonicMs(); };
    PlayerByteCount stream(streamBytes);
    // With `maxMs` at 10,000 no request opens later than 14 s after the start.
    const int64_t deadline = now() + std::min(maxMs, HARD_MS) + VERDICT_GRACE_MS;
    const int64_t limit = std::min(maxBytes, MAX_TEST_BYTES);

    Requests requests(client, handle, url, backoff, clock);
    struct StreamPoint {
        int64_t t;
        int64_t bytes;
    };
    std::deque<StreamPoint> streamPoints;
    LiveFigure live;
    std::optional<VerdictOutcome> verdict;
    ReadCount reads;
    const int64_t& total = reads.total;
    const int64_t& elapsed = reads.elapsed;
    int64_t lastCheck = 0;
    bool capped = false;

    for (;;) {
        if (now() >= deadline || handle.cancelled() || requests.count() >= MAX_REQUESTS || verdict ||
            total >= limit)
            break;
        const auto reader = requests.open(deadline);
        if (!reader) break;
        ReadCount::Step step = ReadCount::Step::read;
        while ((step = reads.next(*reader, limit, handle, clock)) == ReadCount::Step::read) {
            engine.feed(elapsed, total);
            const int64_t sd = stream.sinceStart();
            streamPoints.push_back({elapsed, sd});
            // Drops points 1001 ms old or older but leaves at least two. With reads at 400, 500
            // and 1500 ms the front becomes 500; after a long pause the span may exceed a second.
            while (streamPoints.size() > 2 && elapsed - streamPoints.front().t >= STREAM_SPAN_MS)
                streamPoints.pop_front();
            live.afterRead(engine.sampler(), elapsed, onLive);
            const double average = elapsed < 1 ? 0.0 : mbitPerSecond(sd, static_cast<double>(elapsed));
            if (elapsed - lastCheck >= CHECK_EVERY_MS) {
                const StreamPoint& oldest = streamPoints.front();
                const double recent = mbitPerSecond(
                    sd - oldest.bytes, static_cast<double>(std::max<int64_t>(elapsed - oldest.t, 1)));
                verdict = engine.check(elapsed, average, recent);
                lastCheck = elapsed;
                if (verdict) break;
            }
            // A verdict from check() has already left the loop, so a run decided that way is not
            // marked as capped, even when the same read reaches the limit.
            if (total < limit) {
                if (elapsed < maxMs) continue;
                break;
            }
            verdict = engine.cappedOutcome(elapsed, average, total);
            capped = true;
            break;
        }
        if (!requests.close(*reader, step == ReadCount::Step::drained, total)) break;
    }

    const bool cancelled = requests.finish();
    const int64_t streamTotal = stream.sinceStart();
    const double streamMbps = elapsed == 0 ? 0.0 : mbitPerSecond(streamTotal, static_cast<double>(elapsed));

    Result result;
    if (verdict) {
        result.mbps = static_cast<float>(verdict->displayMbps);
        result.decisionMbps = static_cast<float>(verdict->lineMbps);
    } else {
        // Without a verdict a figure needs at least 1500 ms of reading. The playing stream uses
        // the line as well, so its average is added to the test's own speed: 6 and 20 give 26
        // Mbit/s.
        const bool measured = elapsed >= VERDICT_MIN_MS && !cancelled && !requests.statusFailed();
        result.mbps =
            measured ? static_cast<float>(streamMbps + Sampler::p90(engine.sampler().windows(elapsed))) : 0;
        result.decisionMbps = result.mbps;
    }
    // A cancelled run keeps its speed but passes on no verdict, even if one was reached, and stays
    // incomplete.
    if (cancelled) {
        result.decisionMbps = result.mbps;
    } else {
        result.complete = verdict.has_value();
        result.unstable = verdict && verdict->kind == VerdictOutcome::Kind::CHOPPY;
        result.verdict = verdict;
    }
    result.slowRamp = engine.sampler().slowRamp(elapsed);
    result.bytes = total;
    result.capped = capped;
    return result;
}

SpeedProbe::Result SpeedProbe::runForDecision(ChunkClient& client, Handle& handle, VerdictEngine& engine,
                                              const std::function<int64_t()>& streamBytes,
                                              const std::string& url, const LiveCallback& onLive,
                                              SpeedBackoff* backoff, const Clock& clock) {
    const int64_t maxBytes = handle.decision ? handle.decision->maxBytes() : ChainDecision::NO_BYTE_CAP;
    const int64_t maxMs = handle.decision ? handle.decision->maxMs() : HARD_MS;
    return runVerdict(client, handle, engine, streamBytes, url, maxBytes, maxMs, onLive, backoff, clock);
}

SpeedProbe::Result SpeedProbe::runCancellable(ChunkClient& client, Handle& handle, const std::string& url,
                                              int64_t hardMs, const LiveCallback& onLive,
                                              SpeedBackoff* backoff, const Clock& clock) {
    if (refused(handle, url, backoff)) return {};
    const auto now = [&clock] { return clock.monotonicMs(); };
    Sampler sampler;
    // `hardMs` sets only this deadline, for opening requests and their timeouts; the read loop
    // ends at HARD_MS.
    const int64_t deadline = now() + hardMs + STANDALONE_GRACE_MS;
    const int64_t limit = MAX_TEST_BYTES;

    Requests requests(client, handle, url, backoff, clock);
    LiveFigure live;
    ReadCount reads;
    const int64_t& total = reads.total;
    const int64_t& elapsed = reads.elapsed;
    bool capped = false;
    // Set only by a limit or a steady line; a run that ends on a failed or empty request stays
    // without it and cannot be complete.
    bool finished = false;

    for (;;) {
        if (now() >= deadline || handle.cancelled() || requests.count() >= MAX_REQUESTS) break;
        const auto reader = requests.open(deadline);
        if (!reader) break;
        ReadCount::Step step = ReadCount::Step::read;
        while ((step = reads.next(*reader, limit, handle, clock)) == ReadCount::Step::read) {
            sampler.feed(elapsed, total);
            live.afterRead(sampler, elapsed, onLive);
            if (total >= limit) {
                capped = finished = true;
                break;
            }
            if (elapsed >= HARD_MS) {
                finished = true;
                break;
            }
            if (elapsed < MIN_COMPLETE_MS) continue;
            // Judged once, at the first read from 5 s on: a steady line ends here, an unsteady
            // one reads on to 10 s.
            if (sampler.shouldStop(elapsed)) {
                finished = true;
                break;
            }
        }
        if (step == ReadCount::Step::cancelled) reader->cancel();
        if (!requests.close(*reader, step == ReadCount::Step::drained, total)) break;
    }

    const bool cancelled = requests.finish();
    const bool unstable = sampler.unstable();
    // Reaching the byte limit is enough at any time. Otherwise it takes 5 s, and an unsteady run
    // passes only when stable() accepts it over a 2000 ms window.
    const bool candidate =
        finished && !cancelled && !requests.statusFailed() &&
        (capped || (elapsed >= MIN_COMPLETE_MS && (!unstable || sampler.stable(elapsed, STABLE_WINDOW_MS))));

    Result result;
    // Leaves the speed at 0 for a run that failed before 5 s. An HTTP error at 2 s gives 0; the
    // same at 6 s gives a figure that is not complete.
    if (candidate || cancelled || elapsed >= MIN_COMPLETE_MS || (!requests.statusFailed() && !handle.error)) {
        const double p = Sampler::p90(sampler.windows());
        result.mbps = static_cast<float>(p);
        // A fast line can reach the byte limit before the windows yield a speed; the plain average
        // then steps in: 100,000,000 bytes in 400 ms are 2000 Mbit/s.
        if (p <= 0 && capped && elapsed > 0)
            result.mbps = static_cast<float>(mbitPerSecond(total, static_cast<double>(elapsed)));
    }
    const double median = sampler.p50();
    // An unsteady line is judged by its median: with 40 at p90 and 15 at p50 the shown speed is 40
    // and the decision takes 15.
    result.decisionMbps = unstable && median > 0 ? static_cast<float>(median) : result.mbps;
    result.complete = candidate && result.mbps > 0;
    result.unstable = unstable;
    result.slowRamp = sampler.slowRamp(elapsed);
    result.bytes = total;
    result.capped = capped;
    return result;
}

Connectivity SpeedProbe::connectivityCheck(ChunkClient& client, Handle& handle, const std::string& url,
                                           int64_t timeoutMs, const Clock& clock) {
    if (url.empty()) {
        handle.error = std::string(NOT_CONFIGURED);
        return Connectivity::unconfigured();
    }
    const auto now = [&clock] { return clock.monotonicMs(); };
    const int64_t start = now();
    if (!net::isHttpUrl(url)) return {false, 0};
    const auto reader = client.open(url, timeoutMs);
    if (handle.replaceAction([weak = std::weak_ptr<ChunkReader>(reader)] {
            if (const auto r = weak.lock()) r->cancel();
        }))
        reader->cancel();
    reader->start();
    if (!reader->waitResponse()) {
        handle.error = reader->error();
        reader->cancel();
        return {false, now() - start};
    }
    int64_t got = 0;
    // Up to about 16,384 bytes of the body are read before the clock is, so the latency includes
    // them. A failing read just ends the loop, as the head has already proved the connection.
    while (got < CHECK_MAX_BYTES) {
        const std::optional<int64_t> n = reader->read(CHECK_READ_BYTES);
        if (!n) break;
        got += *n;
    }
    reader->cancel();
    return {true, now() - start};
}

} // namespace ondrel
