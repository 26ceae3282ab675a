/*
 * Serves the account page and the settings sections by forwarding each call to the part of the
 * application model that owns the matter, or to the updater. Model and player signals are folded
 * into the single changed signal, upon which a page reads its values again through the getters.
 * Nothing is cached here, so there is no order in which the getters must be called.
 */
#include "app/settings/AppSettingsSource.h"

#include "app/engine/PlayerStatus.h"
#include "app/model/AppModel.h"
#include "app/update/Updater.h"
#include "core/base/Uuid.h"
#include "core/engine/FitModeSetting.h"

namespace ondrel {

AppSettingsSource::AppSettingsSource(AppModel& model, Preferences& prefs, Updater* updater, QObject* parent)
    : SettingsSource(parent)
    , model_(model)
    , prefs_(prefs)
    , updater_(updater) {
    // The braced list gives the loop variable one type, so a signal of another class or with other
    // parameters cannot join it and needs its own connect.
    for (auto signal : {&AppModel::playlistsChanged, &AppModel::activeIdChanged, &AppModel::busyChanged,
                        &AppModel::panelCheckingChanged, &AppModel::identityChanged,
                        &AppModel::listExpiryChanged, &AppModel::themeKeyChanged})
        connect(&model_, signal, this, &SettingsSource::changed);
    // The fit mode is announced by the player's status and not by the model, hence the separate
    // connection. The status object has to exist by now, as Qt makes no connection from a null
    // sender.
    connect(model_.playerStatus(), &PlayerStatus::fitChanged, this, &SettingsSource::changed);
}

const std::vector<Playlist>& AppSettingsSource::playlists() const {
    return model_.state().playlists;
}

std::optional<int64_t> AppSettingsSource::activeId() const {
    return model_.state().activeId;
}

std::optional<std::string> AppSettingsSource::busy() const {
    return model_.state().busy;
}

bool AppSettingsSource::panelChecking() const {
    return model_.state().panelChecking;
}

std::string AppSettingsSource::deviceId() const {
    return model_.core().identity().mac;
}

std::string AppSettingsSource::deviceKey() const {
    return model_.core().identity().key;
}

std::optional<int64_t> AppSettingsSource::listExpiry(const Playlist& playlist) {
    return model_.listExpiry(playlist);
}

void AppSettingsSource::activate(const Playlist& playlist, bool force) {
    model_.core().activate(playlist, force);
}

void AppSettingsSource::checkPanel() {
    model_.core().askPanel();
}

bool AppSettingsSource::adultUnlocked() const {
    return model_.parts().lock().adultUnlocked();
}

// The lock takes a typed PIN only together with a prompt, so one is made on the spot with a fresh
// id. The action is moved into it, and isNew = false marks the PIN as one to be tested, not
// stored.
void AppSettingsSource::submitPin(const std::string& typed, std::function<void()> action) {
    model_.parts().lock().submitPin(
        AdultLock::PinPrompt{.id = newUuid(), .title = {}, .then = std::move(action), .isNew = false}, typed);
    // Emitted whatever was typed, as the outcome is not looked at here; the page learns it by
    // asking adultUnlocked() again.
    emit changed();
}

bool AppSettingsSource::pinMatches(const std::string& typed) {
    return model_.parts().lock().pinMatches(typed);
}

// Takes the same way through the lock as submitPin(), but with isNew = true and no action to
// follow. It emits nothing itself.
void AppSettingsSource::storeNewPin(const std::string& pin) {
    model_.parts().lock().submitPin(
        AdultLock::PinPrompt{.id = newUuid(), .title = {}, .then = {}, .isNew = true}, pin);
}

void AppSettingsSource::adultModeChanged() {
    model_.parts().lock().adultModeChanged();
}

void AppSettingsSource::setTheme(const std::string& key) {
    model_.core().setTheme(key);
}

void AppSettingsSource::raiseLanguage() {
    AppCore& core = model_.core();
    // The tick is a counter: from 4 it goes to 5, so each call publishes a value that differs from
    // the one before.
    core.publish(ModelState::Field::langTick, &ModelState::langTick, core.state().langTick + 1);
}

// rawValue() turns the stored choice into an int, so that both branches give the page the same
// kind of number.
int AppSettingsSource::fitMode() const {
    // Without a player the stored choice, as the player would take it.
    return model_.engine() ? model_.playerStatus()->fit() : rawValue(FitModeSetting::read(prefs_));
}

void AppSettingsSource::setFit(int mode) {
    model_.playerStatus()->setFit(mode);
}

int AppSettingsSource::previewMode() const {
    return model_.parts().playback().previewMode();
}

void AppSettingsSource::favouritesModeChanged() {
    // The favourites are loaded before the country index is refreshed; swapped, the refresh would
    // run ahead of the load.
    model_.parts().favorites().loadFavs();
    model_.parts().live().refreshCountryIndex();
}

void AppSettingsSource::refreshNow() {
    model_.parts().guide().refreshNow();
}

void AppSettingsSource::wipeAll() {
    model_.core().wipeAll();
}

bool AppSettingsSource::updateEnabled() const {
    // A missing updater reads as a disabled one.
    return updater_ && updater_->enabled();
}

void AppSettingsSource::checkUpdate() {
    if (updater_) updater_->check(true);
}

void AppSettingsSource::say(const std::string& text) {
    model_.say(QString::fromStdString(text));
}

} // namespace ondrel
