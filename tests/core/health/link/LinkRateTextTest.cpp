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

// Texts are kept per rounded value: a formatter asked the same values twice, in several
// languages, answers each as a formatter asked that value first does, halves, values beside
// a half, grouped thousands and other digits included.
TEST(LinkRateText, KeptTextsMatchAFreshFormattersForEveryValue) {
    const std::vector<double> values{0.05,      0.15,    0.25,      0.35,  2.45,  2.449999, 2.4500001,
                                     0.1 + 0.2, 3.0,     3.04,      3.06,  9.95,  9.96,     99.94,
                                     99.95,     99.96,   100.5,     100.6, 101.5, 102.49,   1234.5,
                                     1234.4,    12345.6, 1234567.8, 1e-9,  1e22,  0.0};
    for (const char* locale : {"de", "en", "ar", "fa", "tr", "hu"}) {
        LinkRateText kept;
        for (int pass = 0; pass < 2; ++pass)
            for (const double value : values) {
                LinkRateText fresh;
                EXPECT_EQ(kept(value, locale), fresh(value, locale))
                    << locale << " " << value << " pass " << pass;
            }
    }
}

} // namespace
} // namespace ondrel
