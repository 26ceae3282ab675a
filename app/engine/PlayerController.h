#pragma once

#include "app/engine/MediaStatistics.h"
#include "app/engine/PlayerHandOff.h"
#include "app/engine/ThreadInbox.h"
#include "app/engine/VlcHandles.h"
#include "core/engine/TrackInfo.h"

#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class Clock;
class Preferences;
class StreamRelay;
class VideoView;
class VLCErrorWatch;

// The program's one wrapper of the libVLC media player and its video view. It opens URLs
// with the program's media options, publishes the player's state, position, length, volume,
// mute, fit mode and technical chips, and carries out the direct commands of the interface.
// It is the program's one door to libVLC: the engine reads and drives the player only
// through it. Everything runs on the main thread; the player's notifications and log
// messages are posted there first. Stops and changes of media run on a thread of their own
// (they wait for libVLC's input thread); while one runs, the controller leaves the player
// alone: reads answer as for a player without media, commands wait or are dropped, and the
// notifications of the media it left are ignored.
class PlayerController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(qint64 timeMs READ timeMs NOTIFY timeMsChanged)
    Q_PROPERTY(qint64 lengthMs READ lengthMs NOTIFY lengthMsChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(int fit READ fit WRITE setFit NOTIFY fitChanged)
    Q_PROPERTY(QStringList tech READ tech NOTIFY techChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)

public:
    enum class State { idle, opening, buffering, playing, paused, error, ended };
    Q_ENUM(State)

    // The player states its notifications carry.
    struct VlcState {
        static constexpr int stopped = 0;
        static constexpr int opening = 1;
        static constexpr int buffering = 2;
        static constexpr int ended = 3;
        static constexpr int error = 4;
        static constexpr int playing = 5;
        static constexpr int paused = 6;
    };

    // One entry of the player's audio or subtitle list.
    struct TrackEntry {
        int id = 0;
        QString name;
        friend bool operator==(const TrackEntry&, const TrackEntry&) = default;
    };

    using MediaStatistics = ondrel::MediaStatistics;

    // What a pending resume position does once a time notification arrives.
    enum class ResumeAction { wait, drop, seek };

    // `silent` is the self-test mode's silent switch: the player's sound stays at 0.
    // Throws std::runtime_error when libVLC cannot be started.
    explicit PlayerController(Preferences& preferences, const Clock& clock, bool silent = false,
                              QObject* parent = nullptr);
    ~PlayerController() override;

    State state() const { return state_; }
    qint64 timeMs() const { return timeMs_; }
    qint64 lengthMs() const { return lengthMs_; }
    int volume() const { return volume_; }
    bool muted() const { return muted_; }
    int fit() const { return fit_; }
    QStringList tech() const { return tech_; }
    bool live() const { return live_; }

    // Called by the engine only: opens and plays; `startMs` of 1 or more is a resume position
    // for non-live media. `extraOptions` go on this one media after the usual ones.
    void open(const QUrl& url, bool live, const QString& name, int64_t startMs,
              const QStringList& extraOptions = {});
    void stop();
    void togglePause();
    void toggleMute();
    void setVolume(int volume);
    void skip(int seconds);
    void seek(int64_t toMs);
    void setFit(int mode);
    // Applies the fit mode with the last surface size.
    void applyFit();
    // Sends the sound to no device at all, for a player that is never heard; before the
    // first open.
    void useNoSoundDevice();

    // The player's lists, read on every call; the audio list leaves out its switch-off entry.
    std::vector<TrackEntry> audioTracks() const;
    std::vector<TrackEntry> subTracks() const;
    int currentAudioTrack() const;
    int currentSubtitleTrack() const;
    void setCurrentAudioTrack(int id);
    void setCurrentSubtitleTrack(int id);

    // The player itself, as the engine reads and drives it.
    bool hasMedia() const { return media_ != nullptr; }
    // Whether a stop or a change of media is still running on the hand-off thread.
    bool handingOff() const { return settled_ != requested_; }
    bool isPlaying() const;
    void play();
    void pause();
    bool isSeekable() const;
    // The player's position in milliseconds, -1 while it has none.
    int64_t currentTimeMs() const;
    void setCurrentTimeMs(int32_t ms);
    // The length of the media of the last open in milliseconds; 0 or less while unknown.
    int64_t mediaLengthMs() const;
    // None while the player gives no counters (no media).
    std::optional<MediaStatistics> mediaStatistics() const;
    // The size of the decoded picture; empty while there is none.
    QSize videoSize() const;
    bool hasVideoOutput() const;
    // -1 while the player has no media or none can be read.
    int audioTrackCount() const;
    int outputVolume() const;
    // The track information of the media of the last open (empty without one) and the
    // player's selectable tracks, switch-off entries included.
    std::vector<TrackInfo> trackInformation() const;
    TrackChoices audioChoices() const;
    TrackChoices subtitleChoices() const;

    QSizeF surfaceSize() const { return surfaceSize_; }
    void setSurfaceSize(QSizeF size) { surfaceSize_ = size; }
    // The player itself, for settings made before the first open; a read of it waits while a
    // hand-off runs (see handingOff()).
    libvlc_media_player_t* mp() const { return player_.get(); }
    libvlc_instance_t* instance() const { return instance_.get(); }
    // The media of the last open; stays after a stop.
    libvlc_media_t* media() const { return media_.get(); }
    VideoView& view() const { return *view_; }
    // Makes the watch the library's only log receiver; the controller keeps it alive. The
    // library's messages are copied on its threads and handed to the watch on the main
    // thread; those copied before this call are dropped. None stops the library's log.
    void setLogWatch(std::shared_ptr<VLCErrorWatch> watch);

    // Installed by the engine; called on the main thread for every state notification,
    // before the published state changes.
    std::function<void(int vlcState)> engineState;

    // The player's notifications, handled on the main thread.
    void handleStateNotification(int vlcState);
    void handleTimeNotification(int64_t timeMs);

    int64_t openedAtMs() const { return openedAtMs_; }
    bool firstFrameLogged() const { return firstFrameLogged_; }
    int64_t pendingStartMs() const { return pendingStartMs_; }

    // Rules, without the player.
    static QStringList instanceOptions();
    static QStringList mediaOptions(bool live);
    // The preference that bounds a manifest (an HLS playlist, a DASH manifest) in bytes, and
    // the bound when it is absent or below 1.
    static constexpr const char* manifestLimitKey = "hls_playlist_max_bytes";
    static size_t manifestLimit(int64_t stored);
    static QString rawText(State state);
    static State mappedState(int vlcState, bool playerPlaying, State current);
    static ResumeAction resumeAction(int64_t pendingStartMs, int64_t lengthMs);
    // Whether a time notification moves the published position and length.
    static bool timeMoved(int64_t timeMs, int64_t lengthMs, int64_t publishedTimeMs,
                          int64_t publishedLengthMs);
    static std::optional<int64_t> skipTarget(int64_t timeMs, int64_t lengthMs, int seconds);
    static std::optional<QString> fitGeometry(QSizeF surface);
    static QStringList techChips(const QString& video, const QString& audio, bool settled);
    static QString masked(const QUrl& url);
    static std::vector<TrackEntry> trackEntries(const TrackChoices& choices, bool dropSwitchOff);

signals:
    void stateChanged();
    void timeMsChanged();
    void lengthMsChanged();
    void volumeChanged();
    void mutedChanged();
    void fitChanged();
    void techChanged();
    void liveChanged();
    // A track selection was changed through the controller.
    void tracksChanged();

private:
    // What the library's log callback holds: the controller whose inbox its copies go to, the
    // level it copies and the count of receiver changes, which tells copies made for an earlier
    // receiver.
    // Below every level of the watch's scale: nothing is copied.
    static constexpr int kNoWatchLevel = -1;
    struct LogRelay {
        PlayerController* controller = nullptr;
        std::atomic<int> level{1};
        std::atomic<uint64_t> epoch{0};
    };

    // What the player's notification callback holds: the controller and the generation of the
    // hand-off whose media the player now plays, set by the hand-off thread.
    struct EventRelay {
        PlayerController* controller = nullptr;
        std::atomic<uint64_t> generation{0};
    };

    static void eventCallback(const libvlc_event_t* event, void* data);
    // A notification of the player that came with that hand-off generation.
    void playerState(uint64_t generation, int vlcState);
    void playerTime(uint64_t generation, int64_t timeMs);
    // A hand-off is done: the player may be read and driven again once the last one is.
    void handOffSettled(uint64_t generation);
    void applyWantedVolume();
    static void logCallback(void* data, int vlcLevel, const vlc_log_t* context, const char* format,
                            va_list arguments);
    void deliverLog(uint64_t epoch, const std::string& message, int level, const std::string& module);
    bool hasAudioOutput() const;
    void applyVolume(int64_t volume);
    void updateSourceAspect();
    void setState(State state);
    void setTimeMs(int64_t ms);
    void setLengthMs(int64_t ms);
    void setTech(QStringList chips);

    Preferences& preferences_;
    const Clock& clock_;
    const bool silent_;

    State state_ = State::idle;
    int64_t timeMs_ = 0;
    int64_t lengthMs_ = 0;
    int volume_ = 100;
    bool muted_ = false;
    int fit_ = 0;
    QStringList tech_;
    QSizeF surfaceSize_{0, 0};
    bool live_ = true;
    int64_t openedAtMs_ = 0;
    bool firstFrameLogged_ = false;
    int64_t pendingStartMs_ = 0;
    bool sourceAspectKnown_ = false;
    // Hand-offs asked for and done; notifications of the asked one that came while it ran.
    uint64_t requested_ = 0;
    uint64_t settled_ = 0;
    std::vector<int> waitingStates_;

    // Destroyed in reverse order: the hand-off thread (which stops the player and ends), the
    // media, then the player, then the view it drew into, the library, the log watch and the
    // relays the library's callbacks hold, and last the inbox its notifications and log copies
    // wait in.
    ThreadInbox inbox_;
    // Made at the first network open; outlives the player that reads through it.
    std::unique_ptr<StreamRelay> relay_;
    std::shared_ptr<VLCErrorWatch> logWatch_;
    LogRelay logRelay_;
    EventRelay eventRelay_;
    bool logInstalled_ = false;
    VlcInstance instance_;
    std::unique_ptr<VideoView> view_;
    VlcPlayer player_;
    VlcMedia media_;
    std::unique_ptr<PlayerHandOff> handOff_;
};

} // namespace ondrel
