/*
 * Pins the decisions that follow a playback stall, from the kind of trace to a recovery action
 * with a delay and a rule code. RecoveryPlan picks the action from the trace and its evidence.
 * Where that action is to hold for a verdict, E8Gate and E8Action check that the result still
 * belongs to the same channel, test and stall before a copy is allowed. DecoderRepeat keeps state
 * between errors, so its tests depend on call order, while the two copy rules judge one call at a
 * time.
 */
#include "core/health/recovery/RecoveryPlan.h"

#include "core/health/recovery/DecoderRepeat.h"
#include "core/health/recovery/E8Action.h"
#include "core/health/recovery/E8Gate.h"
#include "core/health/recovery/OtherCodecCopy.h"
#include "core/health/recovery/SourceCauseCopy.h"

#include <gtest/gtest.h>
#include <ostream>

namespace ondrel {

// Failures name the kind and the rule instead of printing bytes.
void PrintTo(const RecoveryAction& a, std::ostream* os) {
    *os << "{" << name(a.kind) << ", " << a.delayMs << ", \"" << a.rule << "\"}";
}

} // namespace ondrel

using namespace ondrel;

namespace {

using K = RecoveryKind;
using In = RecoveryPlan::TraceInput;

// Everything but the status keeps its default, which means no recent reconnects and the copy
// switch off; the helpers below add one piece of evidence each.
In hard(std::optional<int> code) {
    In in;
    in.trace = StallTrace::K_HARD;
    in.code = code;
    return in;
}

// The input is taken and returned by value, so calls can be nested inside a table row without one
// row changing another.
template <typename F>
In with(In in, F change) {
    change(in);
    return in;
}

In copyOn(In in) {
    in.autoCopy = true;
    return in;
}

In reconnects(In in, int n) {
    in.recentReconnects60s = n;
    return in;
}

In trace(StallTrace t) {
    In in;
    in.trace = t;
    return in;
}

// The audit answer has three states: fast, slow, or absent while no result has arrived.
In cliff(std::optional<bool> fast, bool none = false) {
    In in = trace(StallTrace::K_CLIFF);
    in.auditFast = fast;
    in.auditNone = none;
    return in;
}

} // namespace

