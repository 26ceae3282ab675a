/*
 * Checks how StallDecisionAssembly builds the context for StallChain and what comes of it. ctx()
 * merges the caller's StallInputs with what the chain's witnesses, tracker, budget and stall log
 * hold at that moment, so the tests prepare the chain first. decide() runs the chain on that
 * context and passes the result through NeverPlayedGate, and traceLine() turns context and
 * decision into one line of text. A last test checks the hash behind channel ids.
 */
#include "core/health/stall/StallDecisionAssembly.h"

#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/stall/StallChain.h"
#include "core/health/stall/StallChannelId.h"
#include "core/trace/Trace.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ondrel;

namespace {

const std::string KEY = "wifi|-|1a2b3c4d";
const std::string OTHER_KEY = "eth|-|99999999";

struct Assembly {
    test::ManualClock clock{test::ManualClock::START_WALL_MS, 100'000'000};
    StallChain chain{clock};
    // Has no fetch callback: the tests hand it to ctx() and decide() but do not run it themselves.
    ConnectivityAudit audit{clock, "", "", {}};

    StallInputs inputs() const {
        StallInputs in;
        in.now = clock.monotonicMs();
        in.stallStartedAt = clock.monotonicMs() - 2000;
        in.netKey = KEY;
        in.rKbps = 10'000;
        in.facts.channelId = 7;
        return in;
    }
};

VerdictClass usualClass() {
    VerdictClass c;
    c.usual = true;
    c.ratio = 1.0;
    c.normalOrSufficient = true;
    return c;
}

} // namespace

TEST(StallDecisionAssembly, StallLastsAtLeastOneSecond) {
    Assembly a;
    // Only the first element names its type; the plain braces after it follow. 400 ms is raised to
    // the 1000 ms floor, while stallAt keeps the true start, so now − stallAt can be less than
    // stallMs.
    for (const auto& [age, expected] : {std::pair<int64_t, int64_t>{400, 1000}, {1001, 1001}, {5000, 5000}}) {
        StallInputs in = a.inputs();
        in.stallStartedAt = in.now - age;
        const ChainCtx c = StallDecisionAssembly::ctx(a.chain, a.audit, in);
        EXPECT_EQ(c.stallMs, expected);
        EXPECT_EQ(c.stallAt, in.stallStartedAt);
    }
}

