#pragma once

#include "core/engine/ErrorBucket.h"
#include "core/records/Channel.h"
#include "core/reports/stall/Sentence.h"
#include "core/session/live/StallTicks.h"
#include "core/session/live/StartTimes.h"
#include "core/session/parts/LiveParts.h"
#include "core/session/player/Published.h"
#include "core/session/retry/RetryBadge.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ondrel {

class Clock;
class Engine;
class Preferences;

// The live watchdog: progress, errors, stalls, ends of stream and a first open that takes too
// long, answered by a copy, a reopen with back-off or the refusal policy's stop. Owned by the
// live session, main thread only.
class LiveWatchdog {
public:
    // What the watchdog reads of the session, where it publishes and what it asks the session.
    struct Session {
        const Clock& clock;
        Preferences& prefs;
        Engine& engine;
        LiveParts& parts;
        int64_t playlistId;
        // The tuned channel.
        const Published<Channel>& channel;
        // The open's state that the tuning, catch-up and the stall diagnosis share: when to
        // reopen (0: not), when a stall was last sampled, the engine's error count seen, whether
        // the source played and showed a picture, when the last HTTP error and the last
        // progress came (on the clock's uptime), and the source's address.
        int64_t& reopenAt;
        int64_t& lastStallTick;
        int64_t& seenErr;
        bool& everProgressed;
        bool& firstFrameSeen;
        int64_t& lastHttpAt;
        int64_t& lastProgressMono;
        const std::string& currentRaw;
        const bool& online;
        // The tuning's once-per-tune facts: another container applied, the one non-media move
        // used, and when the session last reconnected on its own.
        bool& containerApplied;
        bool& nonMediaMoveUsed;
        int64_t& ownReconnectAt;
        Published<bool>& refusalStopped;
        Published<bool>& connectCard;
        Published<std::optional<RetryBadge>>& badge;
        Published<bool>& noAnswer;
        Published<bool>& everPlayed;
        const Published<bool>& locked;
        Published<std::optional<Sentence>>& statusSentence;
        Published<std::optional<int>>& httpCode;
        Published<std::optional<int>>& debugLastHttp;
        Published<int>& debugErrors;
        // The host of an address, as the refusal rules count it.
        std::optional<std::string> (*hostOf)(const std::string& url);
        // Reopens the current source; without resetTimes it keeps its start time and counters.
        std::function<void(bool silent, bool resetTimes)> reopen;
        // Switches to a copy of the tuned channel, after an HTTP error or not.
        std::function<void(const Channel& copy, bool http)> openCopy;
        std::function<void(const std::string& raw)> openSource;
        // The first progress of a source: the display's hide is armed and the chips are kept.
        std::function<void()> firstProgress;
    };

    static constexpr int64_t kFirstOpenMs = 6000;
    static constexpr int64_t kSlowFirstOpenMs = 16000;
    static constexpr int64_t kStallSampleMs = 2000;
    static constexpr int64_t kMidStreamBadMs = 7000;
    static constexpr int64_t kEndQuietMs = 2500;
    static constexpr int64_t kConnectCardMs = 2000;
    // A position this many seconds below the last one started again; a smaller step back is
    // the player's jitter.
    static constexpr double kPositionResetS = 1.0;
    // A stalled connection that read no byte for this long hangs.
    static constexpr int64_t kHungMs = 5000;

    explicit LiveWatchdog(Session session);

    // Whether automatic copies are on.
    static bool autoCopy(Preferences& prefs);

    void tick(int64_t nowMs);
    void onProgress(int64_t nowMs);
    void onError(const ErrorBucket& bucket, int64_t nowMs);
    // The user's retry after the refusal handling stopped.
    void manualRetry();
    // A source opens: its start time, retry count and stall counters start again.
    void onOpen(int64_t nowMs);
    // The source reopens in place: the position and the stall counters start again.
    void onReopen();
    // The running stream was adopted with its picture at this position.
    void adopt(double position) { lastPos_ = position; }
    // When the source opened, wall ms.
    int64_t openedAt() const { return t0_; }
    int retries() const { return retries_; }
    void setRetries(int retries) { retries_ = retries; }
    const StartTimes& startTimes() const { return startTimes_; }

private:
    // The mid-stream move to a copy, or with automatic copies off a reconnect of this one; the
    // connection left is dead when it closed, hung or failed.
    bool midStreamMove(int64_t nowMs, bool connectionDead);

    Session session_;
    StartTimes startTimes_;
    int64_t t0_ = 0;
    int retries_ = 0;
    int eosCount_ = 0;
    int64_t eosSince_ = 0;
    StallTicks stallTicks_;
    double lastPos_ = -1;
    // The picture and sound counters at the last tick; -1 before the first.
    int64_t progressPictures_ = -1;
    int64_t progressAudio_ = -1;
    int64_t progressBytes_ = -1;
    // When the byte counter last grew; wall ms.
    int64_t bytesMovedAt_ = 0;
};

} // namespace ondrel
