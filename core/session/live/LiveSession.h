#pragma once

#include "core/base/MainQueueLink.h"
#include "core/base/TimerSource.h"
#include "core/engine/ErrorBucket.h"
#include "core/engine/StreamInfo.h"
#include "core/health/link/LinkHealth.h"
#include "core/health/netpath/NetPath.h"
#include "core/health/stall/StallProbeController.h"
#include "core/records/Channel.h"
#include "core/records/ChannelList.h"
#include "core/records/EpgEvent.h"
#include "core/records/Playlist.h"
#include "core/reports/quality/QualityResult.h"
#include "core/reports/report/LoadedLatencyProbe.h"
#include "core/reports/report/ReportBoxModel.h"
#include "core/reports/report/ReportFlow.h"
#include "core/reports/stall/Sentence.h"
#include "core/reports/status/StatusLine.h"
#include "core/session/channel/ChannelKey.h"
#include "core/session/channel/RecentChannel.h"
#include "core/session/live/SignalBarsHold.h"
#include "core/session/live/StallCard.h"
#include "core/session/live/StartTimes.h"
#include "core/session/parts/LiveParts.h"
#include "core/session/parts/StallShared.h"
#include "core/session/player/PlayerSession.h"
#include "core/session/player/Published.h"
#include "core/session/retry/RetryBadge.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ondrel {

class CatalogStore;
class Clock;
class EpgStore;
class LiveBackgroundProbe;
class LiveConnectionReport;
class LiveStallDiagnosis;
class MainQueue;
class Preferences;
class BackgroundSchedule;
class ReportHistoryStore;
class ServerClock;
class StallChain;
class LiveCatchup;
class LiveLinkState;
class LiveNowNext;
class LiveWatchdog;
class LiveZapping;
class LivePictureWatch;
class SuspectCopies;

// The live and catch-up session of the player window: one playlist, tuned to one channel at a
// time over the one engine. It keeps the stream playing, remembers the last and recent channels
// and the channels' technical chips, and publishes what the live screen and the overlay draw.
// Its half-second tick polls the engine; nothing is pushed to it. Made through make(), used on
// the main thread only.
class LiveSession final : public PlayerSession, public std::enable_shared_from_this<LiveSession> {
public:
    // What the session uses of the program around it.
    struct Services {
        Preferences& prefs;
        const Clock& clock;
        TimerSource& timers;
        MainQueue& main;
        // Runs work off the main thread.
        std::function<void(std::function<void()>)> background;
        // The network-path monitor of the session, made like the program's shared one; none:
        // no path updates.
        std::function<std::unique_ptr<NetPathMonitor>()> pathMonitor{};
        // Holds (true) or releases (false) the display awake for an owner.
        std::function<void(const void* owner, bool hold)> keepAwake{};
        // The time as the servers count it; the process's server clock by default.
        const ServerClock* serverClock = nullptr;
        // Runs work on a thread of its own at once (the speed tests); none: the program's.
        std::function<void(std::function<void()>)> spawn{};
        // Writes a developer line to the system log; syslog(3) by default.
        std::function<void(const std::string&)> systemLog{};
        // The text of LUMA_PROBE; by default the process's, read once.
        std::function<std::optional<std::string>()> lumaProbe{};
        // The report's second test; by default over the speed-test host of the settings, none
        // without one.
        std::function<std::optional<LoadedLatencyProbe>()> loadedLatency{};
        // The schedule of the background tests; the process's by default.
        BackgroundSchedule* schedule = nullptr;
        // When the program started, epoch ms: how long it has run is read against `clock`;
        // the process's start by default.
        std::optional<int64_t> processStartWallMs{};
    };

    using StallCard = ondrel::StallCard;
    using StallShared = ondrel::StallShared;

    static constexpr const char* kLastChannelKey = "last_channel_id";
    static constexpr const char* kLastGroupKey = "last_group";
    static constexpr const char* kLastLogoKey = "last_logo";
    static constexpr const char* kBadgePrefix = "badge_";
    // The stored ids whose chips are kept, newest first; older ones lose their "badge_" key.
    static constexpr const char* kBadgeOrderKey = "badge_recent";
    static constexpr size_t kChipsKept = 1000;
    static constexpr std::chrono::milliseconds kTickInterval{500};
    static constexpr int kArchiveOsdSeconds = 10;
    static constexpr int kLockBadgeSeconds = 3;
    // A burst of zap steps tunes only its last channel, this long after the last step.
    static constexpr std::chrono::milliseconds kZapDelay{240};

