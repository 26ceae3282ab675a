/*
 * Carries out a chain decision as a bare card, a delayed connectivity check or a full speed test,
 * and folds the result into the state the card reads. A start installs a fresh handle and
 * generation under the lock, then spawns a job. The job calls its runner without the lock, takes
 * the lock again and applies the result only while its generation is still current. Ending a job
 * early takes two steps: cancel() detaches it and reset() clears what the card shows. Resume,
 * channel change and network change differ mainly in which running tests they spare.
 */
#include "core/health/stall/StallProbeController.h"

#include "core/base/Saturating.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ondrel {

namespace {

// The smallest int64_t, held by testStartAt_ until the first full test starts; plain subtraction
// of it from a non-negative uptime would overflow.
constexpr int64_t NEVER = std::numeric_limits<int64_t>::min();

} // namespace

std::string_view name(StallProbeController::Phase phase) {
    switch (phase) {
    case StallProbeController::Phase::IDLE:
        return "IDLE";
    case StallProbeController::Phase::MEASURING:
        return "MEASURING";
    case StallProbeController::Phase::LIVE:
        return "LIVE";
    case StallProbeController::Phase::DONE:
        return "DONE";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new phase has no case.
    return "IDLE";
}

// Checks the setup before the constructor dereferences the clock. The result must be owned by a
// shared_ptr, because the jobs are spawned with shared_from_this().
std::shared_ptr<StallProbeController> StallProbeController::make(Setup setup) {
    if (!setup.runner || !setup.spawn || !setup.clock)
        throw std::invalid_argument("stall probe controller needs a runner, a spawner and a clock");
    return std::make_shared<StallProbeController>(Token{}, std::move(setup));
}

StallProbeController::StallProbeController(Token, Setup setup)
    : runner_(std::move(setup.runner))
    , spawn_(std::move(setup.spawn))
    , onChange_(std::move(setup.onChange))
    , clock_(*setup.clock)
    , checkRunner_(std::move(setup.checkRunner))
    , testStartAt_(NEVER) {}

void StallProbeController::changed() {
    if (onChange_) onChange_();
}

// Takes no lock itself, so the caller must hold it. A check passes through MEASURING as well,
// which is why checkOnly_ has to be tested.
bool StallProbeController::fullTestRunning() const {
    return handle_ && !checkOnly_ && (phase_ == Phase::MEASURING || phase_ == Phase::LIVE);
}

// Clears the card state but neither stops a job nor touches the generation, so a running job needs
// cancel() first. lastFull_ survives, so a later check can still show its figure.
void StallProbeController::reset() {
    carried_ = false;
    carriedCardShown_.reset();
    checkWaiting_ = false;
    quiet_ = false;
    phase_ = Phase::IDLE;
    liveMbps_.reset();
    outcome_.reset();
    connectivity_.reset();
    checkOnly_ = false;
}

void StallProbeController::cancel() {
    if (handle_) handle_->cancel();
    handle_.reset();
    // The job may still be inside its runner; the raised generation makes it discard its result
    // when it returns. The job holds its own reference to the handle, so dropping ours above is
    // fine.
    ++gen_;
    carried_ = false;
    carriedCardShown_.reset();
    checkWaiting_ = false;
    quiet_ = false;
}

// DONE without outcome or connectivity is the bare card. Being DONE, it also keeps later NONE and
// CHECK decisions from replacing it.
void StallProbeController::cardOnly(int64_t t) {
    cancel();
    stallStart_ = t;
    phase_ = Phase::DONE;
    liveMbps_.reset();
    outcome_.reset();
    connectivity_.reset();
    checkOnly_ = true;
    changed();
}

bool StallProbeController::onDecision(const ChainDecision& decision, std::optional<int64_t> stallStartedAt) {
    Guard guard(lock_);
    const int64_t t = stallStartedAt ? *stallStartedAt : clock_.uptimeMs();
    // A test carried over a channel change, or finishing quietly after a resume, belongs to
    // this stall now.
    for (bool* adopted : {&carried_, &quiet_}) {
        if (!*adopted) continue;
        *adopted = false;
        // A test still running is dated to the new stall, so the card delay counts from there;
        // with no handle only stale state is left to clear.
        if (handle_) {
            stallStart_ = t;
            changed();
        } else {
            reset();
        }
    }
    // Stops a full test only; a running check stays and keeps the controller busy for the switch
    // below.
    if (decision.cancelRunningTest && handle_ && !checkOnly_) {
        cancel();
        reset();
    }
    // A finished card counts as busy for NONE and CHECK, whereas VERDICT looks at the handle alone
    // and may replace that card.
    const bool busy = handle_ || phase_ == Phase::DONE;
    switch (decision.measure()) {
    case Measure::NONE:
        if (!busy && !decision.noCard) cardOnly(t);
        return false;
    case Measure::CHECK:
        if (!busy) {
            if (checkRunner_) {
                // The delay counts from the stall, not from this call: with a delay of 4000 ms and
                // a stall 1500 ms old, 2500 ms remain. A delay already used up becomes 0 and the
                // check starts at once.
                startCheck(t, std::max<int64_t>(
                                  decision.checkDelayFromEventMs() - saturatingSub(clock_.uptimeMs(), t), 0));
            } else {
                cardOnly(t);
            }
        }
        return false;
    case Measure::VERDICT:
        if (handle_) return false;
        // A byte cap is what marks the test as metered; cancelMeteredTest() spares tests without
        // one.
        testMetered_ = decision.maxBytes() != ChainDecision::NO_BYTE_CAP;
        startFullTest(t, decision);
        return true;
    }
    return false;
}

void StallProbeController::startFullTest(int64_t t, const ChainDecision& decision) {
    cancel();
    stallStart_ = t;
    auto handle = std::make_shared<Handle>();
    handle->decision = decision;
    handle_ = handle;
    // The job carries this number and compares it after each unlocked stretch; cancel() and the
    // next start both move past it.
    const int64_t g = ++gen_;
    firstLiveAt_ = -1;
    phase_ = Phase::MEASURING;
    liveMbps_.reset();
    outcome_.reset();
    connectivity_.reset();
    checkOnly_ = false;
    ++started_;
    const int64_t id = ++testSeq_;
    quiet_ = false;
    testStartAt_ = clock_.uptimeMs();
    testCarried_ = false;
    // Called once the new state is complete and before the job exists. If the callback cancels,
    // the job spawned below finds its generation outdated and reports a cancelled result.
    if (onVerdictStarted_) onVerdictStarted_();
    changed();
    spawn_([self = shared_from_this(), handle, g, id] { self->fullTestJob(handle, g, id); });
}

void StallProbeController::fullTestJob(const std::shared_ptr<Handle>& handle, int64_t g, int64_t id) {
    const SpeedProbe::LiveCallback live = [this, handle, g](double mbps) {
        Guard guard(lock_);
        // A live figure that arrives after a cancel must not turn the cleared phase back to LIVE.
        if (gen_ != g || handle->cancelled()) return;
        // Only the first figure sets the time, since numberReady() measures from it.
        if (firstLiveAt_ == -1) firstLiveAt_ = clock_.uptimeMs();
        liveMbps_ = static_cast<float>(mbps);
        phase_ = Phase::LIVE;
        changed();
    };
    const SpeedProbe::Result r = runner_(handle, live);

    Guard guard(lock_);
    // A superseded test leaves phase, outcome and handle alone, as they may belong to a successor.
    // It still reports its id and the bytes it used, but only through onVerdictResult_, not
    // onFinished_.
    if (gen_ != g) {
        Outcome superseded;
        superseded.cancelled = true;
        superseded.bytes = r.bytes;
        superseded.testId = id;
        superseded.everCarried = testCarried_;
        if (onVerdictResult_) onVerdictResult_(superseded);
        return;
    }
    const bool cancelled = handle->cancelled();
    Outcome o;
    o.mbps = r.mbps;
    o.complete = !cancelled && r.complete;
    o.cancelled = cancelled;
    o.unstable = r.unstable;
    o.slowRamp = r.slowRamp;
    o.decisionMbps = r.decisionMbps;
    o.bytes = r.bytes;
    if (!cancelled) o.verdict = r.verdict;
    // True only if the test is still carried and none of its carryOver() calls reported the card
    // as shown.
    o.carriedUnshown = carried_ && carriedCardShown_ && !*carriedCardShown_;
    o.testId = id;
    o.everCarried = testCarried_;

    handle_.reset();
    // Read now because quiet_ is cleared on the next line. A carried or quiet test has no card, so
    // its state is wiped after the callbacks, while lastFull_ keeps its figure.
    const bool resetAfter = carried_ || quiet_;
    quiet_ = false;
    // cancel() would have raised the generation, so this branch serves a handle cancelled by some
    // other holder, such as the runner.
    if (cancelled) {
        phase_ = Phase::IDLE;
        liveMbps_.reset();
    } else {
        outcome_ = o;
        phase_ = Phase::DONE;
        // A test without a positive figure leaves the previous lastFull_ in place.
        if (r.mbps > 0) {
            liveMbps_ = r.mbps;
            lastFull_ = LastFull{r.mbps,     clock_.uptimeMs(), clock_.wallMs(), o.complete,
                                 o.unstable, o.slowRamp,        o.decisionMbps};
        }
    }
    // Both callbacks get the local copy, so a change the first one makes to the controller cannot
    // alter what the second receives.
    if (onFinished_) onFinished_(o);
    if (onVerdictResult_) onVerdictResult_(o);
    if (resetAfter) reset();
    changed();
}

void StallProbeController::startCheck(int64_t t, int64_t delayMs) {
    if (!checkRunner_) return;
    cancel();
    stallStart_ = t;
    auto handle = std::make_shared<Handle>();
    handle_ = handle;
    const int64_t g = ++gen_;
    phase_ = Phase::MEASURING;
    liveMbps_.reset();
    outcome_.reset();
    connectivity_.reset();
    checkOnly_ = true;
    ++checksStarted_;
    // Holds back the card during the wait; checkJob() clears it just before the check runs.
    checkWaiting_ = delayMs > 0;
    changed();
    // The deadline is fixed here rather than in the job, so the time the thread takes to start
    // counts towards the delay.
    const int64_t at = saturatingAdd(clock_.uptimeMs(), delayMs);
    spawn_([self = shared_from_this(), delayMs, at, handle, g] { self->checkJob(delayMs, at, handle, g); });
}

// Sleeps towards the deadline in steps of at most CHECK_WAIT_STEP_MS: with 250 ms left it asks for
// 100, 100 and then 50 if each sleep is exact. The check itself runs unlocked.
void StallProbeController::checkJob(int64_t delayMs, int64_t at, const std::shared_ptr<Handle>& handle,
                                    int64_t g) {
    if (delayMs > 0) {
        // Waits without the lock, in short steps so that a cancel is seen soon.
        for (int64_t now = clock_.uptimeMs(); now < at && !handle->cancelled(); now = clock_.uptimeMs())
            clock_.sleepMs(std::min<int64_t>(std::max<int64_t>(at - now, 1), CHECK_WAIT_STEP_MS));
        Guard guard(lock_);
        if (gen_ == g && !handle->cancelled()) {
            checkWaiting_ = false;
            changed();
        }
    }
    const Connectivity c = handle->cancelled() ? Connectivity{false, 0} : checkRunner_(handle);

    Guard guard(lock_);
    // Unlike a full test, a superseded check reports nothing.
    if (gen_ != g) return;
    handle_.reset();
    if (handle->cancelled()) {
        phase_ = Phase::IDLE;
        liveMbps_.reset();
    } else {
        // A check that could send nothing leaves the card without an answer, as a bare card.
        if (!c.notConfigured) connectivity_ = c;
        // The check measures no speed, so the card borrows the last full test's figures. The copy
        // has testId 0 and no verdict, which sets it apart from a fresh result.
        if (lastFull_) {
            Outcome o;
            o.mbps = lastFull_->mbps;
            o.complete = lastFull_->complete;
            o.unstable = lastFull_->unstable;
            o.slowRamp = lastFull_->slowRamp;
            o.decisionMbps = lastFull_->decisionMbps;
            outcome_ = o;
            liveMbps_ = lastFull_->mbps;
        } else {
            outcome_.reset();
            liveMbps_.reset();
        }
        phase_ = Phase::DONE;
    }
    changed();
}

// A finished card is ready at once, even a bare one. A running test needs 3 s of live figures:
// first figure at 10 000, ready from 13 000.
bool StallProbeController::numberReady() {
    Guard guard(lock_);
    return phase_ == Phase::DONE ||
           (firstLiveAt_ >= 0 && saturatingSub(clock_.uptimeMs(), firstLiveAt_) >= NUMBER_READY_MS);
}

// For a stall that began at 20 000 the card is due from 25 000, provided no flag holds it back.
bool StallProbeController::cardDue() {
    Guard guard(lock_);
    return phase_ != Phase::IDLE && !carried_ && !quiet_ && !checkWaiting_ &&
           saturatingSub(clock_.uptimeMs(), stallStart_) >= CARD_DELAY_MS;
}

// 0 means either that the card is due now or that there is no card to wait for; cardDue() tells
// the two apart.
int64_t StallProbeController::cardDueInMs() {
    Guard guard(lock_);
    if (phase_ == Phase::IDLE || carried_ || quiet_ || checkWaiting_) return 0;
    return std::max<int64_t>(saturatingSub(saturatingAdd(stallStart_, CARD_DELAY_MS), clock_.uptimeMs()), 0);
}

// True for a check too, its waiting time included, because startCheck() also sets MEASURING.
bool StallProbeController::verdictRunning() {
    Guard guard(lock_);
    return phase_ == Phase::MEASURING || phase_ == Phase::LIVE;
}

void StallProbeController::onResumed() {
    Guard guard(lock_);
    if (carried_) {
        // A carried test runs on; it ends by endCarried(), a missing picture or itself.
        if (handle_) return;
        cancel();
        reset();
    } else if (fullTestRunning()) {
        // A test 4999 ms old is dropped, one of 5000 ms runs on.
        if (saturatingSub(clock_.uptimeMs(), testStartAt_) < RESUME_FINISH_MS) {
            cancel();
            reset();
        } else {
            // Long enough to be worth its figure: finish without a card.
            quiet_ = true;
        }
    } else {
        cancel();
        reset();
    }
    changed();
}

bool StallProbeController::carryOver(bool shown) {
    Guard guard(lock_);
    if (!fullTestRunning()) return false;
    // Once shown, always shown for this test: true followed by false stays true. The value
    // outlives adoption by a new stall and goes with cancel() or reset().
    carriedCardShown_ = carriedCardShown_ ? (*carriedCardShown_ || shown) : shown;
    carried_ = true;
    // Stays set when onDecision() clears carried_, so the outcome can still tell that the test was
    // carried at some time.
    testCarried_ = true;
    changed();
    return true;
}

void StallProbeController::endCarried() {
    Guard guard(lock_);
    if (!carried_) return;
    cancel();
    reset();
    changed();
}

bool StallProbeController::cancelCarriedIfNoSignal(int64_t msSinceMediaStart, bool firstFrameSeen) {
    Guard guard(lock_);
    // A first frame, or less than 6000 ms since the media start, lets the carried test go on.
    if (!carried_ || firstFrameSeen || msSinceMediaStart < CARRY_SIGNAL_WINDOW_MS) return false;
    cancel();
    reset();
    changed();
    return true;
}

bool StallProbeController::cancelMeteredTest() {
    Guard guard(lock_);
    if (!fullTestRunning() || !testMetered_) return false;
    cancel();
    reset();
    testMetered_ = false;
    changed();
    return true;
}

void StallProbeController::onBackgrounded() {
    Guard guard(lock_);
    cancel();
    reset();
    changed();
}

void StallProbeController::onContextEnded() {
    Guard guard(lock_);
    cancel();
    reset();
    changed();
}

void StallProbeController::onNetworkChanged() {
    Guard guard(lock_);
    // Forgotten even when nothing runs, so a later check cannot show a figure from the previous
    // network.
    lastFull_.reset();
    // Without a running job a finished card stays as it is.
    if (!handle_) return;
    cancel();
    reset();
    changed();
}

// The setters take the lock because jobs call these callbacks from their own threads; an empty
// function switches the callback off.
void StallProbeController::setOnVerdictStarted(std::function<void()> callback) {
    Guard guard(lock_);
    onVerdictStarted_ = std::move(callback);
}
void StallProbeController::setOnVerdictResult(std::function<void(const Outcome&)> callback) {
    Guard guard(lock_);
    onVerdictResult_ = std::move(callback);
}
void StallProbeController::setOnFinished(std::function<void(const Outcome&)> callback) {
    Guard guard(lock_);
    onFinished_ = std::move(callback);
}

} // namespace ondrel
