/*
 * Checks the stall settings from stored value to side effect. A setting is read through Defaults
 * from the preferences, and its built-in default applies only while its key is absent.
 * StallSettingsEffects turns a change into calls on an Effects object, replaced here by
 * RecordingEffects, which notes the calls in order. onPrefChanged is told only the key and looks
 * up the value itself, so a new value must be stored before it is called.
 */
#include "core/reports/connection/StallSettings.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ondrel;
using StallSettings::Id;

TEST(StallSettings, KeysNamesAndDefaults) {
    const struct {
        Id id;
        const char* name;
        const char* key;
        bool on;
    } rows[] = {
        {Id::BARS, "BARS", "st_bars", true},
        {Id::BARS_HOLD, "BARS_HOLD", "st_bars_hold", true},
        {Id::MEASURE, "MEASURE", "st_measure", true},
        {Id::HINTS, "HINTS", "st_hints", true},
        {Id::BACKGROUND, "BACKGROUND", "st_bg", true},
        {Id::AUTO_COPY, "AUTO_COPY", "st_autocopy", true},
        {Id::HISTORY, "HISTORY", "st_history", true},
        {Id::REPORT, "REPORT", "st_report", true},
        {Id::METERED_TEST, "METERED_TEST", "st_metered_test", false},
    };
    // Stops the test at once if a setting is added without a row, since the loop uses one index
    // for both lists. The rows must therefore keep the order of allCases.
    ASSERT_EQ(std::size(rows), StallSettings::allCases.size());
    MemoryPreferences prefs;
    StallSettings::Defaults store(prefs);
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(StallSettings::allCases[i], rows[i].id);
        EXPECT_EQ(StallSettings::name(rows[i].id), rows[i].name);
        EXPECT_EQ(StallSettings::key(rows[i].id), rows[i].key);
        EXPECT_EQ(StallSettings::defaultValue(rows[i].id), rows[i].on);
        EXPECT_EQ(StallSettings::idFromName(rows[i].name), rows[i].id);
        EXPECT_EQ(StallSettings::get(store, rows[i].id), rows[i].on) << rows[i].name; // empty store
        // Names and keys are separate: "st_bars" is a valid key but is refused as a name.
        EXPECT_EQ(StallSettings::idFromName(rows[i].key), std::nullopt);
    }
    EXPECT_EQ(StallSettings::idFromName("bars"), std::nullopt);
    EXPECT_TRUE(prefs.keys().empty()); // reading writes nothing
}

TEST(StallSettings, StoredValuesAreReadAsFlags) {
    MemoryPreferences prefs;
    StallSettings::Defaults store(prefs);
    // This equals the default, so only the step to true below proves that the stored value is
    // used.
    prefs.set("st_metered_test", false);
    EXPECT_FALSE(StallSettings::get(store, Id::METERED_TEST));
    prefs.set("st_metered_test", true);
    EXPECT_TRUE(StallSettings::get(store, Id::METERED_TEST));
    // Values of other types are converted: the integer 0 counts as off and the text "YES" as on.
    // Text that is not understood gives off although BARS is on by default, because the default no
    // longer applies once something is stored.
    prefs.set("st_bars", int64_t{0});
    EXPECT_FALSE(StallSettings::get(store, Id::BARS));
    prefs.set("st_bars", std::string("YES"));
    EXPECT_TRUE(StallSettings::get(store, Id::BARS));
    prefs.set("st_bars", std::string("nonsense"));
    EXPECT_FALSE(StallSettings::get(store, Id::BARS)); // any stored value counts, read as a flag

    StallSettings::set(store, Id::HINTS, false);
    // Looks into the preferences directly, to prove that the write used the right key and stored a
    // bool.
    EXPECT_EQ(prefs.value("st_hints"), Preferences::Value(false));
    EXPECT_FALSE(StallSettings::get(store, Id::HINTS));
}

