/*
 * Checks how the fit mode is read from and written to the preferences. Reading accepts whatever
 * type is stored, converts it to a whole number and limits it to the existing modes, so a damaged
 * or foreign value still gives a usable mode. Writing stores the plain integer, which the same
 * reader must turn back into the same mode.
 */
#include "core/engine/FitModeSetting.h"

#include "core/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <variant>

namespace ondrel {
namespace {

struct StoredCase {
    const char* name;
    std::optional<Preferences::Value> stored; // absent: nothing under the key
    FitMode expected;
};

// Every reader of the fit mode takes a stored value through this one rule.
TEST(FitModeSettingTest, ReadsAStoredValueClampedIntoTheThreeModes) {
    // The limit must apply before any narrowing: 1 << 32 cut to 32 bits would be 0 and read as fit
    // instead of fill. Fractions lose their decimals, so 1.7 gives zoom, and text that is not a
    // number falls back to fit.
    const StoredCase cases[] = {
        {"absent", std::nullopt, FitMode::fit},
        {"fit", Preferences::Value{int64_t{0}}, FitMode::fit},
        {"zoom", Preferences::Value{int64_t{1}}, FitMode::zoom},
        {"fill", Preferences::Value{int64_t{2}}, FitMode::fill},
        {"one above", Preferences::Value{int64_t{3}}, FitMode::fill},
        {"far above", Preferences::Value{int64_t{7}}, FitMode::fill},
        {"largest", Preferences::Value{std::numeric_limits<int64_t>::max()}, FitMode::fill},
        {"one below", Preferences::Value{int64_t{-1}}, FitMode::fit},
        {"smallest", Preferences::Value{std::numeric_limits<int64_t>::min()}, FitMode::fit},
        {"beyond 32 bits", Preferences::Value{int64_t{1} << 32}, FitMode::fill},
        {"text", Preferences::Value{std::string("1")}, FitMode::zoom},
        {"text above", Preferences::Value{std::string("9")}, FitMode::fill},
        {"not a number", Preferences::Value{std::string("zoom")}, FitMode::fit},
        {"fraction", Preferences::Value{1.7}, FitMode::zoom},
        {"flag", Preferences::Value{true}, FitMode::zoom},
    };
    for (const StoredCase& c : cases) {
        MemoryPreferences prefs;
        // Visiting passes the held type itself to set, so text, fractions and flags are stored as
        // such and not as integers.
        if (c.stored)
            std::visit([&](const auto& value) { prefs.set(FitModeSetting::kKey, value); }, *c.stored);
        EXPECT_EQ(FitModeSetting::read(prefs), c.expected) << c.name;
    }
}

TEST(FitModeSettingTest, WritesTheModeAsItsIntegerUnderTheStoredKey) {
    MemoryPreferences prefs;
    for (FitMode mode : kAllFitModes) {
        FitModeSetting::write(prefs, mode);
        // The literal key and the 64-bit integer type are both part of the stored format, so the
        // check does not go through kKey.
        EXPECT_EQ(prefs.value("video_fit_mode"), Preferences::Value{int64_t{rawValue(mode)}});
        EXPECT_EQ(FitModeSetting::read(prefs), mode);
    }
}

} // namespace
} // namespace ondrel
