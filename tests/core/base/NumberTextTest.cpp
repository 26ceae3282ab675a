/*
 * Checks the conversions between numbers and text. Doubles are written in a short form and must
 * read back as the same value, while integers and doubles are read strictly: text that is not a
 * number from end to end gives nullopt. Splitting is checked for the empty pieces it has to keep.
 */
#include "core/base/NumberText.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ondrel;

TEST(NumberText, ShortestReadsBack) {
    // The comparison is exact, so the text needs enough digits even for 1/3, for the smallest
    // subnormal 5e-324 and for the largest finite double.
    for (double v : {0.0, 12.5, 0.1, 1.0 / 3.0, -2.75, 1e22, 5e-324, std::numeric_limits<double>::max()}) {
        const std::string text = numtext::shortest(v);
        EXPECT_EQ(numtext::readDouble(text), v) << text;
        EXPECT_EQ(numtext::readDouble(numtext::shortestWithPoint(v)), v) << text;
    }
}

TEST(NumberText, WholeNumbersKeepAPoint) {
    // The point is added only to text that has neither a point nor an exponent: 1 becomes 1.0, but
    // 1e+22 stays as it is.
    const struct {
        double value;
        const char* plain;
        const char* withPoint;
    } cases[] = {{1.0, "1", "1.0"},      {0.0, "0", "0.0"},        {-3.0, "-3", "-3.0"},
                 {12.5, "12.5", "12.5"}, {1e22, "1e+22", "1e+22"}, {0.1, "0.1", "0.1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(numtext::shortest(c.value), c.plain);
        EXPECT_EQ(numtext::shortestWithPoint(c.value), c.withPoint);
    }
}

TEST(NumberText, ReadIntegerTakesTheWholeTextOnly) {
    // One leading plus is accepted, but not a second sign after it, and a sign without digits is
    // no number.
    const struct {
        const char* text;
        std::optional<int64_t> expected;
    } cases[] = {{"42", 42},
                 {"+42", 42},
                 {"-42", -42},
                 {"0", 0},
                 {"9223372036854775807", std::numeric_limits<int64_t>::max()},
                 {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
                 {"9223372036854775808", std::nullopt},
                 {"", std::nullopt},
                 {"+", std::nullopt},
                 {"-", std::nullopt},
                 {"+-5", std::nullopt},
                 {"++5", std::nullopt},
                 {" 5", std::nullopt},
                 {"5 ", std::nullopt},
                 {"5x", std::nullopt},
                 {"1.5", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(numtext::readInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, ReadIntegerTakesASignAndDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // Leading zeros do not mean octal, so 007 is 7. The range is not symmetric:
    // 9223372036854775808 is one too many, yet the same digits with a minus are the lowest
    // int64_t.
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
        EXPECT_EQ(numtext::readInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, ReadDoubleTakesFiniteNumbersOnly) {
    // 1e999 is well formed but too large for a double, and gives nullopt instead of infinity.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"12.5", 12.5},        {"+12.5", 12.5},       {"-0.25", -0.25},       {"7", 7.0},
        {"1e3", 1000.0},       {"", std::nullopt},    {"abc", std::nullopt},  {"1.5x", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e999", std::nullopt},
        {"+-1", std::nullopt}, {" 1", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(numtext::readDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string_view>;
    // The pieces number one more than the separators, so an empty text gives one empty piece and
    // not an empty list.
    EXPECT_EQ(numtext::split("a;;b", ';'), (V{"a", "", "b"}));
    EXPECT_EQ(numtext::split("", ';'), (V{""}));
    EXPECT_EQ(numtext::split(";", ';'), (V{"", ""}));
    EXPECT_EQ(numtext::split("abc", ';'), (V{"abc"}));
}
