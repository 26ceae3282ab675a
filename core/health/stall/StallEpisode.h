#pragma once

#include "core/base/Clock.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ondrel {

class NetKeyPrivacy;

// One stretch of stall trouble on one network. It keeps the stall-time speed test from running
// over and over: at most three confirmed starts 20 s apart, a verdict kept for 30 minutes, one
// exception, a 5-minute block after a test without verdict; it ends after 10 minutes of healthy
// playback or on a network change.
class StallEpisode {
public:
    static constexpr int64_t END_HEALTHY_MS = 600'000;
    static constexpr int64_t BACKGROUND_END_MS = 600'000;
    static constexpr int64_t VERDICT_AGE_MS = 1'800'000;
    static constexpr int64_t MAX_STARTS = 3;
    static constexpr int64_t START_GAP_MS = 20'000;
    static constexpr int64_t UNMEASURED_REFUND_MS = 300'000;
    static constexpr int64_t NO_STALL = std::numeric_limits<int64_t>::min();
    static constexpr int64_t PROVISIONAL_MAX_MS = 5000;
    static constexpr int64_t PROVISIONAL_GAP_MS = 7000;
    static constexpr std::string_view TEXT_VERSION = "3";
    // Where the live session keeps encode()'s text.
    static constexpr std::string_view PREFERENCE_KEY = "st_episode";

    // Reads the uptime; the clock must outlive the episode.
    explicit StallEpisode(const Clock& clock);

    void open(int64_t stall, bool force);
    void confirmStart(int64_t stall, bool force);
    void close();
    void abandonProvisional() { provisionalStart_ = false; }
    bool hasVerdict() const { return active_ && verdictAt_ >= 0; }
    bool verdictFresh() const;
    int64_t verdictAgeMs() const;
    bool canStartVerdict(bool allowFresh);
    void onVerdictStarted(int64_t stall);
    void confirmCarried();
    void onVerdict(bool normal, double mbps);
    void onUnmeasured();
    bool takeException();
    bool exceptionAvailable() const { return !exceptionUsed_; }
    void onHealthy(int64_t ms);
    void onStallEvent() { healthyMs_ = 0; }
    void onBackgrounded();
    void onForegrounded();
    void onNetworkChanged() { close(); }

    // The "st_episode" text; wallNow converts the monotonic times to wall times. The network is
    // stored under its salted private form only; without one the text is "0".
    std::string encode(int64_t wallNow, NetKeyPrivacy& privacy) const;
    // Restores from that text when it is recent and of the current network; else stays closed.
    void decode(std::optional<std::string_view> text, int64_t wallNow,
                const std::optional<std::string>& currentKey, NetKeyPrivacy& privacy);

    bool active() const { return active_; }
    std::function<void()> onClosed;
    std::optional<std::string> netKey;
    bool verdictNormal() const { return verdictNormal_; }
    double verdictMbps() const { return verdictMbps_; }
    int64_t finalized() const { return finalized_; }
    int64_t starts() const { return starts_; }
    int64_t healthyMs() const { return healthyMs_; }
    bool provisionalStart() const { return provisionalStart_; }

private:
    const Clock& clock_;
    bool active_ = false;
    bool provisionalStart_ = false;
    int64_t provisionalAt_ = NO_STALL;
    int64_t provisionalStall_ = NO_STALL;
    int64_t lastProvisionalAt_ = NO_STALL;
    int64_t verdictAt_ = -1;
    bool verdictNormal_ = false;
    double verdictMbps_ = 0;
    bool exceptionUsed_ = false;
    int64_t starts_ = 0;
    int64_t lastStartAt_ = NO_STALL;
    int64_t healthyMs_ = 0;
    int64_t backgroundAt_ = -1;
    int64_t refundAt_ = -1;
    int64_t finalized_ = 0;
};

} // namespace ondrel
