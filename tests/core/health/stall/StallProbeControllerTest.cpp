/*
 * Takes a StallProbeController through its decisions, workers and late results without real time
 * or, except in one test, real threads. A decision queues a job; the test looks at the state while
 * the job is pending, then runs it and checks the phase, the outcome and the reported result.
 * Between those two moments a test can resume playback, change the network, carry the measurement
 * over or replace it, which shows what a late job may still change. The last tests cover the rules
 * that decide which hint or card is shown.
 */
#include "core/health/stall/StallProbeController.h"

#include "core/base/ThreadSpawner.h"
#include "core/health/stall/StallCardLogic.h"
#include "tests/support/ManualClock.h"

#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>

using namespace ondrel;

namespace {

using Phase = StallProbeController::Phase;
using Outcome = StallProbeController::Outcome;
using HandlePtr = std::shared_ptr<SpeedProbe::Handle>;

constexpr int64_t WALL = 1'767'225'600'000;

ChainDecision verdict() {
    return ChainDecision(Measure::VERDICT, "O-5");
}
// The delay counts from the stall, not from the decision. With the default of 0 the check does not
// wait.
ChainDecision check(int64_t delayFromEventMs = 0) {
    return ChainDecision(Measure::CHECK, "O-7", 1500, 0, delayFromEventMs);
}
ChainDecision nothing() {
    return ChainDecision(Measure::NONE, "O-10");
}

// The controller's view of a manual clock: each sleep of a waiting check is one short step.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(const test::ManualClock& manual)
        : manual_(manual) {}
    int64_t wallMs() const override { return manual_.wallMs(); }
    int64_t monotonicMs() const override { return manual_.monotonicMs(); }
    int64_t uptimeMs() const override { return manual_.uptimeMs(); }
    void sleepMs(int64_t ms) const override {
        // A wait made as one long sleep fails here, so a waiting check has to come back to its own
        // code between short steps.
        EXPECT_LE(ms, StallProbeController::CHECK_WAIT_STEP_MS);
        manual_.sleepMs(ms);
    }

private:
    const test::ManualClock& manual_;
};

// A controller whose jobs wait in a queue until the test runs them, one by one.
struct Controller {
    // Declaration order matters: a job left in the queue can hold the last reference to the
    // controller, which points to stepped. Members are destroyed in reverse order, so the queue
    // goes before both clocks.
    test::ManualClock clock{WALL, 1'000'000};
    SteppedClock stepped{clock};
    std::deque<std::function<void()>> jobs;
    int changes = 0;
    int verdictStarts = 0;
    std::vector<Outcome> results;
    // What a full test does on its worker; by default it measures 40 Mbit/s.
    std::function<SpeedProbe::Result(const HandlePtr&, const SpeedProbe::LiveCallback&)> test =
        [](const HandlePtr&, const SpeedProbe::LiveCallback&) {
            return SpeedProbe::Result(40, true, 5000, false, false);
        };
    Connectivity answer{true, 300};
    std::shared_ptr<StallProbeController> probe;

    explicit Controller(bool withCheck = true) {
        StallProbeController::Setup setup;
        setup.runner = [this](const HandlePtr& handle, const SpeedProbe::LiveCallback& live) {
            // test is looked up when the job runs, not when the controller is built, so a test can
            // replace it at any time before runJob.
            return test(handle, live);
        };
        // Nothing runs inside onDecision. The work stays in the queue, which lets a test act while
        // the controller believes that a measurement is running.
        setup.spawn = [this](std::function<void()> work) { jobs.push_back(std::move(work)); };
        setup.onChange = [this] {
            ++changes;
            // probe is assigned only after make returns, so this relies on make not calling
            // onChange itself.
            probe->phase(); // a callback may call back in
        };
        setup.clock = &stepped;
        // Leaving checkRunner unset gives a controller that cannot check the connection; a check
        // decision then ends as a bare card.
        if (withCheck) setup.checkRunner = [this](const HandlePtr&) { return answer; };
        probe = StallProbeController::make(std::move(setup));
        probe->setOnVerdictStarted([this] { ++verdictStarts; });
        probe->setOnVerdictResult([this](const Outcome& o) { results.push_back(o); });
    }

