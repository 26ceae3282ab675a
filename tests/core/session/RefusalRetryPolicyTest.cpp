#include "core/session/retry/RefusalRetryPolicy.h"

#include "core/session/retry/RetryOrFailPlan.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;
using ondrel::test::ManualClock;

namespace {

std::string describe(const std::optional<RefusalRetryPolicy::Decision>& decision) {
    if (!decision) return "none";
    return decision->cls + " n=" + std::to_string(decision->n) +
           " delay=" + std::to_string(decision->delayMs) + " copies=" + std::to_string(decision->tryCopies) +
           " immediate=" + std::to_string(decision->immediateCopy) +
           " stop=" + std::to_string(decision->stop) + " ifNoCopy=" + std::to_string(decision->stopIfNoCopy);
}

std::string describe(const RetryOrFailPlan& plan) {
    std::string text =
        "decision=" + describe(plan.decision) + " tryCopy=" + std::to_string(plan.tryCopy) +
        " evidence=" + std::to_string(plan.noteEvidence) + " connect=" + std::to_string(plan.connectFailure) +
        " ghost=" + std::to_string(plan.ghost) + " mid=" + std::to_string(plan.copyMidStream) + " recovery=";
    if (!plan.recovery) return text + "none";
    return text + std::string(name(plan.recovery->kind)) + "/" + std::to_string(plan.recovery->delayMs) +
           "/" + plan.recovery->rule;
}

// One playback error of a live source at a time after the series' first.
struct Step {
    int64_t atMs;
    std::optional<int> httpCode;
    int playerErrorCode;
    bool delivered;
    std::string expected;
};

// Runs the steps through the plan with one policy, as the session's error handler does.
void runSeries(const char* label, const std::vector<Step>& steps) {
    const int64_t start = 1'000'000;
    ManualClock clock(start);
    RefusalRetryPolicy policy(clock);
    for (size_t i = 0; i < steps.size(); ++i) {
        clock.setWallMs(start + steps[i].atMs);
        const RetryOrFailPlan plan = RetryOrFailPlan::plan({.httpCode = steps[i].httpCode,
                                                            .playerErrorCode = steps[i].playerErrorCode,
                                                            .delivered = steps[i].delivered},
                                                           policy);
        EXPECT_EQ(describe(plan.decision), steps[i].expected) << label << ", step " << i + 1;
    }
}

} // namespace

