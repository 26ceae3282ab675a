/*
 * Builds the audit's probe from an HTTP client: each call opens a reader, waits for the response
 * status, notes the latency and cancels the reader without reading a body here. The clock is held
 * by pointer and must outlive the probe.
 */
#include "core/health/connectivity/ConnectivityProbe.h"

#include "core/health/http/ChunkReader.h"
#include "core/net/Http.h"

namespace ondrel {

ConnectivityAudit::Probe ConnectivityProbe::over(std::shared_ptr<ChunkClient> client, const Clock& clock) {
    return [client = std::move(client), clock = &clock](
               const std::string& url, int64_t timeoutMs,
               const std::shared_ptr<SpeedProbe::Handle>& handle) -> std::optional<ConnectivityAudit::Reply> {
        if (!net::isHttpUrl(url)) return std::nullopt;
        const int64_t start = clock->uptimeMs();
        const auto reader = client->open(url, timeoutMs);
        // Set before start, so a cancel can reach the request from its beginning; the weak pointer
        // keeps the handle from prolonging the reader's life.
        if (handle && handle->replaceAction([weak = std::weak_ptr<ChunkReader>(reader)] {
                if (const auto r = weak.lock()) r->cancel();
            }))
            reader->cancel();
        reader->start();
        const std::optional<int> status = reader->waitResponse();
        const std::optional<std::string> retryAfter = status ? reader->header("Retry-After") : std::nullopt;
        reader->cancel();
        if (!status) return std::nullopt;
        return ConnectivityAudit::Reply{clock->uptimeMs() - start, *status, retryAfter};
    };
}

} // namespace ondrel