    void runJob() {
        // A failed ASSERT leaves only this function, not the calling test, which goes on with its
        // remaining checks. The job is taken off the queue before it runs, so it may queue
        // another.
        ASSERT_FALSE(jobs.empty());
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
};

} // namespace

TEST(StallProbeController, FullTestRunsOnItsWorkerAndEndsDone) {
    Controller c;
    EXPECT_TRUE(c.probe->onDecision(verdict(), c.clock.monotonicMs()));
    EXPECT_EQ(c.probe->phase(), Phase::MEASURING);
    EXPECT_EQ(c.verdictStarts, 1);
    EXPECT_EQ(c.probe->started(), 1);
    EXPECT_FALSE(c.probe->checkOnly());
    // The phase is already MEASURING while the job has not run yet, so the phase follows the
    // decision and not the worker.
    ASSERT_EQ(c.jobs.size(), 1u);
    c.runJob();
    EXPECT_EQ(c.probe->phase(), Phase::DONE);
    ASSERT_TRUE(c.probe->outcome());
    EXPECT_FLOAT_EQ(c.probe->outcome()->mbps, 40);
    EXPECT_TRUE(c.probe->outcome()->complete);
    EXPECT_EQ(c.probe->outcome()->testId, 1);
    EXPECT_EQ(c.probe->liveMbps(), 40.0f);
    ASSERT_TRUE(c.probe->lastFull());
    EXPECT_EQ(c.probe->lastFull()->atWallMs, WALL);
    EXPECT_EQ(c.probe->lastFull()->atClock, c.clock.monotonicMs());
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_EQ(c.results[0], *c.probe->outcome());
}

TEST(StallProbeController, LiveFiguresShowANumberAfterThreeSeconds) {
    Controller c;
    // The runner runs on the test's own thread inside runJob, so it can move the clock and
    // question the controller in the middle of a measurement.
    c.test = [&c](const HandlePtr&, const SpeedProbe::LiveCallback& live) {
        live(12.5);
        EXPECT_EQ(c.probe->phase(), Phase::LIVE);
        EXPECT_EQ(c.probe->liveMbps(), 12.5f);
        EXPECT_EQ(c.probe->firstLiveAt(), c.clock.monotonicMs());
        c.clock.advance(2999);
        live(13);
        EXPECT_FALSE(c.probe->numberReady());
        c.clock.advance(1);
        EXPECT_TRUE(c.probe->numberReady());
        EXPECT_EQ(c.probe->firstLiveAt(), c.clock.monotonicMs() - 3000) << "the first figure's time stays";
        // An incomplete result with speed 0 ends the test but replaces neither the last live
        // figure of 13 nor, since it is not complete, fills lastFull.
        return SpeedProbe::Result(0, false, 100, false, false);
    };
    c.probe->onDecision(verdict(), c.clock.monotonicMs());
    EXPECT_FALSE(c.probe->numberReady());
    c.runJob();
    EXPECT_EQ(c.probe->phase(), Phase::DONE);
    EXPECT_EQ(c.probe->liveMbps(), 13.0f) << "without a figure of its own the last live one stays";
    EXPECT_FALSE(c.probe->lastFull());
}

TEST(StallProbeController, BusyControllerKeepsItsJob) {
    Controller checking;
    checking.probe->onDecision(check(), checking.clock.monotonicMs());
    // A running check is not upgraded to a full test, and below, a running test gives way neither
    // to a check nor to a bare decision. Only the finished card makes room for a new test.
    EXPECT_FALSE(checking.probe->onDecision(verdict(), checking.clock.monotonicMs()))
        << "a running check is kept";
    EXPECT_TRUE(checking.probe->checkOnly());
    EXPECT_EQ(checking.probe->started(), 0);

    for (const ChainDecision& d : {check(), nothing()}) {
        Controller testing;
        testing.probe->onDecision(verdict(), testing.clock.monotonicMs());
        EXPECT_FALSE(testing.probe->onDecision(d, testing.clock.monotonicMs()));
        EXPECT_EQ(testing.probe->phase(), Phase::MEASURING);
        EXPECT_FALSE(testing.probe->checkOnly());
        EXPECT_EQ(testing.probe->checksStarted(), 0);
    }

    Controller done;
    done.probe->onDecision(nothing(), done.clock.monotonicMs());
    EXPECT_TRUE(done.probe->onDecision(verdict(), done.clock.monotonicMs()))
        << "a finished card does not block a test";
}

