#pragma once

#include "core/base/MainQueueLink.h"
#include "core/health/connectivity/ConnectivityAudit.h"
#include "core/health/netpath/NetPath.h"
#include "core/health/netpath/NetWatch.h"
#include "core/health/netpath/ReportTransport.h"
#include "core/health/speed/MeteredCounting.h"
#include "core/health/speed/VerdictOutcome.h"
#include "core/health/stall/ChainCtx.h"
#include "core/health/stall/StallChain.h"
#include "core/health/stall/StallProbeController.h"
#include "core/health/stall/VerdictClass.h"
#include "core/health/trace/StallTickRing.h"
#include "core/health/trace/StreamRate.h"
#include "core/reports/connection/VerbindungActions.h"
#include "core/reports/stall/SentenceGate.h"
#include "core/session/live/StallCard.h"
#include "core/session/overlay/ShortTimeText.h"
#include "core/session/parts/LiveParts.h"
#include "core/session/parts/StallShared.h"
#include "core/session/player/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ondrel {

class Clock;
class Engine;
class Preferences;
class ReportHistoryStore;

// The live session's stall diagnosis and its card: the tick's stall step, a tune's new context
// and the network path, over the lazily made chain, audit, sentence gate and stall-time probe;
// the card is rebuilt and published only when it changed. Main thread; owned by the session,
// whose published card it writes.
class LiveStallDiagnosis {
public:
    // What the diagnosis reads of the session, taken fresh at each step.
    struct Facts {
        bool archive = false; // a catch-up programme plays
        bool stopped = false;
        bool everProgressed = false;
        bool refusalStopped = false;
        bool firstFrameSeen = false;
        bool online = true;
        bool locked = false;
        int64_t lastProgressMono = 0;
        int64_t lastHttpAt = -1;
        std::optional<int> lastHttp; // the last HTTP status of the source
        std::string channelId;
        std::string currentRaw;
        std::string currentUrl;
    };
    // The session's side: its facts, and what the stall step tells the connection report and
    // the background test.
    struct Link {
        std::function<Facts()> facts;
        // No copy of the tuned channel is left to try.
        std::function<bool()> copiesExhausted;
        // The connection report: the stream plays, was interrupted, resumed after a stall,
        // the tick's turn, and a new context.
        std::function<void(int64_t nowMs)> playing;
        std::function<void()> interrupted;
        std::function<void()> resumed;
        std::function<void(int64_t nowMs)> reportTick;
        std::function<void()> contextEnded;
        // The report's history store when it was made; none before.
        std::function<ReportHistoryStore*()> historyStore;
        // The background test: stops a running one (true when one ran), and when one last ended.
        std::function<bool()> cancelBackground;
        std::function<int64_t()> backgroundEndedAt;
    };
    struct Services {
        Preferences& prefs;
        const Clock& clock;
        Engine& engine;
        LiveParts& parts;
        // The speed tests' threads.
        const std::function<void(std::function<void()>)>& spawn;
        std::shared_ptr<MainQueueLink> main;
        Published<std::optional<StallCard>>& card;
    };

    LiveStallDiagnosis(Services services, Link link);

    void tick();
    void contextChanged();
    void pathUpdate(const NetPath& path);
    void refreshCard();
    // Stores "st_budget" and "st_episode".
    void persistChain();
    // A speed test's result: its bytes count against the budget; a full one tells the gate.
    void addTestBytes(int64_t bytes);
    void onFullTest(bool normal);

    StallChain& chain();
    ConnectivityAudit& audit();
    SentenceGate& gate();
    StallProbeController& probe();
    int64_t cid() const;
    bool setting(std::string_view key, bool fallback) const;
    static std::optional<std::string> hostOf(const std::string& url);

    const StallShared& shared() const { return *shared_; }
    int64_t beganAt() const { return beganAt_; }
    int id() const { return id_; }
    int64_t mediaStartAt() const { return mediaStartAt_; }
    const std::optional<ChainDecision>& pendingDecision() const { return pendingDecision_; }
    StallTrace lastTrace() const { return lastTrace_; }
    // The network path as the last update gave it.
    const std::optional<std::string>& netKey() const { return netKeyNow_; }
    ReportTransport transport() const { return netTransport_; }
    bool metered() const { return netMetered_; }
    // The last classified verdict of a full test, when it was made (wall ms, 0: none) and on
    // which network.
    const std::optional<VerdictOutcome>& lastVerdict() const { return lastVerdict_; }
    const std::optional<VerdictClass>& lastVerdictClass() const { return lastVerdictClass_; }
    int64_t lastVerdictWall() const { return lastVerdictWall_; }
    const std::optional<std::string>& lastVerdictNet() const { return lastVerdictNet_; }
    // The texts' formatter, made before the first tick.
    void warmTexts(int64_t wallMs, const std::string& language) { shortTimeText_(wallMs, language); }

private:
    void onConfirmed(const Facts& facts, int64_t stallAt, int64_t nowMs);
    void onVerdictStarted();
    void onVerdictResult(const StallProbeController::Outcome& outcome);
    void endStall(int64_t nowMs, bool resumed);
    void markMeteredVerdict();
    int meteredVerdictsToday() const;
    // A history clear stamped since the last look: the open episode and the gates forget.
    void applyHistoryClear();
    std::shared_ptr<ConnectivityAudit> sharedAudit();
    void refreshCard(const Facts& facts);
    // Work for any thread that posts `work` to the main thread, where it runs only while the
    // diagnosis still exists.
    std::function<void()> onMain(std::function<void(LiveStallDiagnosis&)> work);

    Services services_;
    Link link_;
    // Dies with the diagnosis: posted work checks it.
    const std::shared_ptr<char> alive_ = std::make_shared<char>();

    const std::shared_ptr<StallShared> shared_ = std::make_shared<StallShared>();
    std::unique_ptr<StallChain> chain_;
    std::shared_ptr<ConnectivityAudit> audit_;
    std::unique_ptr<SentenceGate> gate_;
    std::shared_ptr<StallProbeController> probe_;
    StallTickRing ring_{120};
    StreamRate rate_;
    NetWatch netWatch_;
    MeteredTestOnce meteredOnce_;
    std::optional<std::string> netKeyNow_;
    ReportTransport netTransport_ = ReportTransport::OTHER;
    bool netMetered_ = false;
    int64_t beganAt_ = -1;
    int64_t confirmedFor_ = -1;
    bool reach15Pending_ = false;
    int id_ = 0;
    std::optional<ChainCtx> lastCtx_;
    int64_t lastCtxStallAt_ = -1;
    std::optional<ChainDecision> pendingDecision_;
    StallTrace lastTrace_ = StallTrace::U;
    std::optional<VerdictOutcome> lastVerdict_;
    std::optional<VerdictClass> lastVerdictClass_;
    int64_t lastVerdictWall_ = 0;
    std::optional<std::string> lastVerdictNet_;
    bool anyChannelPlayedSinceStart_ = false;
    std::set<std::string> playedThisSession_;
    int64_t cleanRunSince_ = -1;
    int64_t healthyAt_ = 0;
    int64_t lastBytesCum_ = -1;
    int64_t lastBytesAt_ = -1;
    int64_t mediaStartAt_ = 0;
    ClearNonceWatch clearWatch_;

    // The card (LiveStallDiagnosisCard.cpp): the sentence of the running stall, kept while it
    // lasts.
    struct SentenceCache {
        int stallId = 0;
        std::optional<Sentence> sentence;
        std::optional<std::string> text;
    };
    std::optional<SentenceCache> sentenceCache_;
    ShortTimeText shortTimeText_;
};

} // namespace ondrel
