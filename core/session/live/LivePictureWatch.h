#pragma once

#include "core/health/picture/MainStaticWatch.h"
#include "core/health/picture/StaticPictureDetector.h"
#include "core/health/recovery/SuspectCopies.h"
#include "core/records/Channel.h"
#include "core/session/parts/LiveParts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class Clock;
class Engine;
class Preferences;
struct StreamInfo;

// Frozen picture and wrong copy: once a second the main source or a copy is watched for a
// picture that does not move; a frozen source is left for another one and remembered as
// suspect. Between watches it learns the channel's usual rate for the next copy watch. Owned
// by the live session, main thread only.
class LivePictureWatch {
public:
    // What the watches read of the session and ask it to do.
    struct Session {
        const Clock& clock;
        // Its luminance samples.
        Engine& engine;
        LiveParts::Failover& failover;
        LiveParts::Families& families;
        // The tuned channel.
        std::function<Channel()> channel;
        // A live stream plays with a picture.
        std::function<bool(const StreamInfo&)> playingLive;
        // When the stream last progressed, on the clock's uptime.
        std::function<int64_t()> lastProgressMs;
        // The address of the source that plays, and whether a catch-up programme plays.
        std::function<const std::string&()> playingRaw;
        std::function<bool()> archive;
        // Whether automatic copies are on.
        std::function<bool()> autoCopy;
        // Reconnects the source that plays, keeping its start time.
        std::function<void()> reconnect;
        // Switches to a copy of the tuned channel.
        std::function<void(const Channel&)> openCopy;
        // Goes back to the tuned channel's own source.
        std::function<void(const Channel&)> openOwn;
        // The text of LUMA_PROBE and the system log; none: the process's.
        std::function<std::optional<std::string>()> lumaProbe;
        std::function<void(const std::string&)> systemLog;
    };

    static constexpr int kLumaWidth = 32;
    static constexpr int kLumaHeight = 18;

    // The suspects are kept in the preferences, each channel id in its stored form `scope`.
    LivePictureWatch(Session session, Preferences& prefs, SuspectCopies::ScopeForm scope);

    // One step, at most once a second.
    void tick(const StreamInfo& info);
    void startMain(const std::string& url);
    void startCopy(const std::string& url);
    void stopMain();
    // Both watches end: a new tune.
    void stopAll();
    // Whether a channel's stream is marked suspect for the given channel.
    std::function<bool(const Channel&)> suspectFor(const Channel& channel);
    // The luminance sample line of the stall step, only while LUMA_PROBE is "1".
    void lumaProbeLog();

    SuspectCopies& suspects() { return suspects_; }
    SuspectCopies& mainSuspects() { return mainSuspects_; }
    const std::optional<std::string>& mainWatchUrl() const { return mainWatchUrl_; }
    const std::optional<std::string>& copyWatchUrl() const { return copyWatchUrl_; }
    std::optional<double> refKbpsEma() const { return refKbpsEma_; }

private:
    void step(int64_t nowMs, bool progressing, const StreamInfo& info);
    void onMainStatic(const std::string& url, MainStaticWatch::Decision decision);
    void onWrongCopy(const std::string& url);
    // The closest duplicate by number that is not the frozen address, untried and not suspect.
    std::optional<Channel> nextDuplicate(const std::string& frozenUrl);
    void takeLuma();
    void forgetSamples();

    Session session_;
    SuspectCopies suspects_;
    SuspectCopies mainSuspects_;
    StaticPictureDetector copyDetector_{20000, 8000, 0.4, 300.0, 0.35, 15000};
    std::optional<std::string> copyWatchUrl_;
    std::optional<MainStaticWatch> mainWatch_;
    std::optional<std::string> mainWatchUrl_;
    int64_t at_ = 0;
    int64_t prevFrames_ = -1;
    int64_t prevBytes_ = -1;
    std::optional<std::vector<uint8_t>> luma_;
    std::optional<double> diff_;
    std::optional<double> refKbpsEma_;
    int64_t lumaProbeAt_ = 0;
};

} // namespace ondrel
