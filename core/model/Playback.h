#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/session/player/PlayerSession.h"
#include "core/session/vod/VodSession.h"
#include "core/vod/CatalogItem.h"
#include "core/vod/SeriesDetail.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ondrel {

class Engine;
struct ModelContext;

// The playback commands of the model, the one place where playback starts and ends. At most
// one of the live session and the film session exists at a time; a live session of the active
// playlist is reused for later tunes and for a catch-up programme of the channel it shows.
// Main thread only.
class Playback {
public:
    static constexpr const char* kPreviewModeKey = "live_preview_mode";

    struct Setup {
        // Sessions are made through these; without one, nothing of that kind plays.
        PlayerSession::Maker liveSession{};
        VodSession::Maker vodSession{};
        // The engine of every live session, made on first use; none without a player.
        std::function<Engine*()> engine{};
        std::function<const std::vector<const Channel*>&()> visible{};
        std::function<void()> loadPrograms{};
        std::function<void()> loadFavs{};
        std::function<void()> changed{}; // `live` or `vod` changed
    };

    Playback(ModelContext& context, Setup setup);
    ~Playback();

    const std::shared_ptr<PlayerSession>& live() const { return live_; }
    const std::shared_ptr<VodSession>& vod() const { return vod_; }

    void play(const Channel& channel);
    void zap(int step);
    void playCatchUp(const Channel& channel, const EpgEvent& event);
    void playVod(const CatalogItem& item, const std::optional<EpisodeRef>& episode,
                 const std::optional<SeriesDetail>& detail, VodSession::PanelFilms films = {},
                 std::optional<double> from = std::nullopt);
    void endLive();
    // Activation and the reset paths: the film session and the live session end.
    void endSessions() {
        endVod();
        endLive();
    }
    void closeFullscreen();
    // The program quits: the full-window player closes and both sessions end (a film keeps its
    // resume point).
    void endForQuit();
    int previewMode() const;
    // Whether the live subscription exists (it follows `live`).
    bool boundToLive() const { return static_cast<bool>(liveSub_); }

private:
    void endVod();
    // The film and series marks changed: the tabs and pages read them again.
    void catalogChanged();
    void remember(const Channel& channel);
    void bindLive();
    void setLive(std::shared_ptr<PlayerSession> session);
    // Ends the live session and makes one for the channel, not started; none when nothing can
    // play it.
    std::shared_ptr<PlayerSession> replaceLive(const Channel& channel,
                                               const std::optional<EpgEvent>& archive);
    void startLive(std::shared_ptr<PlayerSession> session);
    void setPlaying(std::optional<Channel> channel);
    void setFullscreen(bool on);

    ModelContext& context_;
    Setup setup_;
    std::shared_ptr<PlayerSession> live_;
    std::shared_ptr<VodSession> vod_;
    Published<Channel>::Subscription liveSub_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace ondrel
