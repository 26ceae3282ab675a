#include "core/text/DecimalText.h"

#include <gtest/gtest.h>
#include <limits>

namespace ondrel {
namespace {

TEST(DecimalTextTest, Integers) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalText::readInteger(c.text), c.value) << '"' << c.text << '"';
}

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
