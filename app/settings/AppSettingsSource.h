/*
 * Declares the SettingsSource that connects the settings pages with the running application. It
 * holds no state of its own beyond the three objects it was given, and keeps to thin forwarding
 * calls.
 */
#pragma once

#include "app/settings/SettingsSource.h"

namespace ondrel {

class AppModel;
class Updater;

// The account page's and sections' source over the application model and the updater.
class AppSettingsSource final : public SettingsSource {
    Q_OBJECT

public:
    // All outlive this; without an updater there is no update check.
    AppSettingsSource(AppModel& model, Preferences& prefs, Updater* updater, QObject* parent = nullptr);

    Preferences& prefs() const override { return prefs_; }
    const std::vector<Playlist>& playlists() const override;
    std::optional<int64_t> activeId() const override;
    std::optional<std::string> busy() const override;
    bool panelChecking() const override;
    std::string deviceId() const override;
    std::string deviceKey() const override;
    std::optional<int64_t> listExpiry(const Playlist& playlist) override;
    void activate(const Playlist& playlist, bool force) override;
    void checkPanel() override;

    bool adultUnlocked() const override;
    // The action goes into the lock's prompt, so it should not capture locals of the caller by
    // reference.
    void submitPin(const std::string& typed, std::function<void()> action) override;
    bool pinMatches(const std::string& typed) override;
    // The PIN is passed on as given; neither its length nor its characters are checked here.
    void storeNewPin(const std::string& pin) override;
    void adultModeChanged() override;

    void setTheme(const std::string& key) override;
    void raiseLanguage() override;
    // The mode is the same raw number that setFit() takes.
    int fitMode() const override;
    void setFit(int mode) override;
    int previewMode() const override;
    void favouritesModeChanged() override;
    void refreshNow() override;
    void wipeAll() override;

    bool updateEnabled() const override;
    void checkUpdate() override;
    void say(const std::string& text) override;

private:
    AppModel& model_;
    // Read here for the fit mode while there is no player, otherwise only handed out.
    Preferences& prefs_;
    // Not owned and may be null, unlike the references above, so each use tests it first.
    Updater* updater_;
};

} // namespace ondrel
