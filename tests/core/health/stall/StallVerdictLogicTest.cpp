/*
 * Checks how a measured line speed and its outcome kind are turned into a VerdictClass. The cases
 * build an outcome with the helper below, pass it to classify and step around the thresholds. The
 * ratio of the line to a reference speed drives low, pct and usual; the contract speed is the
 * reference if there is one, otherwise the usual speed. Choppy comes from the outcome kind or from
 * a slow ramp, insufficient from comparing the line with R. The cases share no state, so their
 * order does not matter.
 */
#include "core/health/stall/StallVerdictLogic.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

using namespace ondrel;

using Kind = VerdictOutcome::Kind;

namespace ondrel {
// Lives in the namespace of VerdictClass so that GoogleTest finds it by argument-dependent lookup
// and prints the fields when a comparison fails.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const VerdictClass& c) {
    out << "low=" << c.low << " pct=" << c.pct << " usual=" << c.usual << " choppy=" << c.choppy
        << " insufficient=" << c.insufficient << " normalOrSufficient=" << c.normalOrSufficient << " ratio=";
    if (c.ratio) return out << *c.ratio;
    return out << "none";
}
} // namespace ondrel

namespace {

// Both middle fields get the same figure, so a case needs to name one speed only.
VerdictOutcome outcome(Kind kind, double line) {
    return VerdictOutcome{kind, line, line, 6000};
}

// Same order as the fields of VerdictClass, because the values are handed on by position. The
// ratio is left out since it follows from the line.
struct Expected {
    bool low;
    int pct;
    bool usual, choppy, insufficient, normalOrSufficient;
};

} // namespace

TEST(StallVerdictLogic, AgainstTheUsualSpeed) {
    // The usual speed is fixed at 100, so a line reads as a percentage. A low pct is cut and kept
    // at 1 or more: 49.9 gives 49, where rounding would give 50, the figure of a line that is not
    // low. Other figures are rounded: 74.9 gives 75, yet usual stays false because the ratio 0.749
    // is below 0.75.
    const struct {
        const char* label;
        Kind kind;
        double line;
        Expected expected;
    } cases[] = {
        {"settled at 45 of 100: low", Kind::SETTLED, 45, {true, 45, false, false, false, false}},
        {"49.9 rounds down", Kind::SETTLED, 49.9, {true, 49, false, false, false, false}},
        {"0.3 is clamped to 1", Kind::SETTLED, 0.3, {true, 1, false, false, false, false}},
        {"exactly half is not low", Kind::SETTLED, 50, {false, 50, false, false, false, true}},
        {"74.9 is not usual", Kind::SETTLED, 74.9, {false, 75, false, false, false, true}},
        {"75 is usual", Kind::SETTLED, 75, {false, 75, true, false, false, true}},
        {"a low figure is cut, not rounded", Kind::SETTLED, 45.9, {true, 45, false, false, false, false}},
        {"above the usual speed", Kind::SETTLED, 180, {false, 180, true, false, false, true}},
        {"choppy and low", Kind::CHOPPY, 30, {true, 30, false, true, false, false}},
        {"choppy but fast", Kind::CHOPPY, 90, {false, 90, true, true, false, false}},
        {"an early stop is never low", Kind::NORMAL_EARLY, 20, {false, 20, false, false, false, true}},
        {"nor choppy", Kind::SUFFICIENT_EARLY, 60.6, {false, 61, false, false, false, true}},
    };
    for (const auto& c : cases) {
        const VerdictClass v = StallVerdictLogic::classify(outcome(c.kind, c.line), 100.0, std::nullopt,
                                                           std::nullopt, false, false);
        const Expected& e = c.expected;
        // The expected ratio comes from one plain division by the reference, so it can be compared
        // exactly, without a tolerance.
        EXPECT_EQ(v, (VerdictClass{e.low, e.pct, e.usual, e.choppy, e.insufficient, e.normalOrSufficient,
                                   c.line / 100.0}))
            << c.label << ": " << v;
    }
}

TEST(StallVerdictLogic, ContractSpeedComesFirst) {
    const auto classify = [](double line, std::optional<double> usual, std::optional<double> contract) {
        return StallVerdictLogic::classify(outcome(Kind::SETTLED, line), usual, contract, std::nullopt, false,
                                           false);
    };
    // Against the usual speed 0.45 would be low, as the limit there is 0.5. Both speeds are 100
    // here, so the result shows which limit was applied.
    EXPECT_FALSE(classify(45, 100.0, 100.0).low); // 0.4 is the contract's threshold
    EXPECT_TRUE(classify(39, 100.0, 100.0).low);
    EXPECT_EQ(classify(39, 100.0, 100.0).pct, 39);
    // Had the usual speed been taken, the ratio would be 50 / 1000 = 0.05.
    EXPECT_EQ(classify(50, 1000.0, 100.0).ratio, 0.5);
    EXPECT_EQ(classify(50, 100.0, 0.0).ratio, 0.5); // a contract of 0 is no contract
    // A negative usual speed counts as missing, so no ratio is left to compute.
    EXPECT_EQ(classify(50, -1.0, std::nullopt).ratio, std::nullopt);
}