// Measuring in the background needs the background and history settings on and the second argument
// false. Each block changes one of these from the allowed state.
TEST(StallSettings, BackgroundRules) {
    MemoryPreferences prefs;
    StallSettings::Defaults store(prefs);
    EXPECT_TRUE(StallSettings::backgroundMeasureAllowed(store, false));
    EXPECT_FALSE(StallSettings::backgroundMeasureAllowed(store, true));
    prefs.set("st_history", false);
    EXPECT_FALSE(StallSettings::backgroundMeasureAllowed(store, false));
    // History is switched on again so that st_bg alone is to blame for the next refusal.
    prefs.set("st_history", true);
    prefs.set("st_bg", false);
    EXPECT_FALSE(StallSettings::backgroundMeasureAllowed(store, false));

    EXPECT_TRUE(StallSettings::backgroundEffective(true, true));
    EXPECT_FALSE(StallSettings::backgroundEffective(true, false));
    // Background on with history off, the pair that was not effective just above, is what this
    // function reports; with background off it stays false, since history is then not the cause.
    EXPECT_TRUE(StallSettings::backgroundIdleByHistory(true, false));
    EXPECT_FALSE(StallSettings::backgroundIdleByHistory(false, false));
    EXPECT_FALSE(StallSettings::backgroundIdleByHistory(true, true));
    EXPECT_TRUE(StallSettings::visibleInUi(false));
    EXPECT_TRUE(StallSettings::komfortTileShown(false));
}

namespace {

// Records a short word per call in one list, so a comparison checks which effects ran, how often
// and in what order.
struct RecordingEffects final : StallSettingsEffects::Effects {
    std::vector<std::string> calls;
    void measuringOff() override { calls.push_back("measuringOff"); }
    void meteredTestsOff() override { calls.push_back("meteredTestsOff"); }
    void backgroundOff() override { calls.push_back("backgroundOff"); }
    void clearSpeedHistory() override { calls.push_back("speed"); }
    void clearReportHistory() override { calls.push_back("report"); }
    void clearSentenceState() override { calls.push_back("sentences"); }
    // The value becomes part of the word because this effect is called for both directions.
    void barsHoldChanged(bool value) override { calls.push_back(value ? "hold:on" : "hold:off"); }
    void manualTestRequested() override { calls.push_back("manual"); }
};

using Calls = std::vector<std::string>;

} // namespace

// Apart from BARS_HOLD, only switching off has an effect in these rows; switching on again brings
// nothing back. HISTORY clears three stores, in a fixed order. The last four rows show settings
// that need no call when switched off.
TEST(StallSettingsEffects, OnChanged) {
    const struct {
        Id id;
        bool value;
        Calls calls;
    } cases[] = {
        {Id::BARS_HOLD, true, {"hold:on"}},
        {Id::BARS_HOLD, false, {"hold:off"}},
        {Id::MEASURE, false, {"measuringOff"}},
        {Id::MEASURE, true, {}},
        {Id::BACKGROUND, false, {"backgroundOff"}},
        {Id::BACKGROUND, true, {}},
        {Id::HISTORY, false, {"speed", "report", "sentences"}},
        {Id::HISTORY, true, {}},
        {Id::METERED_TEST, false, {"meteredTestsOff"}},
        {Id::METERED_TEST, true, {}},
        {Id::BARS, false, {}},
        {Id::HINTS, false, {}},
        {Id::AUTO_COPY, false, {}},
        {Id::REPORT, false, {}},
    };
    for (const auto& c : cases) {
        RecordingEffects effects;
        StallSettingsEffects::onChanged(c.id, c.value, effects);
        EXPECT_EQ(effects.calls, c.calls) << StallSettings::name(c.id) << " " << c.value;
    }
}

// No key, an unknown key and a setting that still reads as on must all leave the effects
// untouched. The same recorder serves every step, so a stray call at any point would show in the
// next comparison.
TEST(StallSettingsEffects, OnPrefChanged) {
    MemoryPreferences prefs;
    StallSettings::Defaults store(prefs);
    RecordingEffects effects;
    StallSettingsEffects::onPrefChanged(std::nullopt, store, effects);
    StallSettingsEffects::onPrefChanged("st_manual_test", store, effects);
    StallSettingsEffects::onPrefChanged("st_unknown", store, effects);
    StallSettingsEffects::onPrefChanged("st_history", store, effects); // stored on (absent)
    EXPECT_EQ(effects.calls, Calls{});
    // The same key was reported just before without effect; only the stored false makes the
    // difference.
    prefs.set("st_history", false);
    StallSettingsEffects::onPrefChanged("st_history", store, effects);
    EXPECT_EQ(effects.calls, (Calls{"speed", "report", "sentences"}));
    // Emptied because the next step expects the same three words, which would otherwise be there
    // already.
    effects.calls.clear();
    // This key belongs to no setting in the table above and clears the history with nothing stored
    // under it.
    StallSettingsEffects::onPrefChanged("st_clear_nonce", store, effects);
    EXPECT_EQ(effects.calls, (Calls{"speed", "report", "sentences"}));
}