TEST(StallProbeController, HardErrorReplacesTheRunningTest) {
    Controller c;
    c.probe->onDecision(verdict(), c.clock.monotonicMs());
    ChainDecision again = verdict();
    // Without this flag a second verdict would leave the running test alone. With it the first
    // test is cancelled, and the second starts at once under the next sequence number.
    again.cancelRunningTest = true;
    EXPECT_TRUE(c.probe->onDecision(again, c.clock.monotonicMs()));
    EXPECT_EQ(c.probe->testSeq(), 2);
    // The cancelled job stays in the queue and still has to run. Its result is reported as
    // cancelled with the 5000 bytes it used, while the phase already belongs to test 2.
    ASSERT_EQ(c.jobs.size(), 2u);
    c.runJob(); // the first test ends late
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_TRUE(c.results[0].cancelled);
    EXPECT_EQ(c.results[0].testId, 1);
    EXPECT_EQ(c.results[0].bytes, 5000);
    EXPECT_FALSE(c.results[0].verdict);
    EXPECT_EQ(c.probe->phase(), Phase::MEASURING) << "the late result changes nothing";
    c.runJob();
    EXPECT_EQ(c.probe->phase(), Phase::DONE);
    EXPECT_EQ(c.probe->outcome()->testId, 2);

    Controller checking;
    checking.probe->onDecision(check(), checking.clock.monotonicMs());
    ChainDecision hard = nothing();
    hard.cancelRunningTest = true;
    checking.probe->onDecision(hard, checking.clock.monotonicMs());
    EXPECT_EQ(checking.probe->phase(), Phase::MEASURING) << "a check is never cancelled this way";
}

TEST(StallProbeController, ResumeCancelsAYoungTestAndLetsAnOlderOneFinishQuietly) {
    Controller young;
    young.probe->onDecision(verdict(), young.clock.monotonicMs());
    // The test is cancelled if it is younger than 5000 ms at the resume. At exactly 5000 ms it
    // goes on as a quiet test: no card is shown, but its figure is kept.
    young.clock.advance(4999);
    young.probe->onResumed();
    EXPECT_EQ(young.probe->phase(), Phase::IDLE);
    // The fake runner still returns a complete 40 Mbit/s. The cancelled mark in the result
    // therefore comes from the controller, not from the runner.
    young.runJob();
    ASSERT_EQ(young.results.size(), 1u);
    EXPECT_TRUE(young.results[0].cancelled);

    Controller old;
    old.probe->onDecision(verdict(), old.clock.monotonicMs());
    old.clock.advance(5000);
    old.probe->onResumed();
    EXPECT_TRUE(old.probe->quiet());
    EXPECT_FALSE(old.probe->cardDue());
    old.runJob();
    ASSERT_EQ(old.results.size(), 1u);
    EXPECT_FALSE(old.results[0].cancelled);
    EXPECT_TRUE(old.results[0].complete);
    EXPECT_TRUE(old.probe->lastFull()) << "its figure still counts";
    EXPECT_EQ(old.probe->phase(), Phase::IDLE) << "then it resets";
    EXPECT_FALSE(old.probe->outcome());
}

TEST(StallProbeController, QuietTestIsAdoptedByTheNextStall) {
    Controller c;
    c.probe->onDecision(verdict(), c.clock.monotonicMs());
    c.clock.advance(6000);
    c.probe->onResumed();
    // Any time other than the first stall's start would do; it shows that the quiet test now
    // belongs to the new stall. onDecision returns false because no second test was started.
    const int64_t nextStall = c.clock.monotonicMs() + 1000;
    EXPECT_FALSE(c.probe->onDecision(verdict(), nextStall));
    EXPECT_FALSE(c.probe->quiet());
    EXPECT_EQ(c.probe->stallStart(), nextStall);
    EXPECT_EQ(c.probe->started(), 1);
}

