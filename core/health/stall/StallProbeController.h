#pragma once

#include "core/base/Clock.h"
#include "core/health/speed/ChainDecision.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/speed/VerdictOutcome.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace ondrel {

// What the network-change flow needs of the stall probe controller.
class StallProbeNetworkChange {
public:
    virtual ~StallProbeNetworkChange() = default;
    virtual void onNetworkChanged() = 0;
};

// Carries out the stall chain's decisions: runs the check or the full test on a worker
// thread, keeps the result for the stall card, times the card, and decides what a resume, a
// channel change or a network change does to a running test.
//
// Called from the main thread and from its own jobs. One recursive lock guards every field;
// each operation holds it for its whole run, callbacks included, so a callback may call back in.
// Jobs hold the controller, so it lives until the last of them ended; a job whose generation
// is no longer current changes nothing. Callbacks may run after the owner let go of the
// controller: they must hold what they touch.
class StallProbeController final : public StallProbeNetworkChange,
                                   public std::enable_shared_from_this<StallProbeController> {
public:
    enum class Phase { IDLE, MEASURING, LIVE, DONE };

    struct Outcome {
        float mbps = 0;
        bool complete = false;
        bool cancelled = false;
        bool unstable = false;
        bool slowRamp = false;
        float decisionMbps = 0;
        int64_t bytes = 0;
        std::optional<VerdictOutcome> verdict;
        bool carriedUnshown = false;
        int64_t testId = 0;
        bool everCarried = false;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // The last full test with a positive figure.
    struct LastFull {
        float mbps = 0;
        int64_t atClock = 0;
        int64_t atWallMs = 0;
        bool complete = false;
        bool unstable = false;
        bool slowRamp = false;
        float decisionMbps = 0;
        friend bool operator==(const LastFull&, const LastFull&) = default;
    };

    using Handle = SpeedProbe::Handle;
    using Runner = std::function<SpeedProbe::Result(const std::shared_ptr<Handle>&,
                                                    const SpeedProbe::LiveCallback& live)>;
    using CheckRunner = std::function<Connectivity(const std::shared_ptr<Handle>&)>;
    using Spawn = std::function<void(std::function<void()> work)>;

    struct Setup {
        Runner runner;                  // runs a full test on the calling thread
        Spawn spawn;                    // runs a work item on a new thread
        std::function<void()> onChange; // the card state changed
        // Uptime for the stall and test times, wall time for the last full test; a delayed
        // check sleeps on it. Must outlive the controller and its jobs.
        const Clock* clock = nullptr;
        CheckRunner checkRunner; // may be empty: a check then shows the bare card
    };

    static constexpr int64_t CARD_DELAY_MS = 5000;
    static constexpr int64_t NUMBER_READY_MS = 3000;
    static constexpr int64_t RESUME_FINISH_MS = 5000;
    static constexpr int64_t CARRY_SIGNAL_WINDOW_MS = 6000;
    static constexpr int64_t START_MIN_MS = 1000;
    static constexpr int64_t START_MAX_MS = 2000;
    static constexpr int64_t CHECK_WAIT_STEP_MS = 100;

    static std::shared_ptr<StallProbeController> make(Setup setup);

    // True when a full test was started.
    bool onDecision(const ChainDecision& decision, std::optional<int64_t> stallStartedAt = std::nullopt);
    bool cardDue();
    bool numberReady();
    int64_t cardDueInMs();
    bool verdictRunning();
    void onResumed();
    bool carryOver(bool shown);
    void endCarried();
    bool cancelCarriedIfNoSignal(int64_t msSinceMediaStart, bool firstFrameSeen);
    bool cancelMeteredTest();
    void onBackgrounded();
    void onContextEnded();
    void onNetworkChanged() override;

    Phase phase() { return locked(phase_); }
    std::optional<float> liveMbps() { return locked(liveMbps_); }
    std::optional<Outcome> outcome() { return locked(outcome_); }
    int64_t firstLiveAt() { return locked(firstLiveAt_); }
    int64_t stallStart() { return locked(stallStart_); }
    int64_t started() { return locked(started_); }
    int64_t testSeq() { return locked(testSeq_); }
    int64_t checksStarted() { return locked(checksStarted_); }
    bool checkOnly() { return locked(checkOnly_); }
    bool checkWaiting() { return locked(checkWaiting_); }
    bool quiet() { return locked(quiet_); }
    // The latest check's answer; none while it runs and after one that could send nothing.
    std::optional<Connectivity> connectivity() { return locked(connectivity_); }
    std::optional<LastFull> lastFull() { return locked(lastFull_); }
    bool carried() { return locked(carried_); }
    bool testMetered() { return locked(testMetered_); }

    void setOnVerdictStarted(std::function<void()> callback);
    void setOnVerdictResult(std::function<void(const Outcome&)> callback);
    void setOnFinished(std::function<void(const Outcome&)> callback);

    // For make() only.
    struct Token {
        explicit Token() = default;
    };
    StallProbeController(Token, Setup setup);

private:
    using Guard = std::lock_guard<std::recursive_mutex>;

    // A copy of one field, read under the lock.
    template <class T>
    T locked(const T& field) {
        Guard guard(lock_);
        return field;
    }

    void reset();
    void cancel();
    void cardOnly(int64_t t);
    void startFullTest(int64_t t, const ChainDecision& decision);
    void startCheck(int64_t t, int64_t delayMs);
    void fullTestJob(const std::shared_ptr<Handle>& handle, int64_t g, int64_t id);
    void checkJob(int64_t delayMs, int64_t at, const std::shared_ptr<Handle>& handle, int64_t g);
    void changed();
    bool fullTestRunning() const;

    const Runner runner_;
    const Spawn spawn_;
    const std::function<void()> onChange_;
    const Clock& clock_;
    const CheckRunner checkRunner_;

    std::recursive_mutex lock_;
    int64_t firstLiveAt_ = -1;
    std::function<void()> onVerdictStarted_;
    std::function<void(const Outcome&)> onVerdictResult_;
    std::function<void(const Outcome&)> onFinished_;
    Phase phase_ = Phase::IDLE;
    std::optional<float> liveMbps_;
    std::optional<Outcome> outcome_;
    std::shared_ptr<Handle> handle_;
    int64_t gen_ = 0;
    int64_t stallStart_ = 0;
    int64_t started_ = 0;
    int64_t testSeq_ = 0;
    int64_t checksStarted_ = 0;
    bool checkOnly_ = false;
    bool checkWaiting_ = false;
    bool quiet_ = false;
    int64_t testStartAt_;
    std::optional<Connectivity> connectivity_;
    std::optional<LastFull> lastFull_;
    bool carried_ = false;
    std::optional<bool> carriedCardShown_;
    bool testCarried_ = false;
    bool testMetered_ = false;
};

std::string_view name(StallProbeController::Phase phase);

} // namespace ondrel
