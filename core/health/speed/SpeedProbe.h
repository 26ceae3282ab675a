#pragma once

#include "core/base/Clock.h"
#include "core/health/http/ChunkReader.h"
#include "core/health/speed/ChainDecision.h"
#include "core/health/speed/SpeedProbeSampler.h"
#include "core/health/speed/VerdictOutcome.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class Preferences;
class SpeedBackoff;
class VerdictEngine;
struct SpeedTestEndpoint;

// The answer of a connectivity check.
struct Connectivity {
    bool online = false;
    int64_t latencyMs = 0;
    // Nothing could be sent, as no endpoint is configured: evidence neither way.
    bool notConfigured = false;

    static Connectivity unconfigured() { return {false, 0, true}; }
    friend bool operator==(const Connectivity&, const Connectivity&) = default;
};

// The HTTP download speed test: a large file from the speed-test service, timed as it
// arrives. Both runs block their thread until the handle is cancelled, a limit is reached or
// the service's back-off forbids testing.
struct SpeedProbe {
    using Sampler = SpeedProbeSampler;
    using LiveCallback = std::function<void(double mbps)>;

    // Paths and queries on the speed-test service; its address is a setting.
    static constexpr std::string_view URL_CHUNK = "/__down?bytes=90000000";
    static constexpr std::string_view URL_CHECK = "/__down?bytes=1000";

    static constexpr int64_t HARD_MS = 10'000;
    static constexpr int64_t TARGET_MS = 10'000;
    static constexpr int64_t MAX_REQUESTS = 11;
    static constexpr int64_t MAX_TEST_BYTES = 100'000'000;
    static constexpr int64_t MIN_COMPLETE_MS = 5000;
    static constexpr int64_t SKIP_MS = 500;
    static constexpr int64_t SUB_MS = 250;
    static constexpr int64_t RAMP_MS = 2000;
    static constexpr int64_t FIRST_JUDGE_WINDOW_MS = 1500;
    static constexpr int64_t STABLE_WINDOW_MS = 2000;
    static constexpr float STABLE_PCT = 5.0f;
    static constexpr float SETTLED_CV = 0.25f;
    static constexpr float UNSTABLE_CV = 0.35f;
    static constexpr int64_t READ_BYTES = 65'536;

    // Texts left on the handle when a run sends nothing.
    static constexpr std::string_view BACKOFF = "backoff";
    static constexpr std::string_view NOT_CONFIGURED = "not configured";

    struct Result {
        float mbps = 0;
        bool complete = false;
        int64_t bytes = 0;
        bool unstable = false;
        bool slowRamp = false;
        float decisionMbps = 0;
        std::optional<VerdictOutcome> verdict;
        bool capped = false;

        Result() = default;
        Result(float mbps, bool complete, int64_t bytes, bool unstable, bool slowRamp,
               std::optional<float> decisionMbps = std::nullopt, std::optional<VerdictOutcome> verdict = {},
               bool capped = false);
        friend bool operator==(const Result&, const Result&) = default;
    };

    // One per run. Cancelling is one-way and may come from any thread.
    class Handle {
    public:
        bool cancelled() const;
        // Marks the handle cancelled and runs its cancel action outside the lock.
        void cancel();
        // Stores a cancel action; runs it at once when already cancelled.
        void attach(std::function<void()> action);
        // Makes `action` the cancel action and answers whether the handle was already
        // cancelled, in one step (the action is then not run).
        bool replaceAction(std::function<void()> action);

        // Written by the run, read by the caller after the run returned.
        std::optional<std::string> error;
        // Written before a stall-time test starts.
        std::optional<ChainDecision> decision;

    private:
        mutable std::mutex lock_;
        bool cancelled_ = false;
        std::function<void()> call_;
    };

    // The runs time their transfers on the monotonic time of `clock`.
    // The stall-time test: every sample goes to the verdict engine, which may end it early.
    // streamBytes: the player's cumulative received bytes of the playing stream.
    static Result runVerdict(ChunkClient& client, Handle& handle, VerdictEngine& engine,
                             const std::function<int64_t()>& streamBytes, const std::string& url,
                             int64_t maxBytes, int64_t maxMs, const LiveCallback& onLive,
                             SpeedBackoff* backoff, const Clock& clock = Clock::system());
    // runVerdict with the limits of the handle's decision (none: no byte cap and 10,000 ms).
    static Result runForDecision(ChunkClient& client, Handle& handle, VerdictEngine& engine,
                                 const std::function<int64_t()>& streamBytes, const std::string& url,
                                 const LiveCallback& onLive, SpeedBackoff* backoff,
                                 const Clock& clock = Clock::system());
    // The stand-alone test, judged by its own sampler.
    static Result runCancellable(ChunkClient& client, Handle& handle, const std::string& url, int64_t hardMs,
                                 const LiveCallback& onLive = {}, SpeedBackoff* backoff = nullptr,
                                 const Clock& clock = Clock::system());
    // A small check of its own: any head counts as online.
    static Connectivity connectivityCheck(ChunkClient& client, Handle& handle, const std::string& url,
                                          int64_t timeoutMs, const Clock& clock = Clock::system());

    // "<service address><path>"; empty when the service is not configured (the runs then
    // answer "not configured" and send nothing).
    static std::string url(const SpeedTestEndpoint& endpoint, std::string_view pathAndQuery);

    // The back-off of the service that the whole process shares: made on the first call over
    // the given preference store (which must live as long as the process); none before.
    static std::shared_ptr<SpeedBackoff> sharedBackoff(Preferences& preferences);
    static std::shared_ptr<SpeedBackoff> sharedBackoff();
    // Installs that back-off; none puts back the state before the first call.
    static void setSharedBackoff(std::shared_ptr<SpeedBackoff> backoff);
};

} // namespace ondrel
