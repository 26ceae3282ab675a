#pragma once

#include "core/base/Clock.h"
#include "core/reports/stall/Sentence.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ondrel {

// Decides whether a picked cause sentence is shown now: most once per episode, four of them at
// most a few times a day, and one that later evidence keeps refuting is muted for 30 days.
// In memory only; one owner on one thread.
class SentenceGate {
public:
    // What times the refutation windows: the stall card's gate runs on the uptime, the
    // refusal card's on the wall time.
    enum class RuleClock { UPTIME, WALL };

    static constexpr int64_t DAY_MS = 86'400'000;
    static constexpr int64_t WINDOW_MS = 2'592'000'000;
    static constexpr int64_t MUTE_MS = 2'592'000'000;
    static constexpr size_t MIN_SHOWN = 5;
    static constexpr double REFUTE_RATIO = 0.2;

    // C4 2, C5 3, C6 2, C7 2; the others have no cap.
    static std::optional<size_t> dailyCap(Sentence s);
    // How long a shown sentence waits for evidence against it.
    static int64_t refuteWindowMs(Sentence s);

    // What was playing when a sentence was shown.
    struct ShownCtx {
        int64_t channelId = 0;
        std::optional<std::string> host;
        std::optional<std::string> source;
        double rKbps = 0;
        friend bool operator==(const ShownCtx&, const ShownCtx&) = default;
    };

    struct Shown {
        Sentence sentence = Sentence::C9;
        int64_t wallAt = 0;
        bool refuted = false;
    };

    struct Pending {
        std::shared_ptr<Shown> shown; // the same entry as in the shown list
        int64_t atMs = 0;
        ShownCtx ctx;
    };

    // Shown times, caps and mutes read the wall time of `clock`, which must outlive the gate.
    explicit SentenceGate(const Clock& clock, RuleClock ruleClock = RuleClock::UPTIME);

    // `s` when it is to be shown now, else none.
    std::optional<Sentence> admit(Sentence s, int64_t channelId, bool hintsEnabled,
                                  const std::optional<ShownCtx>& ctx, int64_t key);
    // A full speed test finished; a normal one refutes pending C5 and C7 of the last 10 minutes.
    void onFullTest(bool normal);
    void onNetworkChanged();

    void onTick(int64_t channelId, const std::optional<std::string>& host,
                const std::optional<std::string>& source, double rKbps, bool cleanPlay, bool bytesFlowing);
    void onAudit(bool ok);
    void onRefuted(Sentence s);
    void onEpisodeEnd();

    // Removes a mute whose time has come.
    bool muted(Sentence s);
    bool anyMuted();
    size_t shownCount(Sentence s) const;
    bool c1Suspicious() const;

    void clear();
    bool takeDirty();
    int64_t infoOnly() const { return infoOnly_; }

    const std::vector<std::shared_ptr<Shown>>& shown() const { return shown_; }
    const std::vector<Pending>& pending() const { return pending_; }
    const std::set<std::string>& episodeShown() const { return episodeShown_; }

    // "<name>,<wallAt>,<1|0>;...|<name>,<until>;..."
    std::string encode() const;
    void decode(const std::optional<std::string>& text);
    std::string encodeEpisode() const;
    void decodeEpisode(const std::optional<std::string>& text);

private:
    void prune();
    void record(Sentence s, const std::optional<ShownCtx>& ctx);
    void evaluateMute(Sentence s);
    void refute(const Pending& entry);
    // Refutes the pending entries the test picks, keeping the others in order.
    void refuteWhere(const std::function<bool(const Pending&)>& test);

    int64_t ruleNow() const;

    const Clock& clock_;
    const RuleClock ruleClock_;
    std::vector<std::shared_ptr<Shown>> shown_;
    std::map<Sentence, int64_t> mutedUntilWall_;
    std::set<std::string> episodeShown_;
    int64_t infoOnly_ = 0;
    std::vector<Pending> pending_;
    std::map<Sentence, int64_t> recordedKey_;
    int64_t runSince_ = -1;
    int64_t runCh_ = 0;
    std::optional<std::string> runHost_;
    std::optional<std::string> runSource_;
    double runR_ = 0;
    bool dirty_ = false;
};

// The refutation rules as one test over flat facts.
struct Refutation {
    static bool refutes(Sentence s, int64_t ageMs, bool streamBytesOrAuditOk, int64_t cleanPlayMs,
                        bool sameChannelSameSource, bool anyChannelOnHost, bool eqOrHigherR,
                        bool fullTestNormalWithin10Min);
};

} // namespace ondrel
