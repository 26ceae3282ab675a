#pragma once

#include "app/engine/MediaCounters.h"
#include "app/engine/QtTimerSource.h"
#include "core/engine/Engine.h"

#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace ondrel {

class Clock;
class PlayerController;
class Preferences;
class VLCErrorWatch;

// The engine over one player: the player's only engine, made with it, which every session of
// that player drives in turn and which alone receives the player's state changes and log.
// Main thread only.
class AutoEngine final : public Engine {
public:
    enum class Kind { vlc };

    explicit AutoEngine(PlayerController& controller, const Clock& clock, TimerSource& timers = qtTimers());
    // The engine of a player of its own, which lives as long as the engine.
    AutoEngine(std::unique_ptr<PlayerController> player, const Clock& clock,
               TimerSource& timers = qtTimers());
    ~AutoEngine() override;

    // A new player and its engine; `silent` keeps the player's sound at 0. Throws
    // std::runtime_error when libVLC cannot be started.
    static std::shared_ptr<AutoEngine> withOwnPlayer(Preferences& preferences, const Clock& clock,
                                                     bool silent);

    void open(const StreamItem& item) override;
    void stop() override;
    void seek(double toSeconds) override;
    void setPaused(bool paused) override;
    std::optional<std::vector<uint8_t>> sampleLuma(int w, int h) override;

    int volume() const override;
    void setVolume(int volume) override;
    FitMode fitMode() const override;
    void setFitMode(FitMode mode) override;

    PlayerController& pc() const { return pc_; }
    Kind kind() const { return Kind::vlc; }
    const PlaybackState& state() const override { return state_; }
    double position() const override { return position_; }
    std::optional<double> duration() const override { return duration_; }
    bool isSeekable() const override { return isSeekable_; }
    const StreamInfo& streamInfo() const override { return streamInfo_; }
    const std::optional<StreamItem>& current() const override { return current_; }
    const std::optional<ErrorBucket>& errorBucket() const override { return errorBucket_; }
    int64_t errorSeq() const override { return errorSeq_; }
    bool firstFrame() const override { return firstFrame_; }
    const std::vector<MediaTrack>& audioTracks() const override { return audioTracks_; }
    const std::vector<MediaTrack>& subtitleTracks() const override { return subtitleTracks_; }
    int selectedAudioTrack() const override { return selectedAudioTrack_; }
    int selectedSubtitleTrack() const override { return selectedSubtitleTrack_; }
    // Selects the track on the player; the choice shows at once, and the next tick reads the
    // player's own again.
    void setSelectedAudioTrack(int id) override;
    void setSelectedSubtitleTrack(int id) override;
    VLCErrorWatch& watch() const { return *watch_; }

    // The player as the views bind it: its video item's source and its published state.
    QObject* playerObject() const;
    // Any player as the views bind it, for code that only names it; none for none.
    static QObject* objectOf(PlayerController* player);
    // The direct commands of the keys and menus, carried out on the player past the sessions.
    void togglePause();
    void toggleMute();
    void skip(int seconds);
    // Stops the player; the engine's own state follows the player's reports.
    void stopPlayer();
    // Whether the player's media is a live stream (also while it has none).
    bool playsLive() const;

    // The player's state hook and one firing of the half-second ticker.
    void vlcStateChanged(int vlcState);
    void tick() override;

    static QString rawText(Kind kind);
    // The player library's version text, as the about page names it.
    static std::string libraryVersion();

private:
    struct Anchor {
        AutoEngine* engine;
    };

    void startTicker();
    void refreshTracks();
    void moveTo(const PlaybackState& state, const char* traceLine);
    void classifyError();

    // Declared first, so that it goes last: what else the engine holds may still reach it.
    std::unique_ptr<PlayerController> ownPlayer_;
    PlayerController& pc_;
    const Clock& clock_;
    TimerSource& timers_;
    // The player's hook and the ticker hold the engine through this; it dies with the engine.
    std::shared_ptr<Anchor> anchor_;
    // After an open refused its address, until the next open: the player's states of the media
    // it left go nowhere.
    bool statesIgnored_ = false;

    PlaybackState state_ = PlaybackState::idle();
    double position_ = 0;
    std::optional<double> duration_;
    bool isSeekable_ = false;
    StreamInfo streamInfo_;
    MediaCounters counters_;
    std::optional<StreamItem> current_;
    std::optional<ErrorBucket> errorBucket_;
    int64_t errorSeq_ = 0;
    bool firstFrame_ = false;
    int64_t openedAtMs_ = 0;
    std::unique_ptr<TimerSource::Handle> ticker_;
    std::shared_ptr<VLCErrorWatch> watch_;
    std::vector<MediaTrack> audioTracks_;
    std::vector<MediaTrack> subtitleTracks_;
    int selectedAudioTrack_ = -1;
    int selectedSubtitleTrack_ = -1;
    std::optional<int64_t> snapAtMs_; // absent: the distant past
    std::optional<std::vector<uint8_t>> snapLast_;
    QSize snapSize_{0, 0};
};

} // namespace ondrel