TEST(StallProbeController, CardIsDueFiveSecondsAfterTheStall) {
    Controller c;
    c.probe->onDecision(verdict(), c.clock.monotonicMs());
    c.clock.advance(4999);
    EXPECT_FALSE(c.probe->cardDue());
    EXPECT_EQ(c.probe->cardDueInMs(), 1);
    c.clock.advance(1);
    EXPECT_TRUE(c.probe->cardDue());
    EXPECT_EQ(c.probe->cardDueInMs(), 0);

    Controller waiting;
    // At 6000 ms the card's own 5000 ms have passed, but the check is due only 8000 ms after the
    // stall, so the card is held back.
    waiting.probe->onDecision(check(8000), waiting.clock.monotonicMs());
    waiting.clock.advance(6000);
    EXPECT_TRUE(waiting.probe->checkWaiting());
    EXPECT_FALSE(waiting.probe->cardDue()) << "not while the check waits for its time";
}

TEST(StallProbeController, BareCardIsDoneWithoutAMeasurement) {
    Controller c;
    EXPECT_FALSE(c.probe->onDecision(nothing(), c.clock.monotonicMs()));
    // A decision without a measurement goes straight to DONE and queues no job. The same happens
    // to a check when no check runner was given, while noCard leaves the controller IDLE.
    EXPECT_EQ(c.probe->phase(), Phase::DONE);
    EXPECT_TRUE(c.probe->checkOnly());
    EXPECT_TRUE(c.probe->numberReady()) << "done even without a figure";
    EXPECT_TRUE(c.jobs.empty());

    Controller quiet;
    ChainDecision noCard = nothing();
    noCard.noCard = true;
    quiet.probe->onDecision(noCard, quiet.clock.monotonicMs());
    EXPECT_EQ(quiet.probe->phase(), Phase::IDLE);

    Controller withoutCheck(false);
    withoutCheck.probe->onDecision(check(), withoutCheck.clock.monotonicMs());
    EXPECT_EQ(withoutCheck.probe->phase(), Phase::DONE);
    EXPECT_TRUE(withoutCheck.jobs.empty());
}

TEST(StallProbeController, DelayedCheckWaitsFromTheEvent) {
    const struct {
        int64_t decidedAfterStall;
        int64_t waits;
    } cases[] = {{3000, 5000}, {9000, 0}};
    for (const auto& k : cases) {
        Controller c;
        // The stall is placed in the past. Decided 3000 ms after it, a check due at 8000 ms waits
        // another 5000; decided after 9000 ms it is already late and runs without waiting.
        const int64_t stall = c.clock.monotonicMs() - k.decidedAfterStall;
        c.probe->onDecision(check(8000), stall);
        EXPECT_EQ(c.probe->checkWaiting(), k.waits > 0);
        EXPECT_EQ(c.probe->checksStarted(), 1);
        c.runJob();
        // The manual clock adds up the short sleeps, so this compares the whole wait and not a
        // single step.
        EXPECT_EQ(c.clock.sleptMs(), k.waits);
        EXPECT_FALSE(c.probe->checkWaiting());
        EXPECT_EQ(c.probe->phase(), Phase::DONE);
        EXPECT_EQ(c.probe->connectivity(), (Connectivity{true, 300}));
        EXPECT_EQ(c.probe->stallStart(), stall);
    }
}

TEST(StallProbeController, CheckShowsTheLastFullFigureUntilTheNetworkChanges) {
    Controller c;
    c.probe->onDecision(verdict(), c.clock.monotonicMs());
    c.runJob();
    c.probe->onResumed();
    c.probe->onDecision(check(), c.clock.monotonicMs());
    c.runJob();
    ASSERT_TRUE(c.probe->outcome());
    EXPECT_FLOAT_EQ(c.probe->outcome()->mbps, 40);
    // The card repeats the figure of the earlier full test, but testId 0 marks an outcome that no
    // test of this card produced.
    EXPECT_EQ(c.probe->outcome()->testId, 0);
    EXPECT_EQ(c.probe->liveMbps(), 40.0f);

    c.probe->onResumed();
    // The remembered figure belongs to the old network, so it is dropped here, and the next check
    // has neither an outcome nor a live figure to show.
    c.probe->onNetworkChanged();
    EXPECT_FALSE(c.probe->lastFull());
    c.probe->onDecision(check(), c.clock.monotonicMs());
    c.runJob();
    EXPECT_FALSE(c.probe->outcome());
    EXPECT_FALSE(c.probe->liveMbps());
}

