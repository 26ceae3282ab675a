/*
 * Checks how a list of gateway replies and timeouts is reduced to percentiles, a loss share and a
 * count.
 */
#include "core/health/connectivity/GatewayRtt.h"

#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;

TEST(GatewayRtt, Evaluate) {
    using P = GatewayProbeResult;
    // Sorted, the replies are 3, 12 and 900: the median is 12, the 900 is reported as 500, and one
    // timeout in four gives a loss of 0.25.
    const std::vector<P> mixed{P::reply(3), P::reply(900), P::timeout(), P::reply(12)};
    EXPECT_EQ(GatewayRtt::evaluate(mixed), (GatewayRtt::Result{true, 12, 500, 0.25, 4}));
    const std::vector<P> lost{P::timeout(), P::timeout()};
    EXPECT_EQ(GatewayRtt::evaluate(lost), (GatewayRtt::Result{false, std::nullopt, std::nullopt, 1.0, 2}));
    EXPECT_EQ(GatewayRtt::evaluate({}), GatewayRtt::Result::UNKNOWN);
    EXPECT_EQ(GatewayRtt::Result::UNKNOWN, (GatewayRtt::Result{false, std::nullopt, std::nullopt, 0.0, 0}));
    const std::vector<P> one{P::reply(7)};
    EXPECT_EQ(GatewayRtt::evaluate(one), (GatewayRtt::Result{true, 7, 7, 0.0, 1}));
    std::vector<P> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.push_back(P::reply(i));
    // For 1 to 20 the tenth and nineteenth values are picked, without interpolation.
    const auto r = GatewayRtt::evaluate(twenty);
    EXPECT_EQ(r.p50Ms, 10);
    EXPECT_EQ(r.p95Ms, 19);
    EXPECT_TRUE(P::timeout().isTimeout());
    EXPECT_NE(P::reply(5), P::reply(6));
}
