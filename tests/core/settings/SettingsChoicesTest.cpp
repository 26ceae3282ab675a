/*
 * Checks the choice lists of the settings: which options a section offers, which one is marked for
 * the current state, and how a choice is written back. The helpers combine options() and current()
 * through selected(), as a position or as none. Labels come from a text function that returns the
 * key in angle brackets, so the expectations name keys and do not depend on translations. Some
 * current values come from the preferences and others from the readings passed in, such as the
 * picture format.
 */
#include "core/settings/SettingsChoices.h"

#include "core/prefs/Preferences.h"
#include "core/settings/AdultMode.h"

#include <gtest/gtest.h>
#include <string>

namespace ondrel {
namespace {

std::string keyed(std::string_view key) {
    return "<" + std::string(key) + ">";
}

// Options and current value are matched for the same section, and the result is a position in that
// section's list. Without readings the default ones are used.
std::optional<std::size_t> selectedOn(const Preferences& prefs, std::string_view section,
                                      const SettingsChoices::Readings& readings = {}) {
    return SettingsChoices::selected(SettingsChoices::options(section, keyed),
                                     SettingsChoices::current(section, prefs, readings));
}

// Uses at(), so a position beyond the list throws and fails the test instead of reading past the
// end.
std::string label(std::string_view section, std::size_t at) {
    return SettingsChoices::options(section, keyed).at(at).label;
}

TEST(SettingsChoicesTest, AFreshStoreSelectsTheDefaults) {
    const MemoryPreferences prefs;
    EXPECT_EQ(label("adult", *selectedOn(prefs, "adult")), "<I18n.amPin>");
    EXPECT_EQ(label("osd", *selectedOn(prefs, "osd")), "<I18n.osdLabel.5>");
    EXPECT_EQ(label("bildformat", *selectedOn(prefs, "bildformat")), "<I18n.fitModeFit>");
    EXPECT_EQ(label("kanalliste", *selectedOn(prefs, "kanalliste")), "<I18n.lpOk>");
    EXPECT_EQ(label("favlisten", *selectedOn(prefs, "favlisten")), "<I18n.favListsOne>");
    EXPECT_EQ(label("start", *selectedOn(prefs, "start")), "<Ios.startList>");
    EXPECT_EQ(label("tz", *selectedOn(prefs, "tz")), "<I18n.tzAuto>");
    // The store is empty here, so the language is taken from the readings: "uk" marks the
    // Ukrainian entry, shown under its own name and not through a key.
    EXPECT_EQ(label("lang", *selectedOn(prefs, "lang", {.language = "uk", .fitMode = 0, .previewMode = 1})),
              "Українська");
}

// A value that matches no option marks nothing; it is not moved to the nearest option or to the
// default. Seven seconds, for example, leaves the list without a mark until "10" is stored.
TEST(SettingsChoicesTest, AStoredValueOutsideTheOptionsSelectsNone) {
    MemoryPreferences prefs;
    prefs.set("osdDurationSec", int64_t{7});
    EXPECT_FALSE(selectedOn(prefs, "osd"));
    prefs.set("start_mode", int64_t{4});
    EXPECT_FALSE(selectedOn(prefs, "start"));
    prefs.set("tz_id", "Asia/Tokyo");
    EXPECT_FALSE(selectedOn(prefs, "tz"));
    EXPECT_FALSE(selectedOn(prefs, "bildformat", {.language = "de", .fitMode = 5, .previewMode = 1}));
    // Choosing an option replaces the value and marks it.
    ASSERT_TRUE(SettingsChoices::store("osd", "10", prefs));
    EXPECT_EQ(prefs.integer("osdDurationSec"), 10);
    EXPECT_EQ(label("osd", *selectedOn(prefs, "osd")), "<I18n.osdLabel.10>");
}

// Choices arrive as text but are stored in the type of their key: "2" becomes the integer 2 and
// "true" a boolean, while language and zone stay text. Comparing whole values, not converted ones,
// is what catches a wrong type.
TEST(SettingsChoicesTest, ValuesAreStoredInTheirKeysAndTypes) {
    MemoryPreferences prefs;
    ASSERT_TRUE(SettingsChoices::store("kanalliste", "2", prefs));
    EXPECT_EQ(prefs.value("live_preview_mode"), Preferences::Value(int64_t{2}));
    ASSERT_TRUE(SettingsChoices::store("favlisten", "true", prefs));
    EXPECT_EQ(prefs.value("multi_fav_lists"), Preferences::Value(true));
    ASSERT_TRUE(SettingsChoices::store("start", "1", prefs));
    EXPECT_EQ(prefs.value("start_mode"), Preferences::Value(int64_t{1}));
    ASSERT_TRUE(SettingsChoices::store("lang", "fa", prefs));
    EXPECT_EQ(prefs.text("app_lang"), "fa");
    ASSERT_TRUE(SettingsChoices::store("tz", "Europe/Istanbul", prefs));
    EXPECT_EQ(prefs.text("tz_id"), "Europe/Istanbul");
    ASSERT_TRUE(SettingsChoices::store("tz", "", prefs));
    EXPECT_EQ(prefs.text("tz_id"), "");
    ASSERT_TRUE(SettingsChoices::store("adult", "hidden", prefs));
    EXPECT_TRUE(AdultMode::hides(prefs));
    EXPECT_EQ(label("adult", *selectedOn(prefs, "adult")), "<I18n.amHidden>");
}

TEST(SettingsChoicesTest, AValueNotOfferedIsNotStored) {
    MemoryPreferences prefs;
    EXPECT_FALSE(SettingsChoices::store("osd", "7", prefs));
    EXPECT_FALSE(SettingsChoices::store("lang", "xx", prefs));
    EXPECT_FALSE(SettingsChoices::store("tz", "Mars/Olympus", prefs));
    EXPECT_FALSE(SettingsChoices::store("bildformat", "1", prefs)) << "the player stores the picture format";
    // The store is still empty after all four refusals, so a refused choice writes nothing under
    // any key.
    EXPECT_TRUE(prefs.keys().empty());
}

TEST(SettingsChoicesTest, TheZonesInTheirOrderWithTheSystemFirst) {
    const auto zones = SettingsChoices::options("tz", keyed);
    // Stops the test on a wrong count, since the loop below uses the same index for the six
    // expected rows.
    ASSERT_EQ(zones.size(), 6u);
    const char* expected[][2] = {{"", "<I18n.tzAuto>"},
                                 {"Europe/Vienna", "<I18n.tzVienna>"},
                                 {"Europe/Istanbul", "<I18n.tzIstanbul>"},
                                 {"Europe/Berlin", "<I18n.tzBerlin>"},
                                 {"Europe/London", "<I18n.tzLondon>"},
                                 {"UTC", "<I18n.tzUtc>"}};
    for (std::size_t i = 0; i < zones.size(); ++i) {
        EXPECT_EQ(zones[i].value, expected[i][0]);
        EXPECT_EQ(zones[i].label, expected[i][1]);
    }
}

TEST(SettingsChoicesTest, TheLanguagesUnderTheirOwnNamesInTheMenusOrder) {
    const auto names = SettingsChoices::options("lang", keyed);
    std::string codes;
    for (const auto& name : names)
        codes += name.value + " ";
    EXPECT_EQ(codes, "de en tr sr hr ro ar hu uk fa fr pl sq ru sk bg ");
    // Index 4 is "hr" and index 9 is "fa" in the order above. These labels are the languages' own
    // names, without the angle brackets that the text function would add.
    EXPECT_EQ(names[4].label, "Bosanski / Hrvatski");
    EXPECT_EQ(names[9].label, "فارسی");
}

} // namespace
} // namespace ondrel
