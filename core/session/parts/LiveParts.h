#pragma once

#include "core/health/netpath/NetPath.h"
#include "core/health/stall/StallProbeController.h"
#include "core/records/Channel.h"
#include "core/records/ChannelList.h"
#include "core/session/parts/ContainerSessionLink.h"
#include "core/session/parts/RefusalSessionLink.h"
#include "core/session/retry/RetryOrFailPlan.h"
#include "core/session/parts/StallShared.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

class SentenceGate;

// What the live session asks of its failover, copy, refusal and speed-test rules.
// Each default does nothing (no copy, an empty plan, nothing remembered), so the session
// plays the channel's own stream with none of them; a part replaces its interface when it
// comes. Main thread only.
struct LiveParts {
    struct Failover {
        virtual ~Failover() = default;
        // The session's tuned and playing channels; called once, before the first tune.
        virtual void attach(std::function<Channel()> tuned, std::function<Channel()> playing) {
            (void)tuned;
            (void)playing;
        }
        virtual void newTune() {}
        virtual void seed(const std::string& url) { (void)url; }
        // The source plays: a stall or error from now on is mid-stream.
        virtual void progressed(int64_t nowMs) {
            midStreamBadSince = 0;
            healthySince = nowMs;
        }
        // The copy that last played for the channel in this session.
        virtual std::optional<std::string> memory(const std::string& channelId) {
            (void)channelId;
            return std::nullopt;
        }
        virtual void remember(const std::string& channelId, const std::string& url) {
            (void)channelId;
            (void)url;
        }
        virtual void forget(const std::string& channelId) { (void)channelId; }
        // The address was tried in the running chain.
        virtual bool tried(const std::string& url) {
            (void)url;
            return false;
        }
        virtual void resetMemoryRule() {}
        // The start ran into its time-out and hopped to a copy.
        virtual void firstFrameTimeout() {}
        virtual bool memoryRuleTimedOut() { return false; }
        // The next untried copy, if any.
        virtual std::optional<Channel> tryFailover(bool midStream, int64_t nowMs,
                                                   std::optional<int> errorCode) {
            (void)midStream;
            (void)nowMs;
            (void)errorCode;
            return std::nullopt;
        }
        // A copy for a stream that has been bad mid-stream long enough; its connection is dead
        // when it closed, hung or failed, not when it still delivers.
        virtual std::optional<Channel> trySilentFailover(int64_t nowMs, bool connectionDead) {
            (void)nowMs;
            (void)connectionDead;
            return std::nullopt;
        }
        // Copies tried in the running chain; 0 outside one.
        virtual int hops() { return 0; }
        virtual bool chainMidStream() { return false; }

