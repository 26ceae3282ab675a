/*
 * Checks the value object that says which measure to take and under which limits, along with the
 * text names of its enums. The constructor sets the measure, rule and timings, read back through
 * accessors, while three public flags start false and are set afterwards. Names must survive a
 * trip to text and back.
 */
#include "core/health/speed/ChainDecision.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(ChainDecision, DefaultsOfEveryDecision) {
    const ChainDecision d(Measure::CHECK, "O-7");
    EXPECT_EQ(d.measure(), Measure::CHECK);
    EXPECT_EQ(d.rule(), "O-7");
    // A caller who gives just a measure and a rule gets a 1500 ms start delay, a 10 s limit and a
    // byte limit so high that it doesn't bind.
    EXPECT_EQ(d.startDelayMs(), 1500);
    EXPECT_EQ(d.checkAfterSilenceMs(), 0);
    EXPECT_EQ(d.checkDelayFromEventMs(), 0);
    EXPECT_EQ(d.maxBytes(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(d.maxMs(), 10'000);
    EXPECT_FALSE(d.escalateOnSlowAudit());
    EXPECT_FALSE(d.cancelRunningTest);
    EXPECT_FALSE(d.sourceCause);
    EXPECT_FALSE(d.noCard);
}

TEST(ChainDecision, GivenValuesAndFlags) {
    // The numbers are positional and all differ, so two swapped arguments would show. The 0 also
    // proves that an explicit zero delay isn't replaced by the default 1500.
    ChainDecision d(Measure::VERDICT, "P-3+x", 0, 2000, 4000, 30'000'000, 8000, true);
    EXPECT_EQ(d.startDelayMs(), 0);
    EXPECT_EQ(d.checkAfterSilenceMs(), 2000);
    EXPECT_EQ(d.checkDelayFromEventMs(), 4000);
    EXPECT_EQ(d.maxBytes(), 30'000'000);
    EXPECT_EQ(d.maxMs(), 8000);
    EXPECT_TRUE(d.escalateOnSlowAudit());
    d.cancelRunningTest = true;
    d.noCard = true;
    EXPECT_TRUE(d.cancelRunningTest);
    EXPECT_FALSE(d.sourceCause);
    EXPECT_TRUE(d.noCard);
}

TEST(ChainDecision, Names) {
    const struct {
        Measure measure;
        const char* text;
    } measures[] = {{Measure::NONE, "NONE"}, {Measure::CHECK, "CHECK"}, {Measure::VERDICT, "VERDICT"}};
    for (const auto& m : measures) {
        EXPECT_EQ(name(m.measure), m.text);
        EXPECT_EQ(measureFromName(m.text), m.measure);
    }
    const struct {
        EventKind kind;
        const char* text;
    } kinds[] = {{EventKind::STALL, "STALL"},
                 {EventKind::OPEN_FAIL, "OPEN_FAIL"},
                 {EventKind::HARD_ERROR, "HARD_ERROR"}};
    for (const auto& k : kinds) {
        EXPECT_EQ(name(k.kind), k.text);
        EXPECT_EQ(eventKindFromName(k.text), k.kind);
    }
    // Lookup is case-sensitive, and unknown or empty text gives no value rather than a default.
    EXPECT_EQ(measureFromName("check"), std::nullopt);
    EXPECT_EQ(eventKindFromName(""), std::nullopt);
}
