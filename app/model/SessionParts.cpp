#include "app/model/SessionParts.h"

#include "core/base/MainQueue.h"
#include "core/base/WorkerPool.h"
#include "core/health/speed/SpeedProbe.h"
#include "core/health/stall/StallChannelId.h"
#include "core/session/refusal/SessionContainers.h"
#include "core/session/refusal/SessionRefusals.h"
#include "core/session/parts/SpeedTestProbes.h"
#include "core/session/copies/CopyParts.h"

#include <random>
#include <string>
#include <syslog.h>

namespace ondrel {

LiveParts makeLiveParts(Preferences& preferences, const Clock& clock, MainQueue& main, WorkerPool& workers) {
    LiveParts parts;
    CopyParts::install(parts, preferences, clock);
    // The evidence names channels by a hash that a fresh salt makes new for every session.
    std::random_device seed;
    const std::string salt = std::to_string(seed()) + std::to_string(seed()) + "|";
    parts.refusals =
        std::make_unique<SessionRefusals>(preferences, clock, [salt](std::string_view channelId) {
            return StallChannelId::of(salt + std::string(channelId));
        });
    parts.containers = std::make_unique<SessionContainers>(
        preferences,
        SessionContainers::Services{
            .clock = clock,
            .http = net::HttpClient{},
            .background = [&workers](std::function<void()> work) { workers.submit(std::move(work)); },
            .main = [&main](std::function<void()> work) { main.post(std::move(work)); },
            .systemLog = [](const std::string& line) { ::syslog(LOG_USER | LOG_INFO, "%s", line.c_str()); },
        });
    // The program's preferences live as long as it does: the service's back-off is made over them.
    parts.probes = std::make_unique<SpeedTestProbes>(preferences, SpeedProbe::sharedBackoff(preferences));
    return parts;
}

} // namespace ondrel
