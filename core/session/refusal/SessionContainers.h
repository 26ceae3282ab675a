#pragma once

#include "core/net/Http.h"
#include "core/session/refusal/ContainerMemory.h"
#include "core/session/parts/ContainerSessionLink.h"
#include "core/session/parts/LiveParts.h"
#include "core/session/refusal/NonMediaBody.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

class Clock;
class Preferences;

// The live session's container rules behind its parts interface: the remembered container
// per channel and the probe of a source that gives no media. The probe waits on a worker;
// what it finds is applied on the main thread, and only while the probed source is still
// the current, unplayed source of the same channel.
class SessionContainers final : public LiveParts::Containers {
public:
    using Runner = std::function<void(std::function<void()>)>;

    struct Services {
        const Clock& clock;
        net::HttpClient http;
        Runner background; // runs work on a worker thread
        Runner main;       // hands work to the main thread
        std::function<void(std::string)> systemLog;
        double probeTimeoutSec = NonMediaBody::probeTimeoutSec;
    };

    // `prefs` must outlive the rules.
    SessionContainers(Preferences& prefs, Services services);
    ~SessionContainers() override;

    void attach(ContainerSessionLink session) override;

    std::string urlFor(int64_t playlistId, const std::string& channelId, const std::string& url) override;
    void played(int64_t playlistId, const std::string& channelId, const std::string& ownUrl,
                const std::string& playedUrl) override;
    void forget(int64_t playlistId, const std::string& channelId) override;
    void probeNonMedia(const std::string& url) override;

    // Every error of the current source: one in the other container than the channel's own
    // address that fails with 400, 404, 410 or 415 loses its remembered container.
    bool failed(int64_t playlistId, const std::string& channelId, const std::string& ownUrl,
                const std::string& failedUrl, std::optional<int> httpCode) override;

    ContainerMemory& memory() { return memory_; }

private:
    struct Link;
    static void applyProbe(Link& link, const std::string& probedUrl, const std::string& channelId,
                           NonMediaBody::Cls cls);

    ContainerMemory memory_;
    // Held weakly by a probe in flight, so that a result after the end of the rules is dropped.
    std::shared_ptr<Link> link_;
};

} // namespace ondrel