TEST(RefusalRetryPolicy, RefusalSeries) {
    struct Case {
        const char* label;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"403 five times, then more, then the ten minutes",
         {{0, 403, 0, false, "HTTP-403 n=1 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {5000, 403, 0, false, "HTTP-403 n=2 delay=10000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {15000, 403, 0, false, "HTTP-403 n=3 delay=20000 copies=1 immediate=0 stop=0 ifNoCopy=0"},
          {35000, 403, 0, false, "HTTP-403 n=4 delay=40000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {75000, 403, 0, false, "HTTP-403 n=5 delay=60000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {135000, 403, 0, false, "HTTP-403 n=6 delay=60000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {599999, 403, 0, false, "HTTP-403 n=7 delay=60000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {600000, 403, 0, false, "HTTP-403 n=8 delay=0 copies=0 immediate=0 stop=1 ifNoCopy=0"},
          {600001, 403, 0, false, "HTTP-403 n=9 delay=0 copies=0 immediate=0 stop=1 ifNoCopy=0"}}},
        {"first 404, and copies again at the third",
         {{0, 404, 0, false, "HTTP-404 n=1 delay=5000 copies=1 immediate=1 stop=0 ifNoCopy=0"},
          {5000, 404, 0, false, "HTTP-404 n=2 delay=10000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {15000, 404, 0, false, "HTTP-404 n=3 delay=20000 copies=1 immediate=0 stop=0 ifNoCopy=0"}}},
        {"503 tolerated once, ladder from the second",
         {{0, 503, 0, false, "none"},
          {1000, 503, 0, false, "HTTP-5xx n=2 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {6000, 503, 0, false, "HTTP-5xx n=3 delay=10000 copies=1 immediate=0 stop=0 ifNoCopy=0"},
          {16000, 503, 0, false, "HTTP-5xx n=4 delay=20000 copies=0 immediate=0 stop=0 ifNoCopy=0"}}},
        {"connection failures as 503",
         {{0, std::nullopt, 2001, false, "none"},
          {1000, std::nullopt, 2002, false, "CONNECT n=2 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {6000, std::nullopt, 2001, false, "CONNECT n=3 delay=10000 copies=1 immediate=0 stop=0 ifNoCopy=0"},
          {16000, std::nullopt, 2001, false,
           "CONNECT n=4 delay=20000 copies=0 immediate=0 stop=0 ifNoCopy=0"}}},
        {"a played source: 403 and 503 clear, 404 counts without the ten minutes",
         {{0, 404, 0, true, "HTTP-404 n=1 delay=5000 copies=1 immediate=1 stop=0 ifNoCopy=0"},
          {1000, 403, 0, true, "none"},
          {2000, 503, 0, true, "none"},
          {3000, 410, 0, true, "HTTP-410 n=1 delay=5000 copies=1 immediate=1 stop=0 ifNoCopy=0"},
          {700000, 410, 0, true, "HTTP-410 n=2 delay=10000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {701000, std::nullopt, 2001, true, "none"},
          {702000, std::nullopt, 2001, true, "CONNECT n=2 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {703000, std::nullopt, 3003, true,
           "NON-MEDIA n=1 delay=0 copies=1 immediate=1 stop=0 ifNoCopy=1"}}},
        {"a change of class restarts the count and the ten minutes",
         {{0, 403, 0, false, "HTTP-403 n=1 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {5000, 403, 0, false, "HTTP-403 n=2 delay=10000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {400000, 404, 0, false, "HTTP-404 n=1 delay=5000 copies=1 immediate=1 stop=0 ifNoCopy=0"},
          {900000, 404, 0, false, "HTTP-404 n=2 delay=10000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {1000000, 404, 0, false, "HTTP-404 n=3 delay=0 copies=0 immediate=0 stop=1 ifNoCopy=0"}}},
        {"player error 3003: not media, each time",
         {{0, std::nullopt, 3003, false, "NON-MEDIA n=1 delay=0 copies=1 immediate=1 stop=0 ifNoCopy=1"},
          {1000, std::nullopt, 3004, false, "NON-MEDIA n=2 delay=0 copies=1 immediate=1 stop=0 ifNoCopy=1"}}},
        {"codes outside the classes clear the series",
         {{0, 403, 0, false, "HTTP-403 n=1 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {1000, 400, 0, false, "none"},
          {2000, 403, 0, false, "HTTP-403 n=1 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"},
          {3000, 415, 3003, false, "none"},
          {4000, 200, 2001, false, "none"},
          {5000, 403, 0, false, "HTTP-403 n=1 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0"}}},
    };
    for (const Case& c : cases)
        runSeries(c.label, c.steps);
}

TEST(RefusalRetryPolicy, PlanFlags) {
    struct Case {
        const char* label;
        RetryOrFailPlan::Input input;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"first 404 asks a copy at once",
         {.httpCode = 404},
         "decision=HTTP-404 n=1 delay=5000 copies=1 immediate=1 stop=0 ifNoCopy=0 tryCopy=1 evidence=1 "
         "connect=0 "
         "ghost=0 mid=0 recovery=COPY/0/E-2"},
        {"a delivered source looks for a mid-stream copy",
         {.httpCode = 410, .delivered = true},
         "decision=HTTP-410 n=1 delay=5000 copies=1 immediate=1 stop=0 ifNoCopy=0 tryCopy=1 evidence=0 "
         "connect=0 "
         "ghost=0 mid=1 recovery=COPY/0/E-2"},
        {"a network error while online is a connection failure",
         {.playerErrorCode = 2001},
         "decision=none tryCopy=0 evidence=1 connect=1 ghost=0 mid=0 recovery=none"},
        {"a network error while offline is none",
         {.playerErrorCode = 2001, .online = false},
         "decision=none tryCopy=0 evidence=1 connect=0 ghost=0 mid=0 recovery=none"},
        {"an audio error records evidence only",
         {.playerErrorCode = 2002, .audioError = true},
         "decision=none tryCopy=0 evidence=1 connect=1 ghost=0 mid=0 recovery=none"},
        {"not live: an empty plan whatever the codes",
         {.live = false,
          .httpCode = 403,
          .playerErrorCode = 2001,
          .delivered = true,
          .msSinceOwnReconnect = 1000},
         "decision=none tryCopy=0 evidence=0 connect=0 ghost=0 mid=1 recovery=none"},
        {"401 soon after the own reconnect is a ghost",
         {.httpCode = 401, .msSinceOwnReconnect = 12000},
         "decision=GHOST n=0 delay=3000 copies=0 immediate=0 stop=0 ifNoCopy=0 tryCopy=0 evidence=0 "
         "connect=0 "
         "ghost=1 mid=0 recovery=WAIT_RETRY_ONCE/3000/E-4/hayalet"},
        {"403 past the ghost window is counted",
         {.httpCode = 403, .msSinceOwnReconnect = 15001},
         "decision=HTTP-403 n=1 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0 tryCopy=0 evidence=1 "
         "connect=0 "
         "ghost=0 mid=0 recovery=none"},
    };
    for (const Case& c : cases) {
        const ManualClock clock(0);
        RefusalRetryPolicy policy(clock);
        EXPECT_EQ(describe(RetryOrFailPlan::plan(c.input, policy)), c.expected) << c.label;
    }
}

TEST(RefusalRetryPolicy, GhostsAtMostTwiceBeforeProgress) {
    const ManualClock clock(0);
    RefusalRetryPolicy policy(clock);
    const RetryOrFailPlan::Input refused{.httpCode = 401, .msSinceOwnReconnect = 12000};
    EXPECT_TRUE(RetryOrFailPlan::plan(refused, policy).ghost);
    EXPECT_TRUE(RetryOrFailPlan::plan(refused, policy).ghost);
    EXPECT_TRUE(policy.isHardEvidence(401, 12000));
    const RetryOrFailPlan third = RetryOrFailPlan::plan(refused, policy);
    EXPECT_FALSE(third.ghost);
    EXPECT_EQ(describe(third.decision), "HTTP-401 n=1 delay=5000 copies=0 immediate=0 stop=0 ifNoCopy=0");
    policy.onPlayed();
    EXPECT_TRUE(RetryOrFailPlan::plan(refused, policy).ghost);
    EXPECT_EQ(policy.refusals(), 0);
}

TEST(RefusalRetryPolicy, GhostAndHardEvidenceRules) {
    const ManualClock clock(0);
    RefusalRetryPolicy policy(clock);
    EXPECT_TRUE(policy.ghostAllowed(458, 0));
    EXPECT_TRUE(policy.ghostAllowed(403, 15000));
    EXPECT_FALSE(policy.ghostAllowed(403, 15001));
    EXPECT_FALSE(policy.ghostAllowed(403, -1));
    EXPECT_FALSE(policy.ghostAllowed(403, std::nullopt));
    EXPECT_FALSE(policy.ghostAllowed(404, 1000));
    EXPECT_FALSE(policy.isHardEvidence(std::nullopt, 1000));
    EXPECT_FALSE(policy.isHardEvidence(403, 1000));
    EXPECT_TRUE(policy.isHardEvidence(403, -1));
    EXPECT_TRUE(policy.isHardEvidence(403, std::nullopt));
    EXPECT_TRUE(policy.isHardEvidence(404, 1000));
}

TEST(RefusalRetryPolicy, CheckAllowedOnceUntilRetryTuneOrNetworkChange) {
    const ManualClock clock(0);
    RefusalRetryPolicy policy(clock);
    EXPECT_TRUE(policy.checkAllowed());
    EXPECT_FALSE(policy.checkAllowed());
    policy.onPlayed();
    EXPECT_FALSE(policy.checkAllowed()) << "a play does not give the check back";
    policy.manualRetry();
    EXPECT_TRUE(policy.checkAllowed());
    EXPECT_FALSE(policy.checkAllowed());
    policy.reset();
    EXPECT_TRUE(policy.checkAllowed());
    EXPECT_FALSE(policy.checkAllowed());
    policy.onNetworkChanged();
    EXPECT_TRUE(policy.checkAllowed());
    EXPECT_FALSE(policy.checkAllowed());
}

TEST(RefusalRetryPolicy, StatusLineAfterRefusals) {
    EXPECT_FALSE(RefusalRetryPolicy::statusLineAfterRefusals(false, 1, "HTTP-403"));
    EXPECT_TRUE(RefusalRetryPolicy::statusLineAfterRefusals(false, 2, "CONNECT"));
    EXPECT_TRUE(RefusalRetryPolicy::statusLineAfterRefusals(true, 2, "HTTP-404"));
    EXPECT_FALSE(RefusalRetryPolicy::statusLineAfterRefusals(true, 2, "CONNECT"));
    EXPECT_FALSE(RefusalRetryPolicy::statusLineAfterRefusals(true, 2, std::nullopt));
}

TEST(RefusalRetryPolicy, StopAndMoveLastUntilTheSeriesClears) {
    const ManualClock clock(0);
    RefusalRetryPolicy policy(clock);
    policy.onError(403, true, false, false);
    policy.setMoveUsed(true);
    policy.stopNow();
    EXPECT_TRUE(policy.stopped());
    EXPECT_EQ(describe(policy.onError(403, true, false, false)),
              "HTTP-403 n=2 delay=0 copies=0 immediate=0 stop=1 ifNoCopy=0");
    policy.onPlayed();
    EXPECT_FALSE(policy.stopped());
    EXPECT_FALSE(policy.moveUsed());
    EXPECT_EQ(policy.currentClass(), std::nullopt);
}
