/*
 * Checks quantiles that interpolate between neighbours in sorted order.
 */
#include "core/base/Quantile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace ondrel;

TEST(Quantile, Type7) {
    // The place is q * (n - 1): for 0.9 and four values it is 2.7, giving 3 + 0.7 * (4 - 3) = 3.7.
    const struct {
        std::vector<double> values;
        double q;
        double expected;
    } cases[] = {{{1, 2, 3, 4}, 0.9, 3.7},    {{4, 1, 3, 2}, 0.9, 3.7}, {{1, 2, 3, 4}, 0.5, 2.5},
                 {{1, 2, 3, 4}, 0.0, 1},      {{1, 2, 3, 4}, 1.0, 4},   {{7}, 0.9, 7},
                 {{38, 41, 45, 47}, 0.5, 43}, {{10, 20, 30}, 0.25, 15}};
    for (const auto& c : cases)
        EXPECT_NEAR(Quantile::type7(c.values, c.q), c.expected, 1e-12) << c.q;
    EXPECT_TRUE(std::isnan(Quantile::type7({}, 0.5)));
}

TEST(Quantile, NotANumberSortsLast) {
    const std::vector<double> values{3, NAN, 1, 2};
    EXPECT_EQ(Quantile::type7(values, 0.0), 1);
    // NAN still counts as a fourth value: place 1.5 lies between 2 and 3.
    EXPECT_EQ(Quantile::type7(values, 0.5), 2.5);
}
