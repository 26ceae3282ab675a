#include "core/prefs/DefaultsKv.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>

using namespace ondrel;

TEST(DefaultsKv, PreferencesReadOnlyTexts) {
    MemoryPreferences preferences;
    DefaultsKv kv(preferences);
    preferences.set("number", 5);
    preferences.set("flag", true);
    preferences.set("text", std::string("5"));
    EXPECT_EQ(kv.getString("number"), std::nullopt);
    EXPECT_EQ(kv.getString("flag"), std::nullopt);
    EXPECT_EQ(kv.getString("absent"), std::nullopt);
    EXPECT_EQ(kv.getString("text"), "5");
    kv.putString("text", "");
    EXPECT_EQ(preferences.text("text"), "");
}

TEST(DefaultsKv, PreferencesRevisionFollowsEveryChangeOfTheStore) {
    MemoryPreferences preferences;
    DefaultsKv kv(preferences);
    auto last = kv.revision();
    const auto moved = [&] {
        const auto now = kv.revision();
        const bool changed = now != last;
        last = now;
        return changed;
    };
    kv.putString("a", "x");
    EXPECT_TRUE(moved());
    kv.putString("a", "x"); // the same value changes nothing
    EXPECT_FALSE(moved());
    preferences.set("other", 1);
    EXPECT_TRUE(moved());
    preferences.remove("absent");
    EXPECT_FALSE(moved());
    preferences.remove("a");
    EXPECT_TRUE(moved());
    preferences.removeAll();
    EXPECT_TRUE(moved());
}
