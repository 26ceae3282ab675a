/*
 * Checks three small rules the failover is built from: which error codes mark a copy as refused,
 * when a reached copy may be remembered, and when a chain of switches may trip the breaker. They
 * are tried here on plain values, without channels or a clock.
 */
#include "core/session/copies/CopyReturn.h"
#include "core/session/copies/FailoverChain.h"
#include "core/session/copies/FailoverMemoryRule.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(CopyReturnTest, HardCodesMarkACopyUnlessItIsAGhost) {
    struct Case {
        std::optional<int> code;
        bool ghost;
        bool marks;
    };
    const Case cases[] = {
        {401, false, true},  {403, false, true},           {404, false, true},  {410, false, true},
        {458, false, true},  {403, true, false},           {500, false, false}, {400, false, false},
        {451, false, false}, {std::nullopt, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyReturn::markRefused(c.code, c.ghost), c.marks) << c.code.value_or(-1) << " " << c.ghost;
    // The key and the lifetime are fixed here because marks outlive the program in the preference
    // file. Under another key the stored marks would no longer be found.
    EXPECT_EQ(CopyReturn::REFUSED_KEY, "refused_sources");
    EXPECT_EQ(CopyReturn::REFUSED_TTL_MS, 600000);
}

TEST(CopyReturnTest, GhostWindowOnlyWhileTheLeaseIsFreshAndTheCopyNotRefused) {
    // The second argument says that the copy is refused, the third that the lease is fresh. Either
    // one can take the window away.
    EXPECT_EQ(CopyReturn::ghostWindow(14000, false, true), 14000);
    EXPECT_EQ(CopyReturn::ghostWindow(14000, true, true), std::nullopt);
    EXPECT_EQ(CopyReturn::ghostWindow(14000, false, false), std::nullopt);
    EXPECT_EQ(CopyReturn::ghostWindow(std::nullopt, false, true), std::nullopt);
}

TEST(FailoverMemoryRuleTest, ACopyReachedAfterATimeOutIsNotRemembered) {
    FailoverMemoryRule rule;
    EXPECT_TRUE(rule.remember("http://b", "http://a"));
    // Reaching the tuned address itself is nothing to remember.
    EXPECT_FALSE(rule.remember("http://a", "http://a"));
    EXPECT_FALSE(rule.remember(std::nullopt, "http://a"));
    EXPECT_FALSE(rule.firstFrameTimeout(true));
    EXPECT_TRUE(rule.remember("http://b", "http://a"));
    // This time-out counts, unlike the one above, and blocks remembering until the next tune.
    EXPECT_TRUE(rule.firstFrameTimeout(false));
    EXPECT_FALSE(rule.remember("http://b", "http://a"));
    rule.newTune();
    EXPECT_TRUE(rule.remember("http://b", "http://a"));
}

TEST(FailoverChainTest, ADecoderChainNeverTrips) {
    FailoverChain chain;
    EXPECT_FALSE(chain.shouldTrip());
    chain.chainStart(true, false);
    chain.hop();
    EXPECT_TRUE(chain.inChain());
    EXPECT_TRUE(chain.midStream());
    EXPECT_TRUE(chain.shouldTrip());
    chain.chainStart(false, false); // a running chain keeps how it began
    EXPECT_TRUE(chain.midStream());
    // The decoder mark is taken on even in a running chain, and from then on the chain cannot
    // trip.
    chain.chainStart(false, true);
    EXPECT_TRUE(chain.decoder());
    EXPECT_FALSE(chain.shouldTrip());
    chain.healthy30s();
    EXPECT_EQ(chain.hops(), 0);
    EXPECT_FALSE(chain.decoder());
    chain.hop();
    chain.userTune();
    EXPECT_FALSE(chain.inChain());
}

} // namespace
} // namespace ondrel
