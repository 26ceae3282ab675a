#include "core/vod/Bookmark.h"

#include <gtest/gtest.h>
#include <limits>

namespace ondrel {
namespace {

using Bookmark::Decision;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(BookmarkTest, Constants) {
    EXPECT_EQ(Bookmark::finishFraction, 0.95);
    EXPECT_EQ(Bookmark::minSeconds, 60);
    EXPECT_EQ(Bookmark::minFraction, 0.05);
    EXPECT_EQ(Bookmark::saveEveryMs, 15000);
}

struct DecideCase {
    double position;
    std::optional<double> duration;
    Decision decision;
};

TEST(BookmarkTest, Decisions) {
    const DecideCase cases[] = {
        {500, std::nullopt, Decision::ignore},
        {500, 0.0, Decision::ignore},
        {500, -10.0, Decision::ignore},
        {0, 0.0, Decision::ignore},
        {3420, 3600.0, Decision::finished}, // exactly 95 %
        {3419.9, 3600.0, Decision::save},
        {179, 3600.0, Decision::save}, // at least 60 s
        {60, 3600.0, Decision::save},  // exactly 60 s
        {59, 3600.0, Decision::clear},
        {30, 600.0, Decision::save}, // exactly 5 %
        {29, 600.0, Decision::clear},
        {38, 40.0, Decision::finished},
        {2, 40.0, Decision::save},
        {1, 40.0, Decision::clear},
        {0, 40.0, Decision::clear},
        {5000, 3600.0, Decision::finished}, // past the end
        {kNaN, 3600.0, Decision::ignore},
        {kInf, 3600.0, Decision::ignore},
        {-kInf, 3600.0, Decision::ignore},
        {100, kNaN, Decision::ignore},
        {100, kInf, Decision::ignore},
        {100, -kInf, Decision::ignore},
    };
    for (const DecideCase& c : cases)
        EXPECT_EQ(Bookmark::decide(c.position, c.duration), c.decision)
            << c.position << " of " << (c.duration ? std::to_string(*c.duration) : "none");
}

} // namespace
} // namespace ondrel
