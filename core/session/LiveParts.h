#pragma once

#include "core/health/netpath/NetPath.h"
#include "core/records/Channel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// What the live session asks of its failover, picture, refusal, stall and signal-bar
// rules. Each default does nothing (no copy, an empty plan, nothing remembered), so the session
// plays the channel's own stream with none of them; a part replaces its interface when it
// comes. Main thread only.
struct LiveParts {
    struct Failover {
        virtual ~Failover() = default;
        virtual void newTune() {}
        virtual void seed(const std::string& url) { (void)url; }
        virtual void progressed(int64_t nowMs) { (void)nowMs; }
        // The copy that last played for the channel in this session.
        virtual std::optional<std::string> memory(const std::string& channelId) {
            (void)channelId;
            return std::nullopt;
        }
        virtual void resetMemoryRule() {}
    };
    struct Containers {
        virtual ~Containers() = default;
        // The address after a remembered container switch, else the address itself.
        virtual std::string urlFor(int64_t playlistId, const std::string& channelId, const std::string& url) {
            (void)playlistId;
            (void)channelId;
            return url;
        }
    };
    struct Pictures {
        virtual ~Pictures() = default;
        virtual bool mainSuspect(const std::string& channelId, const std::string& url) {
            (void)channelId;
            (void)url;
            return false;
        }
        // Other copies of the channel's family, in the order they are tried.
        virtual std::vector<Channel> familyAlts(const Channel& channel) {
            (void)channel;
            return {};
        }
        virtual void stopCopyDetector() {}
        virtual void startCopyWatch(const std::string& url) { (void)url; }
        virtual void startMainWatch(const std::string& url) { (void)url; }
        virtual void stopMainWatch() {}
    };
    struct Refusals {
        virtual ~Refusals() = default;
        virtual void reset() {}
        virtual void resetCard() {}
    };
    struct Stalls {
        virtual ~Stalls() = default;
        virtual void contextChanged() {}
        virtual void pathUpdate(const NetPath& path) { (void)path; }
        virtual void tick() {}
    };
    struct Bars {
        virtual ~Bars() = default;
        virtual void osdShown(int64_t nowMs) { (void)nowMs; }
        virtual void osdHidden() {}
        virtual void refreshPill() {}
    };
    // The steps of the half-second tick that belong to the measuring parts.
    struct Ticks {
        virtual ~Ticks() = default;
        virtual void sampleLinkRate() {}
        virtual void bgPoll() {}
        virtual void stopBackgroundProbe() {}
        virtual void attachManualResults() {}
        virtual void detachManualResults() {}
    };

    std::unique_ptr<Failover> failover = std::make_unique<Failover>();
    std::unique_ptr<Containers> containers = std::make_unique<Containers>();
    std::unique_ptr<Pictures> pictures = std::make_unique<Pictures>();
    std::unique_ptr<Refusals> refusals = std::make_unique<Refusals>();
    std::unique_ptr<Stalls> stalls = std::make_unique<Stalls>();
    std::unique_ptr<Bars> bars = std::make_unique<Bars>();
    std::unique_ptr<Ticks> ticks = std::make_unique<Ticks>();
};

} // namespace ondrel
