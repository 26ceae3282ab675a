/*
 * Runs a table of span starts and current times through a stateless decision, which answers
 * whether to clear and which span start to keep; 0 means no span is open.
 */
#include "core/sources/panel/PanelEmptyGuard.h"

#include <gtest/gtest.h>

namespace ondrel::test {
namespace {

TEST(PanelEmptyGuard, EmptyAnswersClearOnlyAfterTenMinutes) {
    constexpr int64_t t = 1'767'225'600'000;
    struct Case {
        const char* what;
        int64_t since;
        int64_t now;
        PanelEmptyGuard::Decision decision;
    };
    // A span of 599'999 ms still waits and one of exactly 600'000 ms clears, so the limit is
    // inclusive.
    const Case cases[] = {
        {"the first empty answer starts the span", 0, t, {false, t}},
        {"one millisecond short keeps waiting", t, t + 599'999, {false, t}},
        {"ten minutes on clears and ends the span", t, t + 600'000, {true, 0}},
        {"later still clears", t, t + 3'600'000, {true, 0}},
        {"a clock that went back keeps waiting", t, t - 5'000, {false, t}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelEmptyGuard::decide(c.since, c.now), c.decision) << c.what;
    EXPECT_EQ(PanelEmptyGuard::confirmMs, 600'000);
}

} // namespace
} // namespace ondrel::test