// Without a reference even a line of 3 is not low and pct stays 0. The kind alone then decides
// between choppy and normalOrSufficient.
TEST(StallVerdictLogic, WithoutReference) {
    const VerdictClass settled = StallVerdictLogic::classify(outcome(Kind::SETTLED, 3), std::nullopt,
                                                             std::nullopt, std::nullopt, false, false);
    EXPECT_EQ(settled, (VerdictClass{false, 0, false, false, false, true, std::nullopt}));
    const VerdictClass choppy = StallVerdictLogic::classify(outcome(Kind::CHOPPY, 3), std::nullopt,
                                                            std::nullopt, std::nullopt, false, false);
    EXPECT_EQ(choppy, (VerdictClass{false, 0, false, true, false, false, std::nullopt}));
}

// The last argument reports a slow ramp. It makes a settled outcome choppy if the reference lies
// from 20 up to, but not including, 300. The lookup order is the reverse of the one for the ratio:
// with usual 500 and contract 50, the 500 is used and falls outside the range.
TEST(StallVerdictLogic, SlowRampCountsAsChoppy) {
    const struct {
        const char* label;
        Kind kind;
        std::optional<double> usual, contract;
        bool choppy;
    } cases[] = {
        {"usual 250", Kind::SETTLED, 250.0, std::nullopt, true},
        {"usual 300", Kind::SETTLED, 300.0, std::nullopt, false},
        {"usual 20", Kind::SETTLED, 20.0, std::nullopt, true},
        {"usual 19.9", Kind::SETTLED, 19.9, std::nullopt, false},
        {"contract stands in for a missing usual", Kind::SETTLED, std::nullopt, 50.0, true},
        {"usual is asked before the contract", Kind::SETTLED, 500.0, 50.0, false},
        {"no reference", Kind::SETTLED, std::nullopt, std::nullopt, false},
        {"early outcome", Kind::NORMAL_EARLY, 250.0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // A line of 400 is not low against any reference in the table, so choppy alone decides
        // normalOrSufficient.
        const VerdictClass v =
            StallVerdictLogic::classify(outcome(c.kind, 400), c.usual, c.contract, std::nullopt, false, true);
        EXPECT_EQ(v.choppy, c.choppy) << c.label;
        EXPECT_EQ(v.normalOrSufficient, !c.choppy) << c.label;
    }
}

// The limit is strict, and the line is in units 1000 times those of R: 1.3 x 5000 = 6500 equals a
// line of 6.5. An R flagged as a default is not used for this verdict.
TEST(StallVerdictLogic, Insufficient) {
    const struct {
        const char* label;
        double line;
        std::optional<double> r;
        bool rDefault;
        bool insufficient;
    } cases[] = {{"below 1.3 x R", 6.4, 5000.0, false, true},
                 {"exactly 1.3 x R", 6.5, 5000.0, false, false},
                 {"R only a guess", 0.1, 5000.0, true, false},
                 {"no R", 0.1, std::nullopt, false, false}};
    for (const auto& c : cases) {
        const VerdictClass v = StallVerdictLogic::classify(outcome(Kind::SETTLED, c.line), std::nullopt,
                                                           std::nullopt, c.r, c.rDefault, false);
        EXPECT_EQ(v.insufficient, c.insufficient) << c.label;
        // Insufficient does not clear normalOrSufficient; both can be true at once.
        EXPECT_TRUE(v.normalOrSufficient) << c.label;
    }
    // A low line is never also reported insufficient.
    EXPECT_FALSE(
        StallVerdictLogic::classify(outcome(Kind::SETTLED, 1), 100.0, std::nullopt, 5000.0, false, false)
            .insufficient);
}

// 1e300 / 1e-300 overflows to infinity. Converting infinity or NaN to int is undefined behaviour
// in C++, so pct has to be bounded before the conversion: the largest int for the first, 0 for the
// second.
TEST(StallVerdictLogic, OddFiguresStayInRange) {
    const VerdictClass huge = StallVerdictLogic::classify(outcome(Kind::SETTLED, 1e300), 1e-300, std::nullopt,
                                                          std::nullopt, false, false);
    EXPECT_EQ(huge.pct, std::numeric_limits<int>::max());
    const VerdictClass nan = StallVerdictLogic::classify(outcome(Kind::SETTLED, NAN), 100.0, std::nullopt,
                                                         std::nullopt, false, false);
    EXPECT_FALSE(nan.low);
    EXPECT_EQ(nan.pct, 0);
}