TEST(StallProbeController, NetworkChangeCancelsARunningCheck) {
    Controller c;
    c.probe->onDecision(check(), c.clock.monotonicMs());
    c.probe->onNetworkChanged();
    EXPECT_EQ(c.probe->phase(), Phase::IDLE);
    // The job was queued before the network changed and still runs. Its answer must not reach
    // connectivity or move the phase away from IDLE.
    c.runJob();
    EXPECT_EQ(c.probe->phase(), Phase::IDLE) << "the superseded check changes nothing";
    EXPECT_FALSE(c.probe->connectivity());
}

TEST(StallProbeController, CarriedTestLivesOnlyWithAPicture) {
    // Without a picture a carried test ends at 6000 ms, not at 5999. With a signal the time does
    // not matter, not even after a minute.
    const struct {
        int64_t ms;
        bool signal;
        bool ends;
    } cases[] = {{5999, false, false}, {6000, false, true}, {60'000, true, false}};
    for (const auto& k : cases) {
        Controller c;
        c.probe->onDecision(verdict(), c.clock.monotonicMs());
        EXPECT_TRUE(c.probe->carryOver(false));
        EXPECT_TRUE(c.probe->carried());
        // Twice the 5000 ms after which a card is normally due, so only the carried state can be
        // holding it back.
        c.clock.advance(10'000);
        EXPECT_FALSE(c.probe->cardDue()) << "no card while carried";
        EXPECT_EQ(c.probe->cancelCarriedIfNoSignal(k.ms, k.signal), k.ends);
        EXPECT_EQ(c.probe->phase(), k.ends ? Phase::IDLE : Phase::MEASURING);
    }
}

TEST(StallProbeController, CarriedTestThatFinishesReportsAndResets) {
    Controller c;
    c.probe->onDecision(verdict(), c.clock.monotonicMs());
    // The argument tells whether the card has been on screen. False gives a result marked
    // carriedUnshown, and one earlier true is enough to prevent that, as the second case shows.
    c.probe->carryOver(false);
    c.probe->onResumed();
    EXPECT_TRUE(c.probe->carried()) << "a resume leaves a carried test running";
    c.runJob();
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_TRUE(c.results[0].carriedUnshown);
    EXPECT_TRUE(c.results[0].everCarried);
    EXPECT_EQ(c.probe->phase(), Phase::IDLE);
    EXPECT_FALSE(c.probe->carried());

    Controller shown;
    shown.probe->onDecision(verdict(), shown.clock.monotonicMs());
    shown.probe->carryOver(true);
    shown.probe->carryOver(false);
    shown.runJob();
    EXPECT_FALSE(shown.results[0].carriedUnshown) << "once on screen stays shown";

    Controller adopted;
    adopted.probe->onDecision(verdict(), adopted.clock.monotonicMs());
    adopted.probe->carryOver(true);
    // Even a decision that asks for no measurement takes the carried test over: it is no longer
    // carried, and its stall start moves to the new stall.
    adopted.probe->onDecision(nothing(), adopted.clock.monotonicMs() + 500);
    EXPECT_FALSE(adopted.probe->carried());
    EXPECT_EQ(adopted.probe->stallStart(), adopted.clock.monotonicMs() + 500);

    Controller ended;
    ended.probe->onDecision(verdict(), ended.clock.monotonicMs());
    ended.probe->carryOver(false);
    ended.probe->endCarried();
    EXPECT_EQ(ended.probe->phase(), Phase::IDLE);
    EXPECT_FALSE(ended.probe->carryOver(true)) << "nothing left to carry";
}

TEST(StallProbeController, MeteredTestCanBeCancelledAlone) {
    Controller c;
    // The last two arguments make this test metered; verdict() leaves them out, so
    // cancelMeteredTest refuses the plain one below and returns false.
    c.probe->onDecision(ChainDecision(Measure::VERDICT, "O-5", 1500, 0, 0, 40'000'000, 5000),
                        c.clock.monotonicMs());
    EXPECT_TRUE(c.probe->testMetered());
    EXPECT_TRUE(c.probe->cancelMeteredTest());
    EXPECT_FALSE(c.probe->testMetered());
    EXPECT_EQ(c.probe->phase(), Phase::IDLE);

    Controller plain;
    plain.probe->onDecision(verdict(), plain.clock.monotonicMs());
    EXPECT_FALSE(plain.probe->cancelMeteredTest());
}

TEST(StallProbeController, EndedContextDropsTheLateResult) {
    for (const bool background : {false, true}) {
        Controller c;
        c.probe->onDecision(verdict(), c.clock.monotonicMs());
        if (background) {
            c.probe->onBackgrounded();
        } else {
            c.probe->onContextEnded();
        }
        // The runner hands back a complete figure although its context has ended. The result is
        // still reported once, marked cancelled, but it fills neither outcome nor lastFull.
        c.runJob();
        EXPECT_EQ(c.probe->phase(), Phase::IDLE);
        EXPECT_FALSE(c.probe->outcome());
        EXPECT_FALSE(c.probe->lastFull());
        ASSERT_EQ(c.results.size(), 1u);
        EXPECT_TRUE(c.results[0].cancelled);
    }
}

TEST(StallProbeController, LiveFigureOfASupersededTestIsIgnored) {
    Controller c;
    SpeedProbe::LiveCallback kept;
    c.test = [&kept](const HandlePtr&, const SpeedProbe::LiveCallback& live) {
        // Keeping a copy lets the callback be used after its test has ended, as a slow worker
        // might do.
        kept = live;
        return SpeedProbe::Result();
    };
    c.probe->onDecision(verdict(), c.clock.monotonicMs());
    c.runJob();
    c.probe->onContextEnded();
    c.probe->onDecision(check(), c.clock.monotonicMs());
    // If this late figure were accepted, the running check would change to LIVE and show 99. Phase
    // and figure both have to stay as they were.
    kept(99);
    EXPECT_EQ(c.probe->phase(), Phase::MEASURING);
    EXPECT_FALSE(c.probe->liveMbps());
}

TEST(StallProbeController, JobOutlivesItsOwnerSafely) {
    // The owner lets go mid-test; the job keeps the controller, and the callbacks hold only
    // a weak reference to what the owner had.
    struct Session {
        std::vector<Outcome> seen;
    };
    auto session = std::make_shared<Session>();
    const test::ManualClock clock{WALL, 1000}; // outlives the controller's last job
    std::deque<std::function<void()>> jobs;
    int reportsAfterEnd = 0;
    {
        StallProbeController::Setup setup;
        setup.runner = [](const HandlePtr&, const SpeedProbe::LiveCallback&) {
            return SpeedProbe::Result(10, true, 1, false, false);
        };
        setup.spawn = [&jobs](std::function<void()> work) { jobs.push_back(std::move(work)); };
        setup.onChange = [] {};
        setup.clock = &clock;
        auto probe = StallProbeController::make(std::move(setup));
        probe->setOnVerdictResult(
            [weak = std::weak_ptr<Session>(session), &reportsAfterEnd](const Outcome& o) {
                if (const auto s = weak.lock()) {
                    s->seen.push_back(o);
                } else {
                    ++reportsAfterEnd;
                }
            });
        probe->onDecision(verdict(), 1000);
        // Ending the context cancels the queued test. When the block closes, the local reference
        // to the controller goes too, and the job's own reference keeps it alive.
        probe->onContextEnded();
    }
    // With the session gone the weak reference in the callback can no longer be locked. The late
    // result is then counted in reportsAfterEnd instead of being written to a destroyed object.
    session.reset();
    ASSERT_EQ(jobs.size(), 1u);
    jobs.front()();
    jobs.clear(); // the last reference to the controller goes here
    EXPECT_EQ(reportsAfterEnd, 1);
}

TEST(StallProbeController, CancelFromTheMainThreadEndsARealWorker) {
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    // Written by the worker and read by the test without a lock. That works only because it is
    // read after the block, when the spawner has already waited for the worker.
    std::vector<Outcome> results;
    const test::ManualClock clock{WALL, 0};
    {
        ThreadSpawner threads;
        StallProbeController::Setup setup;
        setup.runner = [&](const HandlePtr& handle, const SpeedProbe::LiveCallback& live) {
            // Blocks like a transfer until the handle's cancel action wakes it.
            bool cancelled = false;
            handle->attach([&] {
                // The flag is set under the mutex that the waiting runner uses, so the change
                // cannot slip in between its test of the flag and its sleep, which would lose the
                // wake-up.
                std::lock_guard guard(mutex);
                cancelled = true;
                wake.notify_all();
            });
            // The live figure comes before started is set, so the phase is already LIVE once the
            // main thread has seen started. It is also sent without holding the mutex.
            live(5);
            std::unique_lock lock(mutex);
            started = true;
            wake.notify_all();
            wake.wait(lock, [&] { return cancelled; });
            return SpeedProbe::Result(5, false, 10, false, false);
        };
        setup.spawn = [&threads](std::function<void()> work) { threads.spawn(std::move(work)); };
        setup.onChange = [] {};
        setup.clock = &clock;
        auto probe = StallProbeController::make(std::move(setup));
        probe->setOnVerdictResult([&](const Outcome& o) { results.push_back(o); });
        probe->onDecision(verdict(), 0);
        {
            // Without this wait the context could end before the runner had attached its cancel
            // action. The inner block gives the mutex back before onContextEnded, because the
            // cancel action takes it as well.
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return started; });
        }
        EXPECT_EQ(probe->phase(), Phase::LIVE);
        probe->onContextEnded();
        EXPECT_EQ(probe->phase(), Phase::IDLE);
    } // the spawner waits for the worker
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].cancelled);
}