// 13 000 kbit/s covers 1.3 × R up to R = 10 000. The verdict's own network is compared with KEY
// from inputs(), and an R of 0 means unknown.
TEST(StallDecisionAssembly, VerdictLineNormal) {
    const struct {
        const char* label;
        double lineMbps;
        double rKbps;
        int64_t ageMs;
        std::string net;
        std::function<void(VerdictClass&)> change;
        bool normal;
    } cases[] = {
        {"13 Mbit/s line for R 10,000", 13, 10'000, 1000, KEY, {}, true},
        {"R 10,001", 13, 10'001, 1000, KEY, {}, false},
        {"30 minutes old", 13, 10'000, 1'800'000, KEY, {}, true},
        {"1,800,001 ms old", 13, 10'000, 1'800'001, KEY, {}, false},
        {"taken on another network", 13, 10'000, 1000, OTHER_KEY, {}, false},
        {"insufficient class", 13, 10'000, 1000, KEY, [](VerdictClass& c) { c.insufficient = true; }, false},
        {"class without ratio", 13, 10'000, 1000, KEY, [](VerdictClass& c) { c.ratio.reset(); }, false},
        {"not usual", 13, 10'000, 1000, KEY, [](VerdictClass& c) { c.usual = false; }, false},
        {"R unknown", 13, 0, 1000, KEY, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Assembly a;
        StallInputs in = a.inputs();
        in.rKbps = c.rKbps;
        VerdictClass cls = usualClass();
        if (c.change) c.change(cls);
        in.lastVerdict = StallInputs::LastVerdict{cls, c.lineMbps, c.net, c.ageMs};
        EXPECT_EQ(StallDecisionAssembly::ctx(a.chain, a.audit, in).verdictLineNormal, c.normal);
    }
}

TEST(StallDecisionAssembly, MeasuredTraceKeepsStarvationHotForAMinute) {
    for (const auto& [since, expected] :
         {std::pair<int64_t, StallTrace>{59'000, StallTrace::A}, {61'000, StallTrace::U}}) {
        Assembly a;
        a.chain.tracker.note(StallTrace::A, a.clock.monotonicMs());
        a.clock.advance(since);
        // With U noted as the newest trace, only the tracker's memory can still yield A: at 59 s
        // it does, at 61 s it does not.
        a.chain.tracker.note(StallTrace::U, a.clock.monotonicMs());
        const ChainCtx c = StallDecisionAssembly::ctx(a.chain, a.audit, a.inputs());
        EXPECT_EQ(c.measureTrace, expected) << since;
        EXPECT_EQ(c.trace, StallTrace::U);
    }
}

TEST(StallDecisionAssembly, WitnessesNeedTheNetworkKeyAndTheOtherOneAChannel) {
    Assembly a;
    a.chain.witnesses.cleanStart(KEY, 3, std::string("cdn.example"), 8000);
    a.clock.advance(20'000);
    // Channel 3 played and the input is for 7, so one clean start serves both fields. Without a
    // channel id nothing shows that it was another one, and otherWitness stays empty.
    StallInputs in = a.inputs();
    ChainCtx c = StallDecisionAssembly::ctx(a.chain, a.audit, in);
    ASSERT_TRUE(c.witness);
    EXPECT_EQ(c.witness->channelId, 3);
    EXPECT_TRUE(c.otherWitness);

    in.facts.channelId.reset();
    EXPECT_FALSE(StallDecisionAssembly::ctx(a.chain, a.audit, in).otherWitness);
    in.netKey.reset();
    c = StallDecisionAssembly::ctx(a.chain, a.audit, in);
    EXPECT_FALSE(c.witness) << "looked up under the unknown key";
    EXPECT_FALSE(c.endpointUnreachable);
}

TEST(StallDecisionAssembly, PartsOfTheChainFillTheContext) {
    Assembly a;
    a.chain.budget.add(ByteBudget::SELF_WINDOW);
    a.chain.log.onStall(1, std::nullopt, StallTrace::U, false, false, a.clock.monotonicMs(), false,
                        std::nullopt, 1000, -1);
    a.chain.log.onStall(2, std::nullopt, StallTrace::U, false, false, a.clock.monotonicMs(), false,
                        std::nullopt, 1000, -1);
    StallInputs in = a.inputs();
    in.facts.trace = StallTrace::A_CUT;
    in.facts.accessProof = true;
    in.facts.metered = true;
    in.facts.meteredVerdictsToday = 1;
    in.facts.host = "cdn.example";
    in.facts.deliveryKbps = 7000;
    in.facts.backoffBlocked = true;
    const ChainCtx c = StallDecisionAssembly::ctx(a.chain, a.audit, in);
    EXPECT_TRUE(c.budgetCeiling);
    EXPECT_TRUE(c.fEstablished);
    EXPECT_FALSE(c.paused);
    EXPECT_FALSE(c.background);
    EXPECT_EQ(c.trace, StallTrace::A_CUT);
    EXPECT_TRUE(c.accessProof);
    EXPECT_TRUE(c.metered);
    EXPECT_EQ(c.meteredVerdictsToday, 1);
    EXPECT_EQ(c.host, "cdn.example");
    EXPECT_EQ(c.deliveryKbps, 7000);
    EXPECT_TRUE(c.backoffBlocked);
    EXPECT_EQ(c.rKbps, 10'000);
}

TEST(StallDecisionAssembly, DecideAppliesTheNeverPlayedGate) {
    Assembly a;
    StallInputs in = a.inputs();
    in.facts.trace = StallTrace::A;
    // The two traces have different sources: facts.trace fills ctx.trace, while the tracker fills
    // measureTrace, which the starvation rule reads.
    a.chain.tracker.note(StallTrace::A, in.now);
    in.facts.chanPlayedThisSession = true;
    in.channelDelivered = false;
    // The callback would agree, but the gate refuses a full test on a channel that has not
    // delivered without asking. The chain's own answer survives as the O-5 in the rule.
    const StallStep step = StallDecisionAssembly::decide(a.chain, a.audit, in, [] { return true; });
    EXPECT_EQ(step.decision.measure(), Measure::NONE);
    EXPECT_EQ(step.decision.rule(), "O-5/K-109");
    EXPECT_EQ(step.ctx.measureTrace, StallTrace::A);
}

TEST(StallDecisionAssembly, CallAccessEvidence) {
    EXPECT_TRUE(StallDecisionAssembly::callAccessEvidence(std::nullopt, true));
    EXPECT_FALSE(StallDecisionAssembly::callAccessEvidence(std::nullopt, false));
    // 204 counts as an answer; 199 and 300, on either side of the 2xx range, do not. Without a
    // status the flag decides.
    EXPECT_TRUE(StallDecisionAssembly::callAccessEvidence(204, false));
    EXPECT_FALSE(StallDecisionAssembly::callAccessEvidence(300, false));
    EXPECT_FALSE(StallDecisionAssembly::callAccessEvidence(199, false));
}

TEST(StallDecisionAssembly, TraceLineIsWrittenExactly) {
    ChainCtx c;
    c.trace = StallTrace::A_CUT;
    c.accessProof = true;
    c.fEstablished = false;
    c.rKbps = 4499.6;
    c.rIsDefault = true;
    const ChainDecision d(Measure::CHECK, "O-5/olcumlu");
    // R is rounded to a whole number, 4499.6 to 4500, and the ratio to two decimals, 0.8349 to
    // 0.83. The mark after R appears only while rIsDefault is set.
    EXPECT_EQ(
        StallDecisionAssembly::traceLine(c, d, 0.8349),
        "OndrelPlayer K-105: iz=A_CUT kural=O-5/olcumlu ölçüm=CHECK kanıt=1 F=0 R=4500(varsayılan) ρ=0.83");
    c.rIsDefault = false;
    c.fEstablished = true;
    c.accessProof = false;
    EXPECT_EQ(StallDecisionAssembly::traceLine(c, ChainDecision(Measure::VERDICT, "O-6s"), 1.5),
              "OndrelPlayer K-105: iz=A_CUT kural=O-6s ölçüm=VERDICT kanıt=0 F=1 R=4500 ρ=1.50");

    std::vector<std::string> lines;
    trace::setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    StallDecisionAssembly::logDecision(c, ChainDecision(Measure::NONE, "O-10"), 0);
    // Cleared before the assertion: a failed ASSERT leaves the test at once, and the sink would go
    // on pointing at a dead local.
    trace::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("KANIT "));
    EXPECT_TRUE(
        lines[0].ends_with(" OndrelPlayer K-105: iz=A_CUT kural=O-10 ölçüm=NONE kanıt=0 F=1 R=4500 ρ=0.00"))
        << lines[0];
}

TEST(StallChainUtilities, StallChannelIdIsFnv1aWithoutTheTopBit) {
    EXPECT_EQ(StallChannelId::of(""), 0x4bf29ce484222325);
    // The plain 64-bit FNV-1a of "abc" is 0xe71fa2190541574b; clearing the top bit turns the
    // leading e into 6 and keeps the id non-negative as a signed number.
    EXPECT_EQ(StallChannelId::of("abc"), 0x671fa2190541574b);
    // Bytes that are not valid UTF-8 still give an id. The space ends the \xfe escape; a c right
    // after it would be read as a further hex digit.
    EXPECT_GE(StallChannelId::of("\xff\xfe channel"), 0);
}
