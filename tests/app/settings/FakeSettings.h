/*
 * Stands in for the settings source, with public fields for the state and two logs for what
 * happened. Actions go to one log and messages for the user to the other. Some actions also change
 * state: the theme and a new PIN are written to the preferences, a right PIN unlocks, the fit is
 * kept and a wipe empties the store. The rest leave a line alone, so a test must set further
 * effects itself.
 */
#pragma once

#include "app/settings/SettingsSource.h"
#include "core/model/PinHash.h"
#include "core/prefs/Preferences.h"

#include <map>
#include <string>
#include <vector>

namespace ondrel::test {

// A settings source in memory that records what the pages call, in order. The PIN is checked
// and kept as the model's lock does: the built-in "8514" until a hashed one is stored.
class FakeSettings final : public SettingsSource {
public:
    // Mutable because the const prefs() gives out a writable reference.
    mutable MemoryPreferences preferences;
    std::vector<Playlist> lists;
    std::optional<int64_t> active;
    std::optional<std::string> busyText;
    bool checking = false;
    std::string mac = "00:1A:2B:3C:4D:5E";
    std::string key = "K7Q2-94XD-ZL0P";
    // End times by playlist id, on the same time scale as the test's clock; a list missing here
    // has no known end.
    std::map<int64_t, int64_t> expiries;
    bool unlocked = false;
    int fit = 0;
    bool withUpdater = false;
    std::vector<std::string> calls;
    std::vector<std::string> said;

    Preferences& prefs() const override { return preferences; }
    const std::vector<Playlist>& playlists() const override { return lists; }
    std::optional<int64_t> activeId() const override { return active; }
    std::optional<std::string> busy() const override { return busyText; }
    bool panelChecking() const override { return checking; }
    std::string deviceId() const override { return mac; }
    std::string deviceKey() const override { return key; }
    std::optional<int64_t> listExpiry(const Playlist& playlist) override {
        // A playlist without an id is treated like one missing from the map, so both give no
        // expiry and the optional is never read empty.
        const auto found = playlist.id ? expiries.find(*playlist.id) : expiries.end();
        return found == expiries.end() ? std::nullopt : std::optional<int64_t>(found->second);
    }
    // Leaves the active id as it was: after "activate Alt" the fake still names the former list as
    // active.
    void activate(const Playlist& playlist, bool force) override {
        calls.push_back("activate " + playlist.name + (force ? " forced" : ""));
    }
    void checkPanel() override { calls.push_back("check panel"); }

    bool adultUnlocked() const override { return unlocked; }
    // A wrong PIN ends in a message and the action is dropped. With the right one the lock opens
    // and the change is announced before the action runs, so the action already finds the unlocked
    // state.
    void submitPin(const std::string& typed, std::function<void()> action) override {
        if (!pinMatches(typed)) {
            say("<I18n.falschePin>");
            return;
        }
        unlocked = true;
        emit changed();
        action();
    }
    bool pinMatches(const std::string& typed) override {
        // The stored text may be a hash, so the comparison is left to PinHash instead of comparing
        // strings.
        return PinHash::matches(preferences.text("adult_pin").value_or("8514"), typed);
    }
    void storeNewPin(const std::string& pin) override {
        // What is kept is the protected form; the typed PIN itself is not written to the store.
        preferences.set("adult_pin", *PinHash::protect(pin));
        say("<I18n.gespeichert>");
    }
    void adultModeChanged() override { calls.push_back("adult mode changed"); }
    void setTheme(const std::string& name) override {
        preferences.set("theme_scheme", name);
        calls.push_back("theme " + name);
    }
    void raiseLanguage() override { calls.push_back("language"); }
    int fitMode() const override { return fit; }
    void setFit(int mode) override {
        fit = mode;
        calls.push_back("fit " + std::to_string(mode));
    }
    int previewMode() const override {
        // Only a stored 2 gives mode 2; a missing key or another number falls back to 1.
        return preferences.contains("live_preview_mode") && preferences.integer("live_preview_mode") == 2 ? 2
                                                                                                          : 1;
    }
    void favouritesModeChanged() override { calls.push_back("favourites reloaded"); }
    void refreshNow() override { calls.push_back("refresh now"); }
    void wipeAll() override {
        calls.push_back("wipe");
        // Really empties the store, so a test can tell an erased setting from a mere call.
        preferences.removeAll();
    }
    bool updateEnabled() const override { return withUpdater; }
    void checkUpdate() override { calls.push_back("update check manual"); }
    void say(const std::string& text) override { said.push_back(text); }
};

} // namespace ondrel::test