    // Plays nothing; reads the playlist's channels on a background task that keeps the session
    // alive until it ends and starts the network-path monitor.
    static std::shared_ptr<LiveSession> make(Engine& engine, CatalogStore& store, EpgStore& epg,
                                             const Playlist& playlist, const Channel& channel,
                                             const std::optional<EpgEvent>& archive, Services services,
                                             LiveParts parts = {});
    ~LiveSession() override;

    void start() override;
    void end() override;
    void playChannel(const Channel& channel, bool showOsd) override;
    void playCatchUp(const EpgEvent& event, std::optional<double> resumeAt) override;
    void zap(int step) override;
    void archiveNudge(double seconds) override;
    void archiveTogglePause() override;
    // Catch-up (LiveCatchup): seeks at once to a fraction of the programme, dropping a pending
    // relative seek.
    void archiveScrub(double fraction);
    // Opens the catch-up panel and lists the channel's replayable programmes, newest first.
    void openArchivePanel();
    std::vector<RecentChannel> recentRows() const override;

    // Opens a source of the tuned channel, or adopts the engine's running stream; an address
    // that is not well formed opens nothing.
    void openSource(const std::string& raw);
    // Reopens the current source; without resetTimes it keeps its start time and counters.
    void reopenLive(bool silent, bool resetTimes);
    // Switches to a copy of the tuned channel.
    void open(const Channel& copy, bool http, bool remember);
    // The stream identity of a live address: its last path part without extension, when the
    // path holds "/live/".
    static std::optional<std::string> streamId(const std::string& url);
    static std::string chip(const std::string& description);
    std::vector<std::string> chips() const;
    void writeChips();
    void refreshFav();
    void beginSystemMedia() {}
    void pushSystemMedia(bool force);

    // Zapping (LiveZapping): tunes a pending zap step at once.
    void flushZap();
    // A short clock time of Unix milliseconds in the interface language and the program's zone.
    static std::string shortTime(int64_t ms);

    // The channel whose stream plays: a copy's when one plays, else the tuned one.
    Channel playingCh() const;
    // The catalog channel of a recent row; none when it left the catalog.
    std::optional<Channel> recentChannel(const RecentChannel& row) const;
    void openRecent();

    // The on-screen display and the control lock.
    void showLiveOsd();
    void tapVideo();
    void relock();
    void setOsdVisible(bool visible);
    int osdSeconds() const;

    // One half-second step; the session's timer drives it, tests and benchmarks call it.
    void tick();

    // The live watchdog (LiveWatchdog): progress, errors, stalls, ends of stream and a first
    // open that takes too long, answered by a copy, a reopen with back-off or the refusal
    // policy's stop.
    void tickLive(int64_t nowMs);
    void onProgress(int64_t nowMs);
    void onError(const ErrorBucket& bucket, int64_t nowMs);
    // The user's retry after the refusal handling stopped.
    void manualRetry();
    // The no-answer card's action: a retry while the refusal handling has stopped.
    bool activateCard();
    const StartTimes& startTimes() const;

    // The topics below are objects of their own that the session owns; these members forward
    // to them (LiveSessionTopics.cpp).

    // Stall diagnosis and its card (LiveStallDiagnosis): the tick's stall step, a tune's new
    // context and the network path.
    void stallTick();
    void stallContextChanged();
    void stallPathUpdate(const NetPath& path);
    // The program's threads for the speed tests, each started at once at a low priority.
    static void spawnMeasurement(std::function<void()> work);
    StallChain& stallChain();
    StallProbeController& stallProbe();
    int64_t stallCid() const;
    const StallShared& stallShared() const;
    int64_t stallBeganAt() const;
    int stallId() const;
    int64_t stallMediaStartAt() const;
    const std::optional<ChainDecision>& pendingDecision() const;
    // Rebuilt and published only when it changed.
    void refreshStallCard();