TEST(StallCardLogic, Hints) {
    using Level = SpeedReference::Level;
    using Hint = StallCardLogic::Hint;
    // With a second figure the ratio decides: at a normal level the source is named from twice b,
    // so 20 against 10 but not 19. At a low level the connection is named below three times b, so
    // 29 against 10 but not 30. Without b the level alone is enough.
    const struct {
        Level level;
        double a;
        std::optional<double> b;
        Hint hint;
    } cases[] = {
        {Level::UNKNOWN, 50, std::nullopt, Hint::NONE},
        {Level::NORMAL, 50, std::nullopt, Hint::SOURCE},
        {Level::NORMAL, 20, 10, Hint::SOURCE},
        {Level::NORMAL, 19, 10, Hint::NONE},
        {Level::LOW, 5, std::nullopt, Hint::CONNECTION},
        {Level::LOW, 29, 10, Hint::CONNECTION},
        {Level::LOW, 30, 10, Hint::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StallCardLogic::hint(c.level, c.a, c.b), c.hint) << c.a;
}

TEST(StallCardLogic, CardRules) {
    EXPECT_TRUE(StallCardLogic::measureCardShown(Phase::LIVE, false, true));
    EXPECT_FALSE(StallCardLogic::measureCardShown(Phase::IDLE, false, true));
    EXPECT_FALSE(StallCardLogic::measureCardShown(Phase::DONE, true, true));
    // The pairs in this test mostly change a single argument, so each shows which one turns the
    // answer. Here the second argument alone takes the card off the screen.
    EXPECT_TRUE(StallCardLogic::cardOnScreen(true, true, Phase::DONE, false, true));
    EXPECT_FALSE(StallCardLogic::cardOnScreen(true, false, Phase::DONE, false, true));
    EXPECT_TRUE(StallCardLogic::noAnswerCardWanted(true, true, false, false));
    EXPECT_FALSE(StallCardLogic::noAnswerCardWanted(true, true, true, false));
    EXPECT_TRUE(StallCardLogic::refusalLineHeld(true, 2, "HTTP-404", false));
    // The count of 2 is the same as in the line above; only the code differs, so the line is held
    // for some codes and not for others. Without a code even a count of 3 does not hold it.
    EXPECT_FALSE(StallCardLogic::refusalLineHeld(true, 2, "CONNECT", false));
    EXPECT_FALSE(StallCardLogic::refusalLineHeld(true, 1, "NON-MEDIA", false));
    EXPECT_FALSE(StallCardLogic::refusalLineHeld(true, 3, std::nullopt, false));
    EXPECT_TRUE(StallCardLogic::refusalLineWins(false, true, true));
    EXPECT_FALSE(StallCardLogic::refusalLineWins(true, true, true));
}
