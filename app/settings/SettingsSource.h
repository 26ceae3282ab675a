#pragma once

#include "core/records/Playlist.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class Preferences;

// What the account page and the inline sections read of the application model and call on it.
// The program's is over the application model; tests hand in their own. Main thread.
class SettingsSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual Preferences& prefs() const = 0;
    virtual const std::vector<Playlist>& playlists() const = 0;
    virtual std::optional<int64_t> activeId() const = 0;
    virtual std::optional<std::string> busy() const = 0;
    virtual bool panelChecking() const = 0;
    virtual std::string deviceId() const = 0;
    virtual std::string deviceKey() const = 0;
    // The provider account's expiry in ms since 1970, once known; asks for it at most once.
    virtual std::optional<int64_t> listExpiry(const Playlist& playlist) = 0;
    virtual void activate(const Playlist& playlist, bool force) = 0;
    virtual void checkPanel() = 0;

    virtual bool adultUnlocked() const = 0;
    // The PIN typed for a locked action: the lock's own check, its toast, then the action.
    virtual void submitPin(const std::string& typed, std::function<void()> action) = 0;
    virtual bool pinMatches(const std::string& typed) = 0;
    // The lock keeps a new PIN as a salted hash and tells the user.
    virtual void storeNewPin(const std::string& pin) = 0;
    virtual void adultModeChanged() = 0;

    virtual void setTheme(const std::string& key) = 0;
    virtual void raiseLanguage() = 0;
    virtual int fitMode() const = 0;
    virtual void setFit(int mode) = 0;
    virtual int previewMode() const = 0;
    virtual void favouritesModeChanged() = 0;
    virtual void refreshNow() = 0;
    virtual void wipeAll() = 0;

    virtual bool updateEnabled() const = 0;
    virtual void checkUpdate() = 0;
    virtual void say(const std::string& text) = 0;

signals:
    // Any value above changed.
    void changed();
};

} // namespace ondrel
