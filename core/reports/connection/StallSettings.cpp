/*
 * Holds the table of the nine switches and the logic on top of it: reading and writing them
 * through a Kv store, combining them, and turning a change into calls on Effects. An Id is an
 * index into the table, which supplies the preference key and the default for get and set. For a
 * front end that watches preferences, onPrefChanged maps the changed key back to its Id, reads the
 * current value and hands both to onChanged.
 */
#include "core/reports/connection/StallSettings.h"

#include "core/prefs/Preferences.h"

namespace ondrel::StallSettings {

namespace {

struct Row {
    std::string_view name;
    std::string_view key;
    bool defaultValue;
};

// Row order must match the declaration order of Id, because row() uses the enum value as index:
// METERED_TEST is 8 and so the last row. The keys name stored settings, so renaming one would make
// a user's earlier choice read as unset.
constexpr std::array<Row, 9> ROWS{{
    {"BARS", "st_bars", true},
    {"BARS_HOLD", "st_bars_hold", true},
    {"MEASURE", "st_measure", true},
    {"HINTS", "st_hints", true},
    {"BACKGROUND", "st_bg", true},
    {"AUTO_COPY", "st_autocopy", true},
    {"HISTORY", "st_history", true},
    {"REPORT", "st_report", true},
    {"METERED_TEST", "st_metered_test", false},
}};

const Row& row(Id id) {
    return ROWS[static_cast<size_t>(id)];
}

} // namespace

std::string_view name(Id id) {
    return row(id).name;
}

std::optional<Id> idFromName(std::string_view name) {
    // The comparison is exact, so "BARS" is found while "bars" and the key "st_bars" give
    // std::nullopt.
    for (const Id id : allCases)
        if (row(id).name == name) return id;
    return std::nullopt;
}

std::string_view key(Id id) {
    return row(id).key;
}

bool defaultValue(Id id) {
    return row(id).defaultValue;
}

bool Defaults::getBool(std::string_view key, bool defaultValue) {
    // Checking for presence first keeps a stored false apart from a switch never written, which
    // takes the default.
    return ud_.contains(key) ? ud_.flag(key) : defaultValue;
}

void Defaults::putBool(std::string_view key, bool value) {
    ud_.set(key, value);
}

bool get(Kv& store, Id id) {
    return store.getBool(key(id), defaultValue(id));
}

void set(Kv& store, Id id, bool value) {
    store.putBool(key(id), value);
}

bool backgroundMeasureAllowed(Kv& store, bool metered) {
    // Both switches go into locals first, because && alone would skip reading the history when the
    // background switch is off.
    const bool background = get(store, Id::BACKGROUND);
    const bool history = get(store, Id::HISTORY);
    return background && history && !metered;
}

bool backgroundEffective(bool background, bool history) {
    return background && history;
}

bool backgroundIdleByHistory(bool background, bool history) {
    return background && !history;
}

bool visibleInUi(bool) {
    return true;
}

bool komfortTileShown(bool) {
    return true;
}

} // namespace ondrel::StallSettings

namespace ondrel::StallSettingsEffects {

using StallSettings::Id;

void onChanged(Id id, bool value, Effects& effects) {
    switch (id) {
    case Id::BARS_HOLD:
        effects.barsHoldChanged(value);
        break;
    case Id::MEASURE:
        // Only switching off needs a reaction here; switching on triggers no call.
        if (!value) effects.measuringOff();
        break;
    case Id::BACKGROUND:
        if (!value) effects.backgroundOff();
        break;
    case Id::HISTORY:
        if (!value) clearHistory(effects);
        break;
    case Id::METERED_TEST:
        if (!value) effects.meteredTestsOff();
        break;
    // These four have no effect to set off. They are listed instead of using a default label, so
    // that a compiler can warn when a new Id is not handled.
    case Id::BARS:
    case Id::HINTS:
    case Id::AUTO_COPY:
    case Id::REPORT:
        break;
    }
}

void clearHistory(Effects& effects) {
    effects.clearSpeedHistory();
    effects.clearReportHistory();
    effects.clearSentenceState();
}

void onPrefChanged(std::optional<std::string_view> key, StallSettings::Kv& store, Effects& effects) {
    if (!key) return;
    // The stamp's value does not matter, only that it changed. Switching the history off through
    // VerbindungActions writes both "st_history" and this key, so a front end that forwards both
    // changes runs the clearing twice, and the effects must bear that.
    if (*key == CLEAR_NONCE_KEY) {
        clearHistory(effects);
        return;
    }
    if (*key == MANUAL_TEST_KEY) return;
    for (const Id id : StallSettings::allCases) {
        if (StallSettings::key(id) == *key) {
            // The value is read from the store now, so the store must already hold the change. A
            // removed key reads as its default: removing "st_metered_test" acts like switching it
            // off.
            onChanged(id, StallSettings::get(store, id), effects);
            return;
        }
    }
}

} // namespace ondrel::StallSettingsEffects