// The first matching rule decides, so many rows carry evidence that would also fit a later rule.
// For K_HARD the order is 404, 410 or a missing playlist, then the refusals 401, 403 and 458, then
// server errors from 500 up, end of stream or a reset. What is left gets E-? and no action.
TEST(RecoveryPlan, ForTraceFirstMatch) {
    // Recent reconnects drive the escalation. A 503 reconnects at once with none, after 3000 ms
    // with one, and turns to a copy from two on. A refusal retries once with none and turns to a
    // copy after the first. If the copy switch is off, the action becomes NONE and the rule gets a
    // suffix, so the skipped copy stays visible.
    const struct {
        const char* label;
        In input;
        RecoveryAction expected;
    } cases[] = {
        {"unclear trace, whatever the evidence",
         with(trace(StallTrace::U),
              [](In& i) {
                  // The same evidence on a K_HARD trace would lead to a copy; an unclear trace is
                  // settled before any of it is read.
                  i.code = 404;
                  i.eos = true;
                  i.autoCopy = true;
              }),
         {K::NONE, 0, "E-1"}},

        {"404 copies", copyOn(hard(404)), {K::COPY, 0, "E-2"}},
        {"410 with copy switch off", hard(410), {K::NONE, 0, "E-2/A-6-kapali"}},
        {"no status, segment playlist missing",
         copyOn(with(hard(std::nullopt), [](In& i) { i.hlsMissing = true; })),
         {K::COPY, 0, "E-2"}},
        {"missing playlist before the refusal rows",
         copyOn(with(hard(403),
                     [](In& i) {
                         // The missing playlist outranks both the 403 and the ghost flag, so this
                         // copies instead of waiting for a retry.
                         i.hlsMissing = true;
                         i.ghost = true;
                     })),
         {K::COPY, 0, "E-2"}},
        {"404 before end of stream",
         copyOn(with(hard(404), [](In& i) { i.eos = true; })),
         {K::COPY, 0, "E-2"}},

        {"ghost wins over same code on all copies",
         with(hard(403),
              [](In& i) {
                  // With both flags set the ghost rule is tested first, so the plan waits 3000 ms
                  // and retries before it blames the account.
                  i.ghost = true;
                  i.allCopiesSameCode = true;
              }),
         {K::WAIT_RETRY_ONCE, 3000, "E-4/hayalet"}},
        {"every copy refused alike: the account",
         reconnects(with(hard(401), [](In& i) { i.allCopiesSameCode = true; }), 3),
         {K::CAUSE_ACCOUNT, 0, "E-4/hesap"}},
        {"458 without reconnects retries once", hard(458), {K::RETRY_ONCE, 0, "E-4"}},
        {"refusal before end of stream",
         with(hard(403), [](In& i) { i.eos = true; }),
         {K::RETRY_ONCE, 0, "E-4"}},
        {"refusal after a reconnect copies", copyOn(reconnects(hard(403), 1)), {K::COPY, 0, "E-4"}},
        {"refusal after reconnects, copy off", reconnects(hard(401), 2), {K::NONE, 0, "E-4/A-6-kapali"}},

        {"503 without reconnects", hard(503), {K::RECONNECT, 0, "E-3a"}},
        {"a negative count counts as none", reconnects(hard(500), -1), {K::RECONNECT, 0, "E-3a"}},
        {"end of stream without status",
         with(hard(std::nullopt), [](In& i) { i.eos = true; }),
         {K::RECONNECT, 0, "E-3a"}},
        {"reset with a status not listed",
         with(hard(302), [](In& i) { i.rst = true; }),
         {K::RECONNECT, 0, "E-3a"}},
        {"one reconnect waits", reconnects(hard(503), 1), {K::RECONNECT, 3000, "E-3b"}},
        {"two reconnects, copy off", reconnects(hard(503), 2), {K::NONE, 0, "E-3c/A-6-kapali"}},
        {"many reconnects copy", copyOn(reconnects(hard(502), 7)), {K::COPY, 0, "E-3c"}},

        {"no status, no end, no reset", copyOn(hard(std::nullopt)), {K::NONE, 0, "E-?"}},
        {"400 is not listed", copyOn(reconnects(hard(400), 3)), {K::NONE, 0, "E-?"}},
        {"499 is below the server errors", hard(499), {K::NONE, 0, "E-?"}},

        {"network down", copyOn(trace(StallTrace::B)), {K::WAIT_NETWORK, 0, "E-6/B"}},

        {"no internet wins over a fast audit", cliff(true, true), {K::WAIT_NETWORK, 0, "E-6/yok"}},
        {"no audit answer yet", cliff(std::nullopt), {K::NONE, 0, "E-6/bekle"}},
        {"fast audit reconnects later", cliff(true), {K::RECONNECT, 5000, "E-6/hizli"}},
        {"slow audit asks for patience", cliff(false), {K::PATIENCE, 14'000, "E-6/yavas"}},

        {"starvation", copyOn(trace(StallTrace::A)), {K::HOLD_FOR_VERDICT, 0, "E-8"}},
        {"starvation in bursts", trace(StallTrace::A_CUT), {K::HOLD_FOR_VERDICT, 0, "E-8"}},

        {"decoder errors repeat",
         with(trace(StallTrace::C), [](In& i) { i.decoderRepeat90s = true; }),
         {K::OTHER_CODEC_COPY, 0, "E-7b"}},
        {"decoder once", copyOn(trace(StallTrace::C)), {K::REFRESH_DECODER, 5000, "E-7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RecoveryPlan::forTrace(c.input), c.expected);
    }
}

TEST(RecoveryPlan, EveryTraceGetsACodedAction) {
    // Only the trace is set, so this shows that each listed trace gets a rule code even without
    // evidence. K_HARD then lands on E-?, which still has the prefix.
    for (const StallTrace t : allStallTraces) {
        SCOPED_TRACE(std::string(name(t)));
        EXPECT_TRUE(RecoveryPlan::forTrace(trace(t)).rule.starts_with("E-"));
    }
}

TEST(RecoveryPlan, SourceSideOpenFailure) {
    // The switch changes the action from COPY to NONE, while the rule keeps its base and gains a
    // suffix.
    EXPECT_EQ(RecoveryPlan::forSourceSideOpenFail(true), (RecoveryAction{K::COPY, 0, "E-5/S-tanik"}));
    EXPECT_EQ(RecoveryPlan::forSourceSideOpenFail(false),
              (RecoveryAction{K::NONE, 0, "E-5/S-tanik/A-6-kapali"}));
}

TEST(RecoveryPlan, AfterVerdict) {
    EXPECT_EQ(RecoveryPlan::afterVerdict(true, true), (RecoveryAction{K::COPY, 0, "E-8/kaynak-yavas"}));
    // Copying needs both flags. The three other combinations share one action, so the rule code
    // does not tell which flag was missing.
    const RecoveryAction noCopy{K::NONE, 0, "E-8/kopya-yok"};
    EXPECT_EQ(RecoveryPlan::afterVerdict(true, false), noCopy);
    EXPECT_EQ(RecoveryPlan::afterVerdict(false, true), noCopy);
    EXPECT_EQ(RecoveryPlan::afterVerdict(false, false), noCopy);
}

TEST(RecoveryPlan, CliffOutcome) {
    // Only two audit results change the trace: SLOW turns it into A, which the plan answers by
    // holding for a verdict, and NONE into B, which waits for the network. An audit that was
    // skipped or gave no clear answer leaves the cliff as it was.
    const struct {
        AuditResult audit;
        StallTrace trace;
    } cases[] = {
        {AuditResult::SLOW, StallTrace::A},
        {AuditResult::NONE, StallTrace::B},
        {AuditResult::FAST, StallTrace::K_CLIFF},
        {AuditResult::INTERNET_OK_ENDPOINT_UNREACHABLE, StallTrace::K_CLIFF},
        {AuditResult::SKIPPED, StallTrace::K_CLIFF},
        {AuditResult::NOT_CONFIGURED, StallTrace::K_CLIFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name(c.audit)));
        EXPECT_EQ(RecoveryPlan::cliffOutcome(c.audit), c.trace);
    }
}

TEST(RecoveryPlan, KindNames) {
    // Each kind must survive the trip to its name and back, which fails if two kinds share a name
    // or one cannot be looked up.
    for (const RecoveryKind kind : allRecoveryKinds)
        EXPECT_EQ(recoveryKindFromName(name(kind)), kind);
    EXPECT_EQ(name(RecoveryKind::HOLD_FOR_VERDICT), "HOLD_FOR_VERDICT");
    EXPECT_EQ(name(RecoveryKind::CAUSE_ACCOUNT), "CAUSE_ACCOUNT");
    EXPECT_EQ(recoveryKindFromName("copy"), std::nullopt);
}

namespace {

// The fields are the channel, the time of the stall, the number of the test and the rule. The
// default rule qualifies, so a test can spoil one condition at a time.
E8Binding binding(std::optional<std::string> rule = "O-5") {
    return E8Binding{"ch-7", 40'000, 3, std::move(rule)};
}

} // namespace

TEST(RecoveryE8, GateNeedsTheSameTestChannelAndStall) {
    const std::optional<std::string> ch = "ch-7";
    // This is the full match; the lines below each break one condition to show that it is enough
    // to refuse.
    EXPECT_TRUE(E8Gate::allow(binding(), 3, false, ch, 40'000));
    EXPECT_FALSE(E8Gate::allow(std::nullopt, 3, false, ch, 40'000));
    EXPECT_FALSE(E8Gate::allow(binding(), 4, false, ch, 40'000)); // a later test
    // The flag blocks the gate even though channel, test and stall all match.
    EXPECT_FALSE(E8Gate::allow(binding(), 3, true, ch, 40'000));
    EXPECT_FALSE(E8Gate::allow(binding(), 3, false, std::string("ch-8"), 40'000));
    EXPECT_FALSE(E8Gate::allow(binding(), 3, false, std::nullopt, 40'000));
    EXPECT_FALSE(E8Gate::allow(binding(), 3, false, ch, 41'000)); // another stall
    const E8Binding noChannel{std::nullopt, 40'000, 3, "O-5"};
    EXPECT_FALSE(E8Gate::allow(noChannel, 3, false, std::nullopt, 40'000)); // two absent ids are no match
}

TEST(RecoveryE8, StarvationRulesQualify) {
    EXPECT_TRUE(E8Action::ruleQualifies("O-5"));
    EXPECT_TRUE(E8Action::ruleQualifies("O-5s/kaynak"));
    EXPECT_TRUE(E8Action::ruleQualifies("O-3x"));
    EXPECT_TRUE(E8Action::ruleQualifies("O-3x/hak-yok"));
    // Plain O-3 does not qualify although O-3x does, so a check on the shorter prefix would be too
    // wide.
    EXPECT_FALSE(E8Action::ruleQualifies("O-3"));
    EXPECT_FALSE(E8Action::ruleQualifies("P-5"));
    EXPECT_FALSE(E8Action::ruleQualifies(""));
    EXPECT_FALSE(E8Action::ruleQualifies(std::nullopt));
}

TEST(RecoveryE8, ShouldCopy) {
    const std::optional<std::string> ch = "ch-7";
    // All four flags have to be set in addition to a passing gate and a qualifying rule. Below,
    // each flag is cleared once with everything else left in order.
    EXPECT_TRUE(E8Action::shouldCopy(binding(), 3, false, ch, 40'000, true, true, true, true));
    EXPECT_FALSE(
        E8Action::shouldCopy(binding(), 3, false, ch, 40'000, true, true, true, false)); // switch off
    EXPECT_FALSE(E8Action::shouldCopy(binding("O-7"), 3, false, ch, 40'000, true, true, true, true));
    EXPECT_FALSE(E8Action::shouldCopy(binding(std::nullopt), 3, false, ch, 40'000, true, true, true, true));
    EXPECT_FALSE(E8Action::shouldCopy(binding(), 3, false, ch, 39'000, true, true, true, true));
    EXPECT_FALSE(E8Action::shouldCopy(binding(), 3, false, ch, 40'000, false, true, true, true));
    EXPECT_FALSE(E8Action::shouldCopy(binding(), 3, false, ch, 40'000, true, false, true, true));
    EXPECT_FALSE(E8Action::shouldCopy(binding(), 3, false, ch, 40'000, true, true, false, true));
    EXPECT_FALSE(E8Action::shouldCopy(std::nullopt, 3, false, ch, 40'000, true, true, true, true));
}

TEST(RecoveryDecoderRepeat, ActsOnceAfterTheRefreshTime) {
    // Errors up to 90 000 ms apart belong to one incident, and a repeat only counts once 20 000 ms
    // have passed since the first, which leaves the decoder refresh time to work.
    DecoderRepeat d(90'000, 20'000);
    EXPECT_FALSE(d.noteAndCheck(1, 0));      // first error opens the incident
    EXPECT_FALSE(d.noteAndCheck(1, 10'000)); // too early: the refresh may still help
    EXPECT_TRUE(d.noteAndCheck(1, 25'000));
    EXPECT_FALSE(d.noteAndCheck(1, 30'000));  // already acted
    // This is 100 000 ms after the first error but only 70 000 after the latest, so the incident
    // is still the same one and has already been acted on.
    EXPECT_FALSE(d.noteAndCheck(1, 100'000)); // each repeat moves the window on
}

TEST(RecoveryDecoderRepeat, OtherChannelGapOrNoChannelStartsAfresh) {
    DecoderRepeat d(90'000, 20'000);
    EXPECT_FALSE(d.noteAndCheck(1, 0));
    EXPECT_FALSE(d.noteAndCheck(2, 30'000)); // another channel: a new incident
    EXPECT_FALSE(d.noteAndCheck(2, 40'000));
    // Exactly 20 000 ms after the first error on channel 2, and the limit itself is enough. The
    // error on channel 1 at time 0 plays no part.
    EXPECT_TRUE(d.noteAndCheck(2, 50'000));
    // The previous error was at 50 000, so the gap is 90 001, one past the window.
    EXPECT_FALSE(d.noteAndCheck(2, 140'001)); // beyond the window: a first error again
    EXPECT_FALSE(d.noteAndCheck(2, 150'000));
    EXPECT_FALSE(d.noteAndCheck(2, 140'000)); // time went back: not a repeat
    EXPECT_FALSE(d.noteAndCheck(std::nullopt, 141'000));
    EXPECT_FALSE(d.noteAndCheck(std::nullopt, 142'000)); // no channel never repeats
}

TEST(RecoveryDecoderRepeat, RepeatAfterResolvedIncidentActsAtOnce) {
    DecoderRepeat d(90'000, 20'000);
    EXPECT_FALSE(d.noteAndCheck(1, 0));
    d.onResolved(2); // another channel: the incident stays open
    EXPECT_FALSE(d.noteAndCheck(1, 5000));
    d.onResolved(1);
    // Only 8000 ms have passed since the first error, so without the resolved mark on this channel
    // the call would be too early, as it was at 5000.
    EXPECT_TRUE(d.noteAndCheck(1, 8000)); // the refresh did not hold
    // Acting closes the shortcut: a further error inside the window is the same incident and is
    // not acted on twice.
    EXPECT_FALSE(d.noteAndCheck(1, 40'000));
}

TEST(RecoveryDecoderRepeat, ResetForgetsTheChannel) {
    DecoderRepeat d(90'000, 20'000);
    EXPECT_FALSE(d.noteAndCheck(1, 0));
    d.reset();
    // Without the reset this error would be 25 000 ms into the incident and would act. Now it
    // opens a new one, which becomes due at 45 000.
    EXPECT_FALSE(d.noteAndCheck(1, 25'000));
    EXPECT_FALSE(d.noteAndCheck(1, 30'000));
    EXPECT_TRUE(d.noteAndCheck(1, 45'000));
}

TEST(RecoveryDecoderRepeat, ExtremeTimesDoNotWrap) {
    DecoderRepeat d(90'000, 20'000);
    EXPECT_FALSE(d.noteAndCheck(1, std::numeric_limits<int64_t>::max()));
    // The difference between these two times does not fit in an int64_t, and signed overflow is
    // undefined in C++, so the order has to be handled without a plain subtraction.
    EXPECT_FALSE(d.noteAndCheck(1, std::numeric_limits<int64_t>::min())); // far in the past, not a repeat
}

TEST(RecoveryCopyRules, SourceCauseCopy) {
    ChainDecision source(Measure::NONE, "O-5s/kaynak");
    source.sourceCause = true;
    const ChainDecision other(Measure::CHECK, "O-7");
    using R = SourceCauseCopy::Result;
    EXPECT_EQ(SourceCauseCopy::decide(source, true, 10'000, 50'000, true), (R{true, true}));
    // With the last flag off the first answer stays true and only the second turns false, which
    // keeps this case apart from a decision that does not apply at all.
    EXPECT_EQ(SourceCauseCopy::decide(source, true, 10'000, 50'000, false), (R{true, false}));
    EXPECT_EQ(SourceCauseCopy::decide(source, true, 50'000, 50'000, true),
              (R{false, false})); // copied already
    EXPECT_EQ(SourceCauseCopy::decide(source, false, 10'000, 50'000, true), (R{false, false}));
    EXPECT_EQ(SourceCauseCopy::decide(other, true, 10'000, 50'000, true), (R{false, false}));
}

TEST(RecoveryCopyRules, OtherCodecCopy) {
    // Both callbacks share this counter, so it shows whether run called them and not just what it
    // returned.
    int calls = 0;
    const auto switching = [&calls] {
        ++calls;
        return true;
    };
    const auto failing = [&calls] {
        ++calls;
        return false;
    };
    using O = OtherCodecCopy::Outcome;
    EXPECT_EQ(OtherCodecCopy::run(true, true, switching), (O{true, true}));
    // The callback was asked but did not switch, so neither part of the outcome may claim success.
    EXPECT_EQ(OtherCodecCopy::run(true, true, failing), (O{false, false}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(OtherCodecCopy::run(false, true, switching), (O{false, false}));
    EXPECT_EQ(OtherCodecCopy::run(true, false, switching), (O{false, false}));
    EXPECT_EQ(calls, 2); // not asked when there is nothing to switch for
    // A null callback gives the same outcome as a failed switch, even with both conditions met,
    // and must not be invoked.
    EXPECT_EQ(OtherCodecCopy::run(true, true, nullptr), (O{false, false}));
}
