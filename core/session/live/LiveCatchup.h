#pragma once

#include "core/base/TimerSource.h"
#include "core/records/Channel.h"
#include "core/records/EpgEvent.h"
#include "core/records/Playlist.h"
#include "core/session/live/StallTicks.h"
#include "core/session/player/PlayerSession.h"
#include "core/session/player/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class Engine;
class EpgStore;
class MainQueue;
class ServerClock;
class XtreamClient;

// Catch-up: a programme of the guide played from the server's archive, its address made for an
// Xtream or an M3U playlist, reopened after stalls and failures within its retry budget, seeked
// by nudges and the scrub bar, and the catch-up panel's programmes. Owned by the live session,
// main thread only.
class LiveCatchup {
public:
    using Mode = PlayerSession::Mode;

    // What catch-up reads of the session, where it publishes and what it asks the session.
    struct Session {
        Engine& engine;
        EpgStore& epg;
        const Playlist& playlist;
        TimerSource& timers;
        MainQueue& main;
        // Runs work off the main thread.
        std::function<void(std::function<void()>)> background;
        const ServerClock& serverClock;
        // The tuned channel.
        std::function<Channel()> channel;
        // The stream identity of a live address.
        std::optional<std::string> (*streamId)(const std::string& url);
        // Wraps work that runs only while the session exists, and the session as a weak owner
        // for work off the main thread.
        std::function<std::function<void()>(std::function<void()>)> whileAlive;
        std::function<std::weak_ptr<const void>()> owner;
        Published<Mode>& mode;
        Published<std::optional<EpgEvent>>& archiveEvent;
        Published<std::optional<std::string>>& archiveError;
        Published<bool>& archiveLoading;
        Published<bool>& archivePaused;
        Published<std::optional<double>>& seekTarget;
        Published<std::vector<EpgEvent>>& archiveRowsCache;
        // The open's state that the live watchdog shares: when to reopen (0: not), when a stall
        // was last sampled, the engine's error count seen and the address that plays.
        int64_t& reopenAt;
        int64_t& lastStallTick;
        int64_t& seenErr;
        std::string& currentUrl;
        // Tunes a pending zap step at once.
        std::function<void()> flushZap;
        // The live screen gives way: the display shows, the live cards and panels close.
        std::function<void()> leaveLive;
        // A programme opened: the picture's fit, the display kept awake and the display's hide.
        std::function<void()> opened;
        std::function<void()> showOsd;
    };

    explicit LiveCatchup(Session session);
    ~LiveCatchup();

    void play(const EpgEvent& event, std::optional<double> resumeAt);
    // One half-second step while a programme plays.
    void tick(int64_t nowMs);
    void nudge(double seconds);
    void togglePause();
    // Seeks at once to a fraction of the programme, dropping a pending relative seek.
    void scrub(double fraction);
    // Lists the channel's replayable programmes for the panel, newest first.
    void listPanel();
    // The session ends: a pending seek is dropped.
    void end();

private:
    // Who starts a programme: the transport's reopen keeps the programme's retry budget.
    enum class Start { chosen, reopen };
    void start(const EpgEvent& event, std::optional<double> resumeAt, Start how);
    void playM3u(const EpgEvent& event, std::optional<double> resumeAt, Start how);
    void enter(const EpgEvent& event, Start how);
    void open(const EpgEvent& event, const std::string& url, std::optional<double> resumeAt);
    void stalled(int64_t nowMs);
    void failed(int64_t nowMs);
    double duration() const;

    Session session_;
    std::unique_ptr<TimerSource::Handle> seekCommit_;
    // Shared with the guide call on its thread, so that call never holds the session.
    const std::shared_ptr<XtreamClient> client_;
    bool retried403_ = false;
    std::optional<double> pendingResume_;
    StallTicks stall_;
    int retries_ = 0;
    int generation_ = 0;
    int panelGeneration_ = 0;
};

} // namespace ondrel
