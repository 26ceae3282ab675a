#pragma once

#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/records/Playlist.h"
#include "core/session/channel/RecentChannel.h"
#include "core/session/player/Published.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class Engine;
class CatalogStore;
class EpgStore;

// The live and catch-up session of the player window, as the application model drives it:
// one playlist, one engine, tuned to one channel at a time. The session itself is built on
// this; the model makes it through a Maker, starts it, tunes it and ends it. Main thread only.
class PlayerSession {
public:
    enum class Mode { live, archive };

    // A zap neighbour and its running programme.
    struct Neighbour {
        Channel channel{};
        std::optional<EpgEvent> event{};
        friend bool operator==(const Neighbour&, const Neighbour&) = default;
    };
    struct ZapNav {
        Neighbour prev{};
        Neighbour next{};
        friend bool operator==(const ZapNav&, const ZapNav&) = default;
    };

    // Creates the session of one playlist over the engine, starting at the channel; with an
    // archive programme it opens that past programme instead of the live stream. Nothing plays
    // before start().
    using Maker = std::function<std::shared_ptr<PlayerSession>(
        Engine& engine, CatalogStore& store, EpgStore& epg, const Playlist& playlist, const Channel& channel,
        const std::optional<EpgEvent>& archive)>;

    virtual ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // Plays the archive programme when one was given, else tunes the starting channel with the
    // on-screen display shown; starts the half-second tick and the system media controls.
    virtual void start() = 0;
    // Stops the tick, measurements, pending tasks and the network watcher, stops the engine and
    // releases the display-sleep claim. The session is not used afterwards.
    virtual void end() = 0;
    // Tunes a live channel: mode live, `channel` set, the start channel remembered unless the
    // channel or its group is adult, its stream opened.
    virtual void playChannel(const Channel& channel, bool showOsd) = 0;
    // A past programme of the current channel in catch-up mode, optionally from a second.
    virtual void playCatchUp(const EpgEvent& event, std::optional<double> resumeAt) = 0;
    // Steps through the current group's channels in the full-window player; nothing in
    // catch-up mode or while the controls are locked.
    virtual void zap(int step) = 0;
    // Moves the catch-up position by signed seconds, within 0 and the programme's length.
    virtual void archiveNudge(double seconds) = 0;
    virtual void archiveTogglePause() = 0;
    // The rows of the recent-channels panel.
    virtual std::vector<RecentChannel> recentRows() const = 0;

    const Playlist playlist;
    Engine& engine;

    Published<Mode> mode{Mode::live};
    Published<Channel> channel;
    Published<std::optional<ZapNav>> zapNav;
    Published<std::optional<double>> seekTarget;
    Published<std::optional<EpgEvent>> archiveEvent;
    Published<bool> archiveLoading{false};
    Published<std::optional<std::string>> archiveError;
    // The engine's position and length in seconds, as the catch-up band shows them; refreshed
    // on the session's tick in catch-up mode, the length absent while the engine knows none.
    Published<double> position{0};
    Published<std::optional<double>> length;

protected:
    PlayerSession(Engine& engine, Playlist playlist, Channel channel);
    // Publishes the engine's position and length where either moved.
    void publishPosition();
};

} // namespace ondrel
