#pragma once

#include "app/engine/PlayerStatus.h"
#include "app/live/LiveRows.h"
#include "app/model/KanitModelTarget.h"
#include "app/model/QtEventSource.h"
#include "app/model/QtMainQueue.h"
#include "app/player/LiveSessionObject.h"
#include "app/player/VodSessionObject.h"
#include "core/model/Model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace ondrel {

class AccountExpiries;
class AutoEngine;
class KanitDriver;
class Clock;
class Kanit;
class PlayerController;
class Preferences;
class WorkerPool;

// The application model every screen reads: the published state of AppCore as Qt properties,
// each with its change signal, and the commands the screens and menus call. Main thread only.
class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY phaseChanged)
    Q_PROPERTY(QString gate READ gate NOTIFY gateChanged)
    Q_PROPERTY(bool gateShown READ gateShown NOTIFY gateShownChanged)
    Q_PROPERTY(bool panelChecking READ panelChecking NOTIFY panelCheckingChanged)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY identityChanged)
    Q_PROPERTY(QString deviceKey READ deviceKey NOTIFY identityChanged)
    Q_PROPERTY(QVariantList playlists READ playlists NOTIFY playlistsChanged)
    Q_PROPERTY(qint64 activeId READ activeId NOTIFY activeIdChanged)
    Q_PROPERTY(int channelCount READ channelCount NOTIFY channelsChanged)
    Q_PROPERTY(QStringList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(QString group READ group NOTIFY groupChanged)
    Q_PROPERTY(bool showGroups READ showGroups NOTIFY showGroupsChanged)
    Q_PROPERTY(bool countryOn READ countryOn NOTIFY countryOnChanged)
    Q_PROPERTY(QString countrySel READ countrySel NOTIFY countrySelChanged)
    Q_PROPERTY(int catalogVersion READ catalogVersion NOTIFY catalogVersionChanged)
    Q_PROPERTY(QString busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString themeKey READ themeKey NOTIFY themeKeyChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged)
    Q_PROPERTY(bool guideOpen READ guideOpen WRITE setGuideOpen NOTIFY guideOpenChanged)
    Q_PROPERTY(QString liveSort READ liveSort NOTIFY liveSortChanged)
    Q_PROPERTY(int langTick READ langTick NOTIFY langTickChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(ondrel::LiveSessionObject* live READ live CONSTANT)
    // The player's named states where no session speaks for it.
    Q_PROPERTY(ondrel::PlayerStatus* playerStatus READ playerStatus CONSTANT)
    // The full-window player's overlay (see the block below the commands).
    Q_PROPERTY(QObject* vod READ vod NOTIFY vodChanged)
    Q_PROPERTY(QVariant playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool isFav READ isFav NOTIFY favouritesChanged)

public:
    struct Setup {
        std::optional<std::filesystem::path> dataDir;
        Preferences& prefs;
        const Clock& clock;
        Kanit& kanit;
        std::function<std::string(std::string_view)> text{};
        // The sessions, the PIN and name prompts and the built-in PIN of the model's parts.
        ModelParts::Setup parts{};
    };

    explicit AppModel(Setup setup, QObject* parent = nullptr);
    ~AppModel() override;

    AppCore& core() { return model_->core(); }
    ModelParts& parts() { return model_->parts(); }
    // The live column's channels and group rows, list models that live as long as the model.
    Q_INVOKABLE ondrel::ChannelRows* visibleRows() const { return visibleRows_.get(); }
    Q_INVOKABLE ondrel::GroupRows* groupRows() const { return groupRows_.get(); }
    const ModelState& state() const { return model_->core().state(); }

    QString phase() const;
    QString phaseText() const;
    QString gate() const;
    bool gateShown() const { return model_->core().gateShown(); }
    bool panelChecking() const { return state().panelChecking; }
    QString deviceId() const;
    QString deviceKey() const;
    QVariantList playlists() const;
    // -1 while no playlist is active.
    qint64 activeId() const { return state().activeId.value_or(-1); }
    int channelCount() const { return static_cast<int>(state().channels.size()); }
    QStringList groups() const;
    QString group() const;
    bool showGroups() const { return state().showGroups; }
    bool countryOn() const { return state().countryOn; }
    QString countrySel() const;
    int catalogVersion() const { return static_cast<int>(state().catalogVersion); }
    // Empty while nothing loads.
    QString busy() const;
    QString themeKey() const;
    bool fullscreen() const { return state().fullscreen; }
    void setFullscreen(bool on) { model_->core().setFullscreen(on); }
    // The guide column of the live screen; the live screen and the key handling set it.
    bool guideOpen() const { return guideOpen_; }
    void setGuideOpen(bool open) {
        if (open == guideOpen_) return;
        guideOpen_ = open;
        emit guideOpenChanged();
    }
    QString liveSort() const;
    int langTick() const { return static_cast<int>(state().langTick); }
    // Empty while no notice is shown.
    QString toast() const;
    // The live session of the model, or none; lives as long as the model.
    LiveSessionObject* live() const { return live_.get(); }
    // The engine of the program's one player; absent only when libVLC cannot be started.
    AutoEngine* engine() const { return engine_.get(); }
    // The player itself, for the checks of the program's tests.
    PlayerController* player() const;
    PlayerStatus* playerStatus() const { return playerStatus_.get(); }
    // The self-test run's reach into the window, filled by the window's owner.
    KanitModelTarget::Shell& kanitShell() { return kanitShell_; }

    // The provider account's expiry of a playlist in ms since 1970 once known; the first call
    // for a playlist starts its one background ask of the run. M3U lists and failures have none.
    std::optional<int64_t> listExpiry(const Playlist& playlist);

    // Starts once, when the main window is first shown.
    Q_INVOKABLE void start();
    Q_INVOKABLE void askPanel() { model_->core().askPanel(); }
    Q_INVOKABLE void activate(qint64 playlistId, bool force);
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE void wipeAll() { model_->core().wipeAll(); }
    Q_INVOKABLE void setTheme(const QString& name) { model_->core().setTheme(name.toStdString()); }
    // Playback commands of the menu. Pausing goes through the session that plays (a film, a
    // catch-up programme) and to the player for a live channel; nothing plays, nothing happens.
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void zap(int step) {
        model_->parts().playback().zap(step);
        emit zapRequested(step);
    }
    Q_INVOKABLE void openGroup(const QString& key);
    Q_INVOKABLE void playRow(int row);
    Q_INVOKABLE void closeFullscreen() { model_->parts().playback().closeFullscreen(); }
    // Before the window closes on quitting: the full-window player closes and the sessions end.
    void endPlayback() { model_->parts().playback().endForQuit(); }

    // What the full-window player's overlay reads and calls. Channels and programmes travel as
    // the live session object's maps.
    // The film session's object; none until films play in the full window.
    QObject* vod() const { return vod_->active() ? vod_.get() : nullptr; }
    // The film session's view, bound or not.
    VodSessionObject& filmSession() { return *vod_; }
    // The channel playing in the preview or the full window; undefined when none.
    QVariant playing() const;
    bool isFav() const;
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void say(const QString& text);
    Q_INVOKABLE QString chName(const QVariantMap& channel) const;
    Q_INVOKABLE QVariant nowEvent(const QVariantMap& channel) const;
    Q_INVOKABLE QVariant nextEvent(const QVariantMap& channel) const;
    // Plays the channel of a recent-channels row; an adult one only while adult content is open.
    Q_INVOKABLE void playRecentRow(int row);

signals:
    void phaseChanged();
    void gateChanged();
    void gateShownChanged();
    void panelCheckingChanged();
    void identityChanged();
    void playlistsChanged();
    void activeIdChanged();
    void channelsChanged();
    void groupsChanged();
    void groupChanged();
    void showGroupsChanged();
    void playingChanged();
    void countryIndexChanged();
    void countryOnChanged();
    void countrySelChanged();
    void nowTitlesChanged();
    void programsChanged();
    void catalogVersionChanged();
    void busyChanged();
    void themeKeyChanged();
    void fullscreenChanged();
    void guideOpenChanged();
    void hiddenGroupsChanged();
    void hiddenChannelsChanged();
    void favListsChanged();
    void liveSortChanged();
    void langTickChanged();
    void toastChanged();
    void zapRequested(int step);
    void vodChanged();
    void favouritesChanged();
    void listExpiryChanged();

private:
    void changed(ModelState::Field field);
    void bindLive();
    void bindKanit();

    std::function<std::string(std::string_view)> text_;
    QtMainQueue main_;
    QtEventSource events_;
    // The engine of the program's one player, which owns the player; every session drives it.
    std::shared_ptr<AutoEngine> engine_;
    std::unique_ptr<PlayerStatus> playerStatus_;
    std::unique_ptr<WorkerPool> sessionWorkers_;
    // Outlives the model, whose sessions it follows.
    std::unique_ptr<LiveSessionObject> live_;
    // Follows the model's film session.
    std::unique_ptr<VodSessionObject> vod_ = std::make_unique<VodSessionObject>();
    std::unique_ptr<Model> model_;
    std::unique_ptr<ChannelRows> visibleRows_;
    std::unique_ptr<GroupRows> groupRows_;
    bool guideOpen_ = false;
    // The self-test run: its script and its view of this model; the script holds it weakly.
    Kanit& kanit_;
    KanitModelTarget::Shell kanitShell_;
    std::shared_ptr<KanitModelTarget> kanitTarget_;
    std::unique_ptr<KanitDriver> kanitDriver_;
    // The account page's expiry dates; the worker goes first and lets its asks finish.
    std::unique_ptr<AccountExpiries> expiries_;
    std::unique_ptr<WorkerPool> expiryWorker_;
};

} // namespace ondrel