    // Connection report (LiveConnectionReport): checked once after a stall ends, its box
    // published for the status cards, its second test run on a worker.
    void scheduleReportCheck();
    void runReportCheck();
    void reportBoxMore();
    void reportBoxClosed();
    const std::optional<ReportFlow::Outcome>& reportOutcome() const;
    ReportHistoryStore& reportStore();
    bool secondTestRunning() const;
    int64_t reportPlayingSince() const;
    int64_t reportCheckAt() const;
    int64_t reportEpisodeId() const;

    // Background speed test (LiveBackgroundProbe): on the schedule of process uptime, only while
    // nothing plays; and the user's manual results while the session runs.
    void bgAbortCheck();
    void backgroundProbeDone(const std::shared_ptr<SpeedProbe::Handle>& handle,
                             const SpeedProbe::Result& result, const std::optional<std::string>& key);
    bool backgroundRunning() const;
    int64_t bgLastEndAt() const;

    bool stopped() const { return stopped_; }
    bool online() const { return online_; }
    bool catalogLoaded() const { return catalogLoaded_; }
    bool tickerRunning() const { return ticker_ != nullptr; }
    const ChannelKey& key() const { return key_; }
    std::function<bool()> keepsPlayingOnEnd = [] { return false; };

    CatalogStore& store;
    EpgStore& epg;
    const std::optional<EpgEvent> initialArchive;
    const int fit;

    Published<bool> favOn{false};
    Published<std::optional<EpgEvent>> event;
    Published<std::optional<EpgEvent>> nextEvent;
    Published<bool> identityResolved{false};
    Published<std::vector<std::string>> cachedChips;
    Published<bool> osdVisible{false};
    Published<std::optional<RetryBadge>> badge;
    Published<bool> everPlayed{false};
    Published<bool> connectCard{false};
    Published<bool> noAnswer{false};
    Published<bool> locked{false};
    Published<bool> lockBadge{false};
    Published<bool> recentPanel{false};
    Published<bool> subsPanel{false};
    Published<std::vector<RecentChannel>> recent;
    Published<bool> archivePanel{false};
    Published<bool> archivePaused{false};
    Published<std::map<std::string, std::string>> nowTitles;
    Published<std::optional<std::string>> linkText;
    Published<int> linkStalls{0};
    Published<QualityResult> quality;
    Published<bool> barsPill{false};
    Published<bool> refusalStopped{false};
    Published<std::optional<Sentence>> statusSentence;
    Published<std::optional<int>> httpCode;
    Published<std::optional<int>> debugLastHttp;
    Published<int> debugErrors{0};
    Published<int> debugOpens{0};
    Published<std::optional<std::string>> sourceChId;
    Published<std::vector<EpgEvent>> archiveRowsCache;
    Published<std::optional<StallCard>> stallCard;
    Published<std::optional<ReportBoxModel::Box>> reportBox;

    // Read by the tests of the tuning rules.
    const std::string& ownUrl() const { return ownUrl_; }
    const std::string& currentUrl() const { return currentUrl_; }
    const std::string& currentRaw() const { return currentRaw_; }
    bool firstFrameSeen() const { return firstFrameSeen_; }
    bool timedOut() const { return timedOut_; }
    bool containerApplied() const { return containerApplied_; }
    const std::vector<Channel>& allChannels() const { return allChannels_; }

    // Frozen picture and wrong copy (LivePictureWatch): the watch's step and what its tests
    // read of it.
    void k100Tick(const StreamInfo& info);
    void stopMainWatch();
    std::function<bool(const Channel&)> suspectFor(const Channel& channel);
    SuspectCopies& suspects();
    SuspectCopies& mainSuspects();
    const std::optional<std::string>& mainWatchUrl() const;
    const std::optional<std::string>& copyWatchUrl() const;
    std::optional<double> refKbpsEma() const;
    static constexpr int kLumaWidth = 32;
    static constexpr int kLumaHeight = 18;

