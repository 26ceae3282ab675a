#include "core/prefs/Preferences.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace ondrel {
namespace {

using Value = Preferences::Value;

TEST(PreferencesTest, TypedReadsConvertLikeADesktopStore) {
    struct Case {
        Value stored;
        int64_t integer;
        double real;
        bool flag;
        std::string text;
    };
    const Case cases[] = {
        {int64_t{42}, 42, 42.0, true, "42"},
        {int64_t{0}, 0, 0.0, false, "0"},
        {int64_t{-7}, -7, -7.0, true, "-7"},
        {3.9, 3, 3.9, true, "3.9"},
        {-3.9, -3, -3.9, true, "-3.9"},
        {2.0, 2, 2.0, true, "2"},
        {0.1, 0, 0.1, true, "0.1"},
        {1e300, std::numeric_limits<int64_t>::max(), 1e300, true, "1e+300"},
        {true, 1, 1.0, true, "1"},
        {false, 0, 0.0, false, "0"},
        {std::string("42"), 42, 42.0, true, "42"},
        {std::string(" -12"), -12, -12.0, true, " -12"},
        {std::string("3.75"), 3, 3.75, true, "3.75"},
        {std::string("12abc"), 12, 12.0, true, "12abc"},
        {std::string("abc"), 0, 0.0, false, "abc"},
        {std::string(""), 0, 0.0, false, ""},
        {std::string("YES"), 0, 0.0, true, "YES"},
        {std::string("true"), 0, 0.0, true, "true"},
        {std::string("no"), 0, 0.0, false, "no"},
        {std::string("007"), 7, 7.0, true, "007"},
        {std::string("0.0"), 0, 0.0, false, "0.0"},
        {std::string("inf"), 0, 0.0, false, "inf"},
        {std::string("99999999999999999999"), std::numeric_limits<int64_t>::max(), 1e20, true,
         "99999999999999999999"},
    };
    for (const auto& c : cases) {
        MemoryPreferences prefs;
        std::visit([&](const auto& v) { prefs.set("k", v); }, c.stored);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(prefs.integer("k"), c.integer);
        EXPECT_DOUBLE_EQ(prefs.real("k"), c.real);
        EXPECT_EQ(prefs.flag("k"), c.flag);
        EXPECT_EQ(prefs.text("k"), c.text);
        EXPECT_EQ(prefs.value("k"), c.stored);
    }
}

TEST(PreferencesTest, MissingKeysReadAsNothing) {
    MemoryPreferences prefs;
    EXPECT_EQ(prefs.integer("none"), 0);
    EXPECT_EQ(prefs.real("none"), 0.0);
    EXPECT_FALSE(prefs.flag("none"));
    EXPECT_EQ(prefs.text("none"), std::nullopt);
    EXPECT_EQ(prefs.value("none"), std::nullopt);
    EXPECT_FALSE(prefs.contains("none"));

    prefs.set("a", 1);
    prefs.set("b", "x");
    prefs.set("b", static_cast<const char*>(nullptr));
    EXPECT_EQ(prefs.keys(), std::vector<std::string>{"a"});
    prefs.remove("a");
    EXPECT_TRUE(prefs.keys().empty());
}

TEST(PreferencesTest, ValuesKeepTheirType) {
    MemoryPreferences prefs;
    prefs.set("i", 2);
    prefs.set("d", 2.0);
    prefs.set("b", true);
    prefs.set("s", "2");
    EXPECT_TRUE(std::holds_alternative<int64_t>(*prefs.value("i")));
    EXPECT_TRUE(std::holds_alternative<double>(*prefs.value("d")));
    EXPECT_TRUE(std::holds_alternative<bool>(*prefs.value("b")));
    EXPECT_TRUE(std::holds_alternative<std::string>(*prefs.value("s")));
    prefs.set("i", "now text");
    EXPECT_EQ(prefs.value("i"), Value(std::string("now text")));
}

TEST(PreferencesTest, NonFiniteDoublesAreRefused) {
    MemoryPreferences prefs;
    EXPECT_THROW(prefs.set("d", std::nan("")), std::invalid_argument);
    EXPECT_THROW(prefs.set("d", std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_FALSE(prefs.contains("d"));
}

TEST(PreferencesTest, SafeFromThreads) {
    MemoryPreferences prefs;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                prefs.set("k" + std::to_string(t), int64_t{i});
                (void)prefs.integer("k" + std::to_string((t + 1) % 4));
            }
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(prefs.integer("k" + std::to_string(t)), 499);
}

} // namespace
} // namespace ondrel
