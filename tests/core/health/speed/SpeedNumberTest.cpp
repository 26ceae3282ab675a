/*
 * Checks how speeds are turned into text for users. javaFixed rounds to a fixed number of
 * decimals, format picks the decimals by size and puts in the separator, and sep chooses that
 * separator by language. None of it may depend on the C locale.
 */
#include "core/health/speed/SpeedNumber.h"

#include "tests/core/health/CommaLocale.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ondrel;

TEST(SpeedNumber, JavaFixedRoundsHalfUpOnTheDecimalText) {
    // Halves are rounded up on the decimal text: 2.675 is stored slightly below its written value,
    // so rounding the binary number would give 2.67 instead of 2.68.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.125, 2, "0.13"},  {2.675, 2, "2.68"},    {9.96, 1, "10.0"},    {99.94, 1, "99.9"},
        {0.5, 0, "1"},       {1.0, 2, "1.00"},      {0.00001, 2, "0.00"}, // exponent text: fixed-point path
        {9.995, 2, "10.00"}, {999.95, 1, "1000.0"}, {12.5, 0, "13"},      {3.0, 0, "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeedNumber::javaFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(SpeedNumber, FormatInThreeRanges) {
    // The value before rounding picks the range: 0.996 keeps two decimals as 1.00, while 99.95
    // becomes 100 without any. Negative and non-finite speeds show as 0.00.
    const struct {
        double mbps;
        char sep;
        const char* text;
    } cases[] = {
        {0.994, '.', "0.99"},
        {0.996, '.', "1.00"},
        {12.345, '.', "12.3"},
        {99.949, '.', "99.9"},
        {99.95, '.', "100"},
        {250.5, '.', "251"},
        {-4, '.', "0.00"},
        {std::numeric_limits<double>::quiet_NaN(), '.', "0.00"},
        {std::numeric_limits<double>::infinity(), '.', "0.00"},
        {5.25, ',', "5,3"},
        {0.456, ',', "0,46"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpeedNumber::format(c.mbps, c.sep), c.text) << c.mbps;
}

TEST(SpeedNumber, SeparatorByLanguage) {
    EXPECT_EQ(SpeedNumber::sep("en"), '.');
    EXPECT_EQ(SpeedNumber::sep("de"), ',');
    EXPECT_EQ(SpeedNumber::sep("fr"), ',');
    EXPECT_EQ(SpeedNumber::sep(std::nullopt), ',');
}

// The numbers a user reads never follow the C library's locale: a German environment still
// gets the separator the caller asks for.
TEST(SpeedNumber, NumbersIgnoreTheCLocale) {
    const ondrel::testing::CommaLocale german;
    // Without such a locale the checks would pass and prove nothing, so the test is skipped.
    if (!german.active()) GTEST_SKIP() << "no German locale can be had here";
    EXPECT_EQ(SpeedNumber::javaFixed(0.00001, 2), "0.00"); // the fixed-point path
    EXPECT_EQ(SpeedNumber::javaFixed(1e-7, 3), "0.000");
    EXPECT_EQ(SpeedNumber::format(250.5, '.'), "251");
    EXPECT_EQ(SpeedNumber::format(0.000001, '.'), "0.00");
    EXPECT_EQ(SpeedNumber::format(0.000001, ','), "0,00");
}
