#include "core/session/retry/RetryOrFailGlue.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace ondrel;
using ondrel::test::ManualClock;

namespace {

// Records what the glue asked, answering as the test sets.
class RecordingSink : public RetryOrFailGlue::Sink {
public:
    void noteRefusal(std::optional<int> httpCode, bool connectFailure) override {
        calls.push_back("note " + (httpCode ? std::to_string(*httpCode) : std::string("-")) + " " +
                        std::to_string(connectFailure));
    }
    bool openCopy(bool midStream, std::optional<int> errCode) override {
        calls.push_back("copy " + std::to_string(midStream) + " " +
                        (errCode ? std::to_string(*errCode) : std::string("-")));
        return copyOpens;
    }
    std::vector<std::string> calls;
    bool copyOpens = false;
};

class MovingSink final : public RecordingSink {
public:
    bool nonMediaMove() override {
        calls.push_back("move");
        return true;
    }
};

RetryOrFailPlan withDecision(RetryOrFailPlan::Decision decision, bool tryCopy, bool mid = false) {
    RetryOrFailPlan plan;
    plan.decision = decision;
    plan.tryCopy = tryCopy;
    plan.copyMidStream = mid;
    return plan;
}

} // namespace

TEST(RetryOrFailGlue, BeginNotesEvidenceWhenThePlanSaysSo) {
    const ManualClock clock(0);
    RefusalRetryPolicy policy(clock);
    RecordingSink sink;
    RetryOrFailGlue glue(policy, sink);
    const RetryOrFailPlan first = glue.begin(true, std::nullopt, 2001, true, false, false, std::nullopt);
    EXPECT_TRUE(first.connectFailure);
    glue.begin(true, 403, 0, true, true, false, std::nullopt);
    glue.begin(true, 403, 0, true, false, false, 1000);
    glue.begin(false, 403, 0, true, false, false, std::nullopt);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"note - 1"}))
        << "delivered, ghost and not live note nothing";
    glue.begin(true, 404, 0, true, false, false, std::nullopt);
    EXPECT_EQ(sink.calls.back(), "note 404 0");
}

TEST(RetryOrFailGlue, Apply) {
    using D = RetryOrFailPlan::Decision;
    struct Case {
        const char* label;
        RetryOrFailPlan plan;
        bool copyOpens;
        std::string expected;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {"no decision", RetryOrFailPlan{}, true, "CONTINUE", {}},
        {"a stop never calls the sink",
         withDecision(D{.stop = true, .tryCopies = true}, true),
         true,
         "STOP",
         {}},
        {"no copy asked for", withDecision(D{.delayMs = 5000}, false), true, "CONTINUE", {}},
        {"a copy opened", withDecision(D{.tryCopies = true}, true, true), true, "COPIED", {"copy 1 404"}},
        {"no copy, no stop-if-none",
         withDecision(D{.tryCopies = true}, true),
         false,
         "CONTINUE",
         {"copy 0 404"}},
    };
    for (const Case& c : cases) {
        const ManualClock clock(0);
        RefusalRetryPolicy policy(clock);
        RecordingSink sink;
        sink.copyOpens = c.copyOpens;
        RetryOrFailGlue glue(policy, sink);
        EXPECT_EQ(RetryOrFailGlue::name(glue.apply(c.plan, 404)), c.expected) << c.label;
        EXPECT_EQ(sink.calls, c.calls) << c.label;
    }
}

TEST(RetryOrFailGlue, OneMoveThenStopWithoutASinkMove) {
    const ManualClock clock(0);
    RefusalRetryPolicy policy(clock);
    RecordingSink sink;
    RetryOrFailGlue glue(policy, sink);
    const RetryOrFailPlan plan =
        withDecision({.stopIfNoCopy = true, .tryCopies = true, .immediateCopy = true}, true);
    EXPECT_EQ(glue.apply(plan, std::nullopt), RetryOrFailGlue::Outcome::STOP);
    EXPECT_TRUE(policy.moveUsed());
    EXPECT_TRUE(policy.stopped());
    EXPECT_EQ(glue.apply(plan, std::nullopt), RetryOrFailGlue::Outcome::STOP);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"copy 0 -", "copy 0 -"}));
}

TEST(RetryOrFailGlue, OneMoveWithASinkMove) {
    const ManualClock clock(0);
    RefusalRetryPolicy policy(clock);
    MovingSink sink;
    RetryOrFailGlue glue(policy, sink);
    const RetryOrFailPlan plan = withDecision({.stopIfNoCopy = true, .tryCopies = true}, true);
    EXPECT_EQ(glue.apply(plan, std::nullopt), RetryOrFailGlue::Outcome::MOVED);
    EXPECT_FALSE(policy.stopped());
    EXPECT_EQ(glue.apply(plan, std::nullopt), RetryOrFailGlue::Outcome::STOP);
    EXPECT_TRUE(policy.stopped());
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"copy 0 -", "move", "copy 0 -"}));
}