    // Link rate, quality and bars (LiveLinkState): the tick's engine snapshot gives the link
    // rate, the quality level and whether the signal-bars pill shows.
    void sampleLinkRate();
    void sampleQuality(const StreamInfo& info);
    void refreshBarsPill();
    // The pill shows at once; hidden, it fades out over this many milliseconds.
    static constexpr int kBarsPillFadeMs = static_cast<int>(SignalBarsHold::FADE_MS);

private:
    struct Token {
        explicit Token() = default;
    };

public:
    LiveSession(Token, Engine& engine, CatalogStore& store, EpgStore& epg, const Playlist& playlist,
                const Channel& channel, const std::optional<EpgEvent>& archive, Services services,
                LiveParts parts);

private:
    void attachParts();
    void startCatalogRead();
    void startPathMonitor();
    void pathUpdate(const NetPath& path);
    int64_t playlistId() const { return playlist.id.value_or(0); }
    int64_t now() const;
    void setChannel(const Channel& channel);
    void rememberLast(const Channel& channel);
    std::vector<std::string> storedChips(const std::string& channelId) const;
    void keepChipsOf(const std::string& storedId);
    // openSource for an address already found well formed where it entered the session.
    void openCheckedSource(const std::string& raw);
    void openItem(const std::string& url);
    void applyFit();
    void armHide(int seconds);
    void osdChanged(bool visible);
    template <class F>
    std::function<void()> weakly(F work);

    Services services_;
    // The measuring threads reach the main queue through it; closed when the session goes.
    const std::shared_ptr<MainQueueLink> mainLink_ = std::make_shared<MainQueueLink>(services_.main);
    LiveParts parts_;
    const ChannelKey key_;

    // Session core.
    bool stopped_ = false;
    std::unique_ptr<TimerSource::Handle> ticker_;
    bool online_ = true;
    int smCount_ = 0;
    std::unique_ptr<NetPathMonitor> pathMonitor_;

    // Tuning.
    std::string ownUrl_;
    std::string currentUrl_;
    std::string currentRaw_;
    bool adoptRunning_ = false;
    ChannelList allChannels_;
    std::unordered_map<std::string, size_t> byStoredId_;               // address-holding ids by their hash
    std::map<std::optional<std::string>, std::vector<size_t>> groups_; // by number within each
    bool catalogLoaded_ = false;
    int favGen_ = 0;
    bool containerApplied_ = false;
    bool nonMediaMoveUsed_ = false;
    int64_t ownReconnectAt_ = 0;

    // Zapping.
    std::unique_ptr<LiveZapping> makeZapping();
    std::unique_ptr<LiveZapping> zapping_;
    void refreshZapNav();

    // Now and next.
    std::unique_ptr<LiveNowNext> makeNowNext();
    std::unique_ptr<LiveNowNext> nowNext_;
    void loadEpg(const Channel& channel);
    void prefetchNowTitles();

    // On-screen display and lock.
    std::unique_ptr<TimerSource::Handle> hideTask_;
    std::unique_ptr<TimerSource::Handle> lockTask_;

    // Frozen picture and wrong copy.
    std::unique_ptr<LivePictureWatch> makePictures();
    const std::unique_ptr<LivePictureWatch> pictures_;

    // Link rate, quality and bars.
    std::unique_ptr<LiveLinkState> makeLink();
    const std::unique_ptr<LiveLinkState> link_;
    // The link's stall record, which the background test reads.
    const LinkHealth& linkHealth_;

    // Catch-up.
    std::unique_ptr<LiveCatchup> makeCatchup();
    std::unique_ptr<LiveCatchup> catchup_;

    // The open's state that the watchdog shares with the tuning, catch-up and the stall
    // diagnosis.
    int64_t lastHttpAt_ = -1;
    int64_t lastProgressMono_ = 0;
    bool everProgressed_ = false;
    int64_t reopenAt_ = 0;
    int64_t lastStallTick_ = 0;
    int64_t seenErr_ = 0;
    bool timedOut_ = false;
    bool firstFrameSeen_ = false;

    // The topics, made with the session and wired to it (LiveSessionTopics.cpp).
    void makeTopics();
    // The watchdog and its retries.
    std::unique_ptr<LiveWatchdog> makeWatchdog();
    std::unique_ptr<LiveWatchdog> watchdog_;

    static std::optional<std::string> hostOf(const std::string& url);
    std::unique_ptr<LiveStallDiagnosis> stall_;
    std::unique_ptr<LiveConnectionReport> report_;
    std::unique_ptr<LiveBackgroundProbe> backgroundProbe_;
};

// Work that runs only while the session still exists; it does not keep the session alive.
template <class F>
std::function<void()> LiveSession::weakly(F work) {
    return [weak = weak_from_this(), work = std::move(work)]() mutable {
        if (const std::shared_ptr<LiveSession> self = weak.lock()) work(*self);
    };
}

} // namespace ondrel
