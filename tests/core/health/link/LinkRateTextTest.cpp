#include "core/health/link/LinkRateText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {
namespace {

// One formatter asked in turn, as the live bar asks it every tick: each answer must follow the
// value and the language of its own call, never an earlier one's.
TEST(LinkRateText, EachAnswerFollowsItsOwnValueAndLanguage) {
    struct Step {
        std::optional<double> mbit;
        const char* locale;
        std::optional<std::string> text;
    };
    const std::vector<Step> steps{
        {5.25, "en", "5.2 Mbit/s"},
        {5.25, "en", "5.2 Mbit/s"},
        {5.25, "de", "5,2 Mbit/s"},
        {0.0, "de", "0,0 Mbit/s"},
        {-0.0, "de", "0,0 Mbit/s"},
        {0.0, "de", "0,0 Mbit/s"},
        {123.4, "de", "123 Mbit/s"},
        {std::nullopt, "de", std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), "de", std::nullopt},
        {-1.0, "de", std::nullopt},
        {123.4, "en", "123 Mbit/s"},
        {7.0, "en", "7.0 Mbit/s"},
    };
    LinkRateText text;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(text(steps[i].mbit, steps[i].locale), steps[i].text) << "step " << i;
}

} // namespace
} // namespace ondrel
