#include "core/text/DecimalText.h"

#include <gtest/gtest.h>

namespace ondrel {
namespace {

TEST(DecimalTextTest, Numbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"15", 15.0},          {"7.5", 7.5},
        {"-30.25", -30.25},    {"+2", 2.0},
        {".5", 0.5},           {"5.", 5.0},
        {"", std::nullopt},    {".", std::nullopt},
        {"1,5", std::nullopt}, {"1.2.3", std::nullopt},
        {"1e3", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {" 1", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalText::readNumber(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace ondrel
