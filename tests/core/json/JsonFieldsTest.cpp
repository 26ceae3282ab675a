/*
 * Checks readers that turn a JSON field into text or an integer without failing on odd input.
 * Table rows hold the value as JSON text, object() puts it under the key "k", and the reader's
 * result is compared with the row. Values that can't be written in JSON are built in code instead.
 * A missing key or an unusable value leads to the default for integers, and numbers that are too
 * large end at the 64-bit limits.
 */
#include "core/json/JsonFields.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ondrel;
using Json = nlohmann::json;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

struct TextCase {
    const char* value; // JSON text of the value under "k"; nullptr for a missing key
    std::string expected;
};

struct IntCase {
    const char* value;
    int64_t expected; // with the default -77
};

Json object(const char* value) {
    // A null pointer gives an object without the key, which is different from the row "null",
    // where the key exists and holds a JSON null.
    if (!value) return Json::object();
    return Json::parse(std::string(R"({"k":)") + value + "}");
}

} // namespace

TEST(JsonFields, OptStringTable) {
    // Strings keep their spaces, and a JSON null reads as the text "null". Whole doubles lose
    // their fraction, so 7.0 gives "7". The largest unsigned value ends in 616 instead of 615
    // because the nearest double is 2^64.
    const TextCase cases[] = {
        {nullptr, ""},
        {"null", "null"},
        {R"("  x ")", "  x "},
        {"true", "true"},
        {"false", "false"},
        {"42", "42"},
        {"-42", "-42"},
        {"-9300000000000000000", "-9.3e+18"},
        {"4.5", "4.5"},
        {"7.0", "7"},
        {"-0.0", "0"},
        {"1e5", "100000"},
        {"1e20", "1e+20"},
        {"9300000000000000000", "9.3e+18"},
        {"18446744073709551615", "18446744073709551616"},
        {"0.1", "0.1"},
        {"1e17", "1e+17"},
        {"123456789012345.0", "123456789012345"},
        {"[1,2]", "[1,2]"},
        {R"({"a":1})", R"({"a":1})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(optString(object(c.value), "k"), c.expected) << (c.value ? c.value : "missing");
}

TEST(JsonFields, OptLongTable) {
    // Fractions are cut toward zero, so -7.9 gives -7. Text is read as a number after spaces and
    // tabs around it are dropped, but a line break is not accepted, nor are hex, "inf" or "nan".
    // Booleans, null, arrays and objects give the default -77, which no row yields as a real
    // value.
    const IntCase cases[] = {
        {nullptr, -77},
        {"7", 7},
        {"7.9", 7},
        {"-7.9", -7},
        {"true", -77},
        {"false", -77},
        {"null", -77},
        {"[1]", -77},
        {R"({"a":1})", -77},
        {R"("12.7")", 12},
        {R"("-3.9")", -3},
        {R"(" 42 ")", 42},
        {R"("\t+42\t")", 42},
        {R"("4 2")", -77},
        {R"("")", -77},
        {R"("   ")", -77},
        {R"("\n42")", -77},
        {R"("abc")", -77},
        {R"("1e3")", 1000},
        {R"(".5")", 0},
        {R"("5.")", 5},
        {R"("+-5")", -77},
        {R"("0x10")", -77},
        {R"("inf")", -77},
        {R"("nan")", -77},
        {R"("NaN")", -77},
        {R"("9223372036854775807")", kMax},
        {R"("-9223372036854775808")", kMin},
        // Beyond the 64-bit range: saturated.
        {R"("9223372036854775808")", kMax},
        {R"("-99999999999999999999")", kMin},
        {R"("1e400")", kMax},
        {R"("-1e400")", kMin},
        {R"("1e-400")", 0},
        {"1e300", kMax},
        {"-1e300", kMin},
        {"18446744073709551615", kMax},
        {"-9223372036854775808", kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(optLong(object(c.value), "k", -77), c.expected) << (c.value ? c.value : "missing");
        // optInt is held to the same table, kMax and kMin included, so its result must not be
        // narrowed to 32 bits.
        EXPECT_EQ(optInt(object(c.value), "k", -77), c.expected) << (c.value ? c.value : "missing");
    }
}

TEST(JsonFields, ValuesNoParserMakesNeverBreakTheReaders) {
    Json o;
    // JSON text has no form for NaN or infinity, so these are stored directly. NaN gives the
    // default, while the infinities go to the 64-bit limits like other oversized numbers.
    o["nan"] = std::nan("");
    o["inf"] = std::numeric_limits<double>::infinity();
    o["ninf"] = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(optLong(o, "nan", 3), 3);
    EXPECT_EQ(optLong(o, "inf", 3), kMax);
    EXPECT_EQ(optLong(o, "ninf", 3), kMin);
    EXPECT_EQ(optString(o, "inf"), "inf");
    // Printing a deeply nested value would recurse once per level.
    const std::string deep = "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Nesting of 100000 levels is shortened to "[...]" to keep the stack small, while the two
    // levels in the next check are printed in full.
    EXPECT_EQ(optString(Json::parse(deep), "k"), "[...]");
    EXPECT_EQ(optString(Json::parse(R"({"k":[[1]]})"), "k"), "[[1]]");
    // Not an object at all: every key counts as missing.
    EXPECT_EQ(optString(Json::array({1}), "k"), "");
    EXPECT_EQ(optLong(Json(5), "k", 9), 9);
}