        int64_t healthySince = 0;
        int64_t midStreamBadSince = 0;
    };
    struct Containers {
        virtual ~Containers() = default;
        // How the rules reach the session; called once, before the first tune.
        virtual void attach(ContainerSessionLink session) { (void)session; }
        // The address after a remembered container switch, else the address itself.
        virtual std::string urlFor(int64_t playlistId, const std::string& channelId, const std::string& url) {
            (void)playlistId;
            (void)channelId;
            return url;
        }
        // The other container played: it is remembered for the channel.
        virtual void played(int64_t playlistId, const std::string& channelId, const std::string& ownUrl,
                            const std::string& playedUrl) {
            (void)playlistId;
            (void)channelId;
            (void)ownUrl;
            (void)playedUrl;
        }
        virtual void forget(int64_t playlistId, const std::string& channelId) {
            (void)playlistId;
            (void)channelId;
        }
        // Asks what a source that gives no media answers.
        virtual void probeNonMedia(const std::string& url) { (void)url; }
        // Every error of the current source; true when it cost the channel its remembered
        // container.
        virtual bool failed(int64_t playlistId, const std::string& channelId, const std::string& ownUrl,
                            const std::string& failedUrl, std::optional<int> httpCode) {
            (void)playlistId;
            (void)channelId;
            (void)ownUrl;
            (void)failedUrl;
            (void)httpCode;
            return false;
        }
    };
    // The last delivering connection and the player's own reconnects to the same account.
    struct Lease {
        virtual ~Lease() = default;
        virtual void deliveringClosed(const std::string& url, int64_t nowMs) {
            (void)url;
            (void)nowMs;
        }
        // How long ago the player reconnected on the same account, while that counts.
        virtual std::optional<int64_t> ghostWindowMs(const std::string& url, int64_t nowMs,
                                                     int64_t ownReconnectAt) {
            (void)url;
            (void)nowMs;
            (void)ownReconnectAt;
            return std::nullopt;
        }
    };
    // The channel's other copies, as the copy rules find them.
    struct Families {
        virtual ~Families() = default;
        // Every channel of the playlist, from the session's catalog read off the main thread.
        virtual void index(ChannelList all) { (void)all; }
        // Other copies of the channel's family, untried and not suspect, in the order they are tried.
        virtual std::vector<Channel> familyAlts(const Channel& channel) {
            (void)channel;
            return {};
        }
        // The channels of the playlist that are copies of the channel.
        virtual std::vector<Channel> duplicates(const Channel& channel) {
            (void)channel;
            return {};
        }
    };
    struct Refusals {
        virtual ~Refusals() = default;
        // How the rules reach the session; called once, before the first tune.
        virtual void attach(RefusalSessionLink session) { (void)session; }
        virtual void reset() {}
        virtual void resetCard() {}
        virtual RetryOrFailPlan plan(const RetryOrFailPlan::Input& input) {
            (void)input;
            return {};
        }
        virtual bool moveUsed() { return false; }
        virtual void useMove() {}
        virtual void markStopped() {}
        virtual void onPlayed() {}
        virtual void manualRetry() {}
        // Clean plays and refusals per host, for the tuned channel.
        virtual void onClean(const std::optional<std::string>& host, const std::string& channelId) {
            (void)host;
            (void)channelId;
        }
        virtual void onRefusal(const std::optional<std::string>& host, const std::string& channelId) {
            (void)host;
            (void)channelId;
        }
        virtual void refreshStatus(bool copiesExhausted) { (void)copiesExhausted; }
        // Stops retrying after the refusals; the card tells why.
        virtual void stop() {}
        // The series allows a check of a channel that never delivered (its one-check latch).
        virtual bool checkAllowed() { return true; }
        virtual void onNetworkChanged() {}
        // The refusal card's sentence gate, which a history clear resets; none without a card.
        virtual SentenceGate* sentenceGate() { return nullptr; }
        // Whether a copy of the channel is marked refused for now.
        virtual std::function<bool(const Channel&)> refusedFor(const std::string& channelId) {
            (void)channelId;
            return [](const Channel&) { return false; };
        }
        // The user's action on the no-answer card: true when it retries.
        virtual bool activateCard(const std::function<void()>& manualRetry) {
            (void)manualRetry;
            return false;
        }
    };
    // The speed tests that run beside the stall wiring.
    struct Probes {
        virtual ~Probes() = default;
        // The stall-time full test over the session's shared values; the default sends nothing.
        virtual StallProbeController::Runner fullTest(std::shared_ptr<const StallShared> shared) {
            (void)shared;
            return [](const std::shared_ptr<SpeedProbe::Handle>& handle, const SpeedProbe::LiveCallback&) {
                handle->error = std::string(SpeedProbe::NOT_CONFIGURED);
                return SpeedProbe::Result{};
            };
        }
        // The background test, run on a thread of its own until it ends or its handle is
        // cancelled; the default sends nothing.
        using BackgroundRunner = std::function<SpeedProbe::Result(SpeedProbe::Handle&)>;
        virtual BackgroundRunner backgroundTest() {
            return [](SpeedProbe::Handle& handle) {
                handle.error = std::string(SpeedProbe::NOT_CONFIGURED);
                return SpeedProbe::Result{};
            };
        }
    };

    std::unique_ptr<Failover> failover = std::make_unique<Failover>();
    std::unique_ptr<Containers> containers = std::make_unique<Containers>();
    std::unique_ptr<Lease> lease = std::make_unique<Lease>();
    std::unique_ptr<Families> families = std::make_unique<Families>();
    std::unique_ptr<Refusals> refusals = std::make_unique<Refusals>();
    std::unique_ptr<Probes> probes = std::make_unique<Probes>();
};

} // namespace ondrel
